/*
 * Checks the text helpers through tables of inputs and expected results, then the module routines
 * against real files. GetExeName is tested from the test program and from inside the probe library
 * loaded with dlopen. LongPathFromShort is tested on links and dotted paths in a temporary
 * directory. getprogVersion is tested on the test program, the probe, and copies of the probe
 * damaged one field at a time.
 */
#include "lib1/utils.h"

#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace {

TEST(TextRoutines, Slice)
{
    struct Case {
        QString source;
        QString delimiter;
        QString result;
        QString rest;
    };
    // Slice returns the text before the first delimiter and leaves what follows it in the string.
    // With no match or an empty delimiter, it returns the whole text and empties the string.
    // Matching ignores case for ASCII letters only, so the lower-case umlaut does not match its
    // capital.
    const Case cases[] = {
        {"Name: Smith: Jr", ": ", "Name", "Smith: Jr"},
        {": after", ": ", "", "after"},
        {"no delimiter", ";", "no delimiter", ""},
        {"fooENDbarend", "end", "foo", "barend"}, // ASCII letters without regard to case
        {"x\u00c4y\u00e4z", "\u00e4", "x\u00c4y", "z"}, // ...but only ASCII letters
        {"tail;", ";", "tail", ""},
        {"", ";", "", ""},
        {"abc", "", "abc", ""},
    };
    for (const Case& c : cases) {
        QString s = c.source;
        EXPECT_EQ(Slice(s, c.delimiter), c.result) << qPrintable(c.source);
        EXPECT_EQ(s, c.rest) << qPrintable(c.source);
    }
}

TEST(TextRoutines, GetXMLTag)
{
    struct Case {
        QString xml;
        QString tag;
        QString result;
    };
    // The tag name matches regardless of case and the first element wins. A missing closing tag
    // yields the rest of the text, and an opening tag with attributes is not found.
    const Case cases[] = {
        {"<A><NAME>Bob</NAME></A>", "Name", "Bob"},
        {"<Id>1</Id><Id>2</Id>", "id", "1"},
        {"<A>x</A>", "B", ""},
        {"<A>rest of <b>text", "A", "rest of <b>text"},
        {"<A id=\"1\">x</A>", "A", ""},
        {"<A></A>", "A", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetXMLTag(c.xml, c.tag), c.result) << qPrintable(c.xml);
}

TEST(TextRoutines, AppendPadAndSlash)
{
    struct AppendCase {
        QString s, part, sep, result;
    };
    // The separator is inserted only when both sides are non-empty, and the result is both
    // returned and left in s.
    for (const AppendCase& c : {AppendCase{"", "a", ",", "a"}, AppendCase{"a", "", ",", "a"},
                                AppendCase{"a", "b", ", ", "a, b"}, AppendCase{"", "", ",", ""}}) {
        QString s = c.s;
        EXPECT_EQ(AppendWithSeparator(s, c.part, c.sep), c.result);
        EXPECT_EQ(s, c.result);
    }

    // PadRight only lengthens: text at or beyond the width comes back unchanged.
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 5, QLatin1Char('.')), QStringLiteral("ab..."));
    EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3, QLatin1Char('.')), QStringLiteral("abcdef"));
    EXPECT_EQ(PadRight(QStringLiteral("abc"), 3, QLatin1Char('.')), QStringLiteral("abc"));
    EXPECT_EQ(PadRight(QString(), 2, QLatin1Char(' ')), QStringLiteral("  "));

    struct SlashCase {
        QString in, out;
    };
    // One trailing slash or backslash is removed, so a doubled slash keeps one and a lone slash
    // becomes empty.
    for (const SlashCase& c : {SlashCase{"", ""}, SlashCase{"a//", "a/"}, SlashCase{"C:\\dir\\", "C:\\dir"},
                               SlashCase{"/", ""}, SlashCase{"a", "a"}})
        EXPECT_EQ(ExcludeTrailingSlash(c.in), c.out) << qPrintable(c.in);
}

TEST(TextRoutines, MonthFromName)
{
    struct Case {
        const char* name;
        int month;
    };
    // Names match in any case and in longer forms such as Sept or with a trailing year. The two
    // letters Ju and unknown or empty text give 0.
    const Case cases[] = {{"Jan", 1},      {"feb", 2},  {"MARCH", 3}, {"April 2024", 4}, {"may", 5},
                          {"Jun", 6},      {"july", 7}, {"Aug", 8},   {"Sept", 9},       {"oct", 10},
                          {"November", 11}, {"dEc", 12}, {"Ju", 0},    {"xyz", 0},        {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MonthFromName(QString::fromLatin1(c.name)), c.month) << c.name;
}

// --- Modules, paths, versions --------------------------------------------------

TEST(ModuleRoutines, GetExeNameIsTheModuleHoldingTheCode)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    ASSERT_FALSE(self.isEmpty());
    EXPECT_EQ(GetExeName(), self);

    // Inside a shared library it names the library, not the program.
    void* probe = dlopen(LIB1_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    using NameFn = const char* (*)();
    // The probe exports an unmangled C function that calls GetExeName from inside the library, so
    // its answer must be the library's path, not the test program's.
    auto fn = reinterpret_cast<NameFn>(dlsym(probe, "lib1_probe_exe_name"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(QString::fromUtf8(fn()), QFileInfo(QStringLiteral(LIB1_PROBE_PATH)).canonicalFilePath());
    dlclose(probe);
}

TEST(ModuleRoutines, LongPathFromShortResolvesOnlyExistingFiles)
{
    TempProgDir dir;
    const QString real = dir.writeFile(QStringLiteral("real.txt"), "x");
    const QString canonicalReal = QFileInfo(real).canonicalFilePath();
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(real, link));
    // Links and dot segments are resolved for a file that exists. A missing path comes back
    // exactly as given, dot segment and all.
    EXPECT_EQ(LongPathFromShort(link), canonicalReal);
    dir.writeFile(QStringLiteral("sub/other.txt"), "y");
    EXPECT_EQ(LongPathFromShort(dir.path() + QStringLiteral("/./sub/../real.txt")), canonicalReal);
    const QString missing = dir.path() + QStringLiteral("/./missing.txt");
    EXPECT_EQ(LongPathFromShort(missing), missing);
    EXPECT_EQ(LongPathFromShort(QString()), QString());
}

TEST(ModuleRoutines, VersionIsReadFromTheFileItself)
{
    const QString expected = QStringLiteral(STAVORA_PROJECT_VERSION);
    ASSERT_EQ(expected.count(QLatin1Char('.')), 3);
    EXPECT_EQ(getprogVersion(QCoreApplication::applicationFilePath()), expected);
    EXPECT_EQ(getprogVersion(QStringLiteral(LIB1_PROBE_PATH)), expected);

    TempProgDir dir;
    // A text file, a file holding only ELF identification bytes, a missing path and a directory
    // each give the empty text.
    EXPECT_EQ(getprogVersion(dir.writeFile(QStringLiteral("text.exe"), "not a program")), QString());
    EXPECT_EQ(getprogVersion(dir.writeFile(QStringLiteral("elfish"), "\x7F" "ELF\x02\x01")), QString());
    EXPECT_EQ(getprogVersion(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(getprogVersion(dir.path()), QString());
}

// Copies of a file carrying the note, damaged in one way each, must give the
// empty text and nothing worse.
TEST(ModuleRoutines, DamagedFilesHaveNoVersion)
{
    QFile probe(QStringLiteral(LIB1_PROBE_PATH));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    const QByteArray original = probe.readAll();
    // Bytes 4 and 5 of the ELF identification give the class and byte order; the offsets patched
    // below assume the 64-bit little-endian layout.
    ASSERT_EQ(original.at(4), 2) << "a 64-bit file is expected";
    ASSERT_EQ(original.at(5), 1) << "a little-endian file is expected";
    const qsizetype nameAt = original.indexOf(QByteArrayLiteral(".note.stavora.version"));
    ASSERT_GT(nameAt, 0);

    // Returns a copy of the file's bytes with width bytes at offset at overwritten by value, least
    // significant byte first.
    auto patched = [&original](qsizetype at, int width, quint64 value) {
        QByteArray b = original;
        for (int i = 0; i < width; ++i)
            b[at + i] = char((value >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const quint64 size = quint64(original.size());
    // Each case breaks one thing: the note's section name, one header field named by its label,
    // the file length, or the class byte.
    const Case cases[] = {
        {"section renamed", patched(nameAt + 1, 1, 'N')},
        {"headers past the end", patched(0x28, 8, ~quint64(0))},
        {"headers at the very end", patched(0x28, 8, size - 10)},
        {"header size zero", patched(0x3A, 2, 0)},
        {"header size huge", patched(0x3A, 2, 0xFFFF)},
        {"section count zero", patched(0x3C, 2, 0)},
        {"section count huge", patched(0x3C, 2, 0xFFFE)},
        {"name table out of range", patched(0x3E, 2, 0xFFFE)},
        {"extended name table index", patched(0x3E, 2, 0xFFFF)},
        {"cut after the header", original.left(64)},
        {"cut in half", original.left(original.size() / 2)},
        {"32-bit class on 64-bit data", patched(4, 1, 1)},
    };
    TempProgDir dir;
    for (const Case& c : cases) {
        // Each case rewrites the same file name, so each read sees only that case's bytes.
        const QString path = dir.writeFile(QStringLiteral("damaged.so"), c.bytes);
        const QString version = getprogVersion(path);
        // Only for the huge section count is the real version accepted as well as the empty text.
        if (QByteArray(c.what) == "section count huge")
            EXPECT_TRUE(version.isEmpty() || version == QStringLiteral(STAVORA_PROJECT_VERSION)) << c.what;
        else
            EXPECT_EQ(version, QString()) << c.what;
    }
}

} // namespace
