#pragma once
// Ini files with the behaviour of the Windows profile functions the program
// was built on: section and key names match without regard to case, values
// are trimmed and lose one pair of surrounding quotes when read, the first of
// duplicated keys wins, and every write goes straight to the file.
//
// Nothing is cached: each read parses the file as it is at that moment (the
// shared settings file and the emulator's exchange file are written by other
// programs between our reads), and each write reads, changes and replaces the
// file atomically, keeping every line it does not touch byte for byte.
//
// A missing or unreadable file reads as empty. A write that cannot reach the
// disk raises EIniFileException "Unable to write to <path>".

#include "platform/exception.h"

#include <QString>
#include <QStringList>

class IniFile {
public:
    // The longest value a read returns, in characters; longer values are cut.
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; the default when the key is
    // missing or its value is no whole number in 32 bits.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    // Read as an integer: non-zero is true.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value); // "1" / "0"

    // Key names of a section in file order, each once, spelt as first found.
    QStringList ReadSection(const QString& section) const;
    // Section names in file order, each once, spelt as first found.
    QStringList ReadSections() const;
    // "key=value" for each key of ReadSection, with the value as ReadString gives it.
    QStringList ReadSectionValues(const QString& section) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Removes the section with its header and every line in it.
    void EraseSection(const QString& section);
    // Removes every line of the key in the section.
    void DeleteKey(const QString& section, const QString& ident);

private:
    QString fileName_;
};
