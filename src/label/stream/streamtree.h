#pragma once
// A label file as the text form holds it, before any property is applied: an
// object with its name, class, properties in file order and nested objects.
// The parser builds it from text, the component writer builds it from live
// objects; the text writer and the component reader take it from there.

#include "platform/exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Malformed text: the message names the line.
STAVORA_DECLARE_EXCEPTION(EParserError, Exception)
// Text that parses but cannot be applied to the objects (a bad value, a
// class nobody registered).
STAVORA_DECLARE_EXCEPTION(EReadError, Exception)
STAVORA_DECLARE_EXCEPTION(EClassNotFound, EReadError)
// Something that cannot be written in the text form.
STAVORA_DECLARE_EXCEPTION(EWriteError, Exception)

// Bounds that keep a hostile or damaged file from taking the program down:
// every limit is far above what any label needs.
namespace StreamLimits {
inline constexpr qsizetype MaxFileBytes = 16 * 1024 * 1024;
inline constexpr int MaxDepth = 32;                       // nested objects
inline constexpr qsizetype MaxTextLength = 1024 * 1024;   // characters of one text
inline constexpr qsizetype MaxBinaryBytes = 8 * 1024 * 1024;
inline constexpr int MaxItems = 100000;                   // items of one set, list or collection
inline constexpr int MaxNodes = 200000;                   // objects, properties and values in a file
inline constexpr int MaxIdentifierLength = 1024;
} // namespace StreamLimits

struct StreamProperty;

struct StreamValue {
    enum Kind {
        Integer,    // 42, -7, $FF
        Float,      // 1.5, 2.0E10
        Identifier, // True, clWhite, hkdefault, FormActivate
        String,     // 'it''s'#13#10'two'
        Set,        // [fsBold, fsItalic]
        Binary,     // {0A1B...}
        List,       // ('a' 'b' 3)
        Collection, // <item ... end>
    };

    Kind kind = Integer;
    qint64 integer = 0;
    double real = 0.0;
    QString text;          // Identifier and String
    QStringList members;   // Set
    QByteArray bytes;      // Binary
    std::vector<StreamValue> items;                        // List
    std::vector<std::vector<StreamProperty>> elements; // Collection: each item's properties

    // Defined below StreamProperty: a StreamValue made here needs that type
    // complete (clang insists, g++ lets it pass).
    static StreamValue fromInteger(qint64 v);
    static StreamValue fromFloat(double v);
    static StreamValue fromIdentifier(const QString& v);
    static StreamValue fromString(const QString& v);
    static StreamValue fromSet(const QStringList& v);
    static StreamValue fromBinary(const QByteArray& v);

    bool operator==(const StreamValue&) const;
};

struct StreamProperty {
    QString name; // dotted for sub-properties: "Font.Name", "Picture.Data"
    StreamValue value;
    int line = 0; // where it stood in the text; 0 when built from objects

    bool operator==(const StreamProperty&) const = default;
};

inline StreamValue StreamValue::fromInteger(qint64 v) { StreamValue s; s.kind = Integer; s.integer = v; return s; }
inline StreamValue StreamValue::fromFloat(double v) { StreamValue s; s.kind = Float; s.real = v; return s; }
inline StreamValue StreamValue::fromIdentifier(const QString& v) { StreamValue s; s.kind = Identifier; s.text = v; return s; }
inline StreamValue StreamValue::fromString(const QString& v) { StreamValue s; s.kind = String; s.text = v; return s; }
inline StreamValue StreamValue::fromSet(const QStringList& v) { StreamValue s; s.kind = Set; s.members = v; return s; }
inline StreamValue StreamValue::fromBinary(const QByteArray& v) { StreamValue s; s.kind = Binary; s.bytes = v; return s; }

struct StreamObject {
    QString keyword = QStringLiteral("object"); // "object", "inherited" or "inline"
    QString name;
    QString className;
    int line = 0;
    std::vector<StreamProperty> properties;
    std::vector<StreamObject> children;

    bool operator==(const StreamObject&) const = default;
};
