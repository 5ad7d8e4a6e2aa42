/*
 * Converts identifiers to and from the registry's braced upper-case text, and hashes them for Qt
 * containers.
 */
#include "platform/com/guid.h"

#include <QHash>

QString GUID::toString() const
{
    // Each field is zero-padded to its full width: Data1 0x1A gives "0000001A".
    QString out = QStringLiteral("{%1-%2-%3-")
                      .arg(Data1, 8, 16, QLatin1Char('0'))
                      .arg(Data2, 4, 16, QLatin1Char('0'))
                      .arg(Data3, 4, 16, QLatin1Char('0'));
    // The dash after the second Data4 byte splits Data4 into groups of two and six bytes.
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            out += QLatin1Char('-');
        out += QStringLiteral("%1").arg(Data4[i], 2, 16, QLatin1Char('0'));
    }
    out += QLatin1Char('}');
    return out.toUpper();
}

std::optional<GUID> GUID::fromString(QStringView text)
{
    struct View {
        QStringView v;
        std::size_t size() const { return std::size_t(v.size()); }
        // Gives parse the size() and indexing it needs, over UTF-16 units.
        char16_t operator[](std::size_t i) const { return v[qsizetype(i)].unicode(); }
    };
    return parse(View{text.trimmed()});
}

size_t qHash(const GUID& guid, size_t seed) noexcept
{
    // Hashes every byte of the object, matching field-by-field equality.
    return qHashBits(&guid, sizeof guid, seed);
}
