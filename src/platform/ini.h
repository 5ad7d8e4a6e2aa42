#pragma once
// Ini files with the behaviour of the Windows profile functions the program
// was built on: section and key names match without regard to case, values
// are trimmed and lose one pair of surrounding quotes when read, the first of
// duplicated keys wins, and every write goes straight to the file.
//
// Each read sees the file as it is at that moment (the shared settings file
// and the emulator's exchange file are written by other programs between our
// reads), but a file is parsed once per change: the parsed file is kept for
// the run with its size, times and inode, and served from memory while they
// stand still. Each write reads, changes and replaces the file, keeping
// every line it does not touch byte for byte, with the checks and the care
// for shared files of WriteFileChecked.
//
// Every read-change-write holds an advisory lock (flock) on the file, so
// that two programs or workstations writing one file interleave their keys
// and lose none; readers take it shared, against in-place writes. No lock
// is waited for long: a holder that keeps it past a short patience is told
// (SetLockNotice) and, for the rest of the run, not waited for again.
//
// A missing or unreadable file reads as empty. A write that cannot reach the
// disk raises EIniFileException "Unable to write to <path>"; so does a write
// to an existing file that cannot be read, which is never written over.

#include "platform/exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IniDocument;

// The file as one read saw it: several values read from one snapshot belong
// together even while another program rewrites the file.
class IniSnapshot {
public:
    IniSnapshot();
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

protected:
    friend class IniFile;
    explicit IniSnapshot(std::shared_ptr<const IniDocument> doc);
    std::shared_ptr<const IniDocument> doc_;
};

// Changes made inside IniFile::Update: all of them reach the file in one
// replacement, or none does.
class IniEdit : public IniSnapshot {
public:
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    bool changed() const { return changed_; }

private:
    friend class IniFile;
    explicit IniEdit(const std::shared_ptr<IniDocument>& doc) : IniSnapshot(doc), edit_(doc) {}
    std::shared_ptr<IniDocument> edit_;
    bool changed_ = false;
};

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

    // The whole file read once, under the shared lock.
    IniSnapshot Snapshot() const;
    // One read-change-write under the lock: change sees the file as it is
    // and edits it; the result replaces the file once. Nothing changed means
    // nothing written (a missing file stays missing).
    // The change may be called more than once; the last call's edits count.
    void Update(const std::function<void(IniEdit&)>& change);

    // Told once per file and run, with the file's name, when another program
    // held a file's lock past the program's patience. Reads then go on with
    // the file as it is (or its last good values) and writes fail.
    static void SetLockNotice(std::function<void(const QString& fileName)> notice);

    // How often this process asked for a file's values and how often a file
    // was read and parsed for it (benchmarks and support).
    struct Counts {
        quint64 reads = 0;
        quint64 parses = 0;
    };
    static Counts ReadCounts();

    // What a read and an Update do, on text in memory rather than a file
    // (the fuzz targets and tools): the text parsed, and the text changed.
    static IniSnapshot ParseText(const QByteArray& text);
    static QByteArray EditText(const QByteArray& text, const std::function<void(IniEdit&)>& change);

private:
    QString fileName_;
};
