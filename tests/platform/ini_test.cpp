/*
 * Tests IniFile, which reads and writes ini files the way Windows profile files are handled. The
 * first fixture works in a TempProgDir and covers several areas: reading hand-edited files,
 * case-insensitive section and key names, integer and boolean parsing, writes that change one line
 * and keep every other byte, erasing and deleting, and failed writes that raise EIniFileException
 * without harming what exists. The second fixture runs the ini-probe program as a separate
 * process, often as another user, to cover permissions, two writers at once, a full disk, a
 * foreign lock, change detection between reads and recovery from a cut-off in-place write. A
 * failed probe shows as exit code 1 with the message on standard error.
 */
#include "platform/ini.h"

#include "ordinary_user.h"
#include "small_disk.h"
#include "foreign_lock.h"
#include "platform/safewrite.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The file name every test uses unless it passes its own; all files live in dir.
    QString path(const QString& name = QStringLiteral("Stavora.ini")) const { return dir.filePath(name); }
    // Raw bytes, so comparisons see line ends and non-UTF-8 bytes exactly.
    QByteArray contents(const QString& name = QStringLiteral("Stavora.ini")) const { return dir.readFile(name); }

    // A fresh folder for each test, owned by the fixture.
    TempProgDir dir;
};

// A hand-edited file with everything a reader may meet: comments, stray
// text, padding, quotes, duplicates, a section split in two, a key that
// looks like a header, a broken header and bytes that are not UTF-8.
const QByteArray oddFile =
    "; written by hand\r\n"
    "stray text before any section\r\n"
    "[Defaults]\r\n"
    "  Spaced Key  =  padded value  \r\n"
    "Quoted=\"  inside quotes  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"abc'\r\n"
    "OnlyQuote=\"\r\n"
    "NoEquals line\r\n"
    "=no name\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Users]\r\n"
    "[abc]*=Set alias\r\n"
    "smith*=GP ; not a comment\r\n"
    "[defaults]\r\n"
    "Late=from the second part\r\n"
    "Dup=third\r\n"
    "[ Spaced Section ] ; trailing comment\r\n"
    "k=v\r\n"
    "[broken\r\n"
    "Latin=Jos\xe9\r\n"
    "Utf=Zo\xc3\xab\r\n";

} // namespace

TEST_F(IniFileTest, ReadsHandEditedFileAsWindowsProfilesDo)
{
    dir.writeFile(QStringLiteral("Stavora.ini"), oddFile);
    // A const IniFile, so every read here must work without write access.
    const IniFile ini(path());

    struct Case { const char* section; const char* key; QString expected; };
    // Names match without regard to case and with padding trimmed. A value loses its padding, then
    // one pair of matching quotes, single or double, while a lone or mismatched quote stays. Lines
    // without '=' or with an empty name are no keys, the first of duplicate keys wins, and text
    // after the value, even a semicolon, belongs to it. A line starting with '[' that has text
    // after its ']' is a key, and an unclosed header starts nothing, so Latin and Utf stay in
    // Spaced Section. A byte that is not UTF-8 still reads as é.
    const Case cases[] = {
        {"Defaults", "spaced key", QStringLiteral("padded value")},
        {"defaults", "Quoted", QStringLiteral("  inside quotes  ")},
        {"Defaults", "Single", QStringLiteral("x")},
        {"Defaults", "Mismatched", QStringLiteral("\"abc'")},
        {"Defaults", "OnlyQuote", QStringLiteral("\"")},
        {"Defaults", "NoEquals line", QStringLiteral("<default>")},
        {"Defaults", "", QStringLiteral("<default>")},
        {"Defaults", "dup", QStringLiteral("first")},
        {"Defaults", "Empty", QString()},
        {"DEFAULTS", "Late", QStringLiteral("from the second part")},
        {"users", "[ABC]*", QStringLiteral("Set alias")},
        {"Users", "Smith*", QStringLiteral("GP ; not a comment")},
        {"spaced section", "K", QStringLiteral("v")},
        {"Spaced Section", "Latin", QStringLiteral("Jos\u00e9")},
        {"Spaced Section", "Utf", QStringLiteral("Zo\u00eb")},
        {"abc", "anything", QStringLiteral("<default>")},
        {"Missing", "Dup", QStringLiteral("<default>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  c.expected) << c.section << "/" << c.key;

    // Keys come in file order, each name once in the spelling first met: DUP is dropped as a
    // repeat of Dup, and Late from the second part of the section is appended.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("defaults")),
              (QStringList{"Spaced Key", "Quoted", "Single", "Mismatched", "OnlyQuote", "Dup", "Empty", "Late"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Users")), (QStringList{"[abc]*", "smith*"}));
    // [defaults] adds no second section, and neither [broken nor the [abc]* key counts as one.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Defaults", "Users", "Spaced Section"}));
    // Each line comes back as name=value in its file spelling, the semicolon text included.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Users")),
              (QStringList{"[abc]*=Set alias", "smith*=GP ; not a comment"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("USERS")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("broken")));
    // An empty value still exists; a line without '=' does not.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Defaults"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Defaults"), QStringLiteral("NoEquals line")));
}

TEST_F(IniFileTest, WriteChangesOnlyItsOwnLineAndKeepsEveryOtherByte)
{
    dir.writeFile(QStringLiteral("Stavora.ini"), oddFile);
    IniFile ini(path());

    // Only the first Dup line is the target, since reads take the first duplicate; DUP and the
    // later Dup stay as they were, and the name keeps its file spelling.
    ini.WriteString(QStringLiteral("DEFAULTS"), QStringLiteral("dup"), QStringLiteral("changed"));
    QByteArray expected = oddFile;
    expected.replace("Dup=first\r\n", "Dup=changed\r\n");
    // A whole-file comparison: the CRLF line ends, the stray text, the broken header and the
    // non-UTF-8 byte must all survive unchanged.
    EXPECT_EQ(contents(), expected);

    // A new key joins the first part of its section, after its last key and
    // before the blank line that separates it from the next section.
    ini.WriteInteger(QStringLiteral("defaults"), QStringLiteral("updateid"), 5);
    expected.replace("Empty=\r\n", "Empty=\r\nupdateid=5\r\n");
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Defaults"), QStringLiteral("UpdateID"), -1), 5);
    // The non-UTF-8 byte still reads as é after two rewrites.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Spaced Section"), QStringLiteral("Latin"), {}), QStringLiteral("Jos\u00e9"));
}

TEST_F(IniFileTest, NamesDifferingOnlyInCaseAddressOneKey)
{
    // Starts without a file; the first write creates it.
    IniFile ini(path());
    struct Case { const char* writeSection; const char* writeKey; const char* readSection; const char* readKey; };
    const Case cases[] = {
        {"Defaults", "Startminimised", "Defaults", "startminimised"},
        {"Defaults", "FDWspeed", "DEFAULTS", "FDWSpeed"},
        {"defaults", "useHospno", "Defaults", "UseHospNo"},
        {"patient", "FORENAME", "Patient", "Forename"},
    };
    // Each row writes value, then value + 100 under the other spelling, so the rows end at 101 to
    // 104.
    int value = 1;
    for (const Case& c : cases) {
        const QString ws = QString::fromUtf8(c.writeSection), wk = QString::fromUtf8(c.writeKey);
        const QString rs = QString::fromUtf8(c.readSection), rk = QString::fromUtf8(c.readKey);
        ini.WriteInteger(ws, wk, value);
        EXPECT_EQ(ini.ReadInteger(rs, rk, -1), value) << c.writeKey;
        // Writing under the other spelling replaces the value in place; the
        // key keeps the spelling it was first written with.
        ini.WriteInteger(rs, rk, value + 100);
        EXPECT_EQ(ini.ReadInteger(ws, wk, -1), value + 100) << c.writeKey;
        // Exactly one key matches the name without regard to case, spelled as first written, so
        // the second write added no line.
        EXPECT_EQ(ini.ReadSection(ws).filter(wk, Qt::CaseInsensitive), QStringList{wk});
        ++value;
    }
    // A file IniFile creates uses LF line ends and a blank line between sections, and each section
    // keeps the spelling of its first write.
    EXPECT_EQ(contents(),
              "[Defaults]\nStartminimised=101\nFDWspeed=102\nuseHospno=103\n\n[patient]\nFORENAME=104\n");
}

TEST_F(IniFileTest, IntegersAndBooleansParseAsTheProfileReadersDo)
{
    struct Case { const char* stored; int integer; bool boolean; };
    const int def = 7;
    // Integers accept a sign, 0x, 0X or $ hex, padding and one pair of quotes, and must fit 32
    // bits. $FFFFFFFF wraps to -1 as a bit pattern, while decimal 2147483648 and 0x100000000 give
    // def. Trailing letters, a fraction, a bare prefix or sign, or nothing at all also give def.
    // As booleans only the two zero values read false; every other row reads true, which is also
    // the default passed.
    const Case cases[] = {
        {"12", 12, true},
        {"0", 0, false},
        {"-5", -5, true},
        {"+5", 5, true},
        {"  42  ", 42, true},
        {"0x1F", 31, true},
        {"0X1f", 31, true},
        {"$ff", 255, true},
        {"$FFFFFFFF", -1, true},
        {"-$10", -16, true},
        {"0x0", 0, false},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", def, true},
        {"0x100000000", def, true},
        {"12abc", def, true},
        {"1.5", def, true},
        {"yes", def, true},
        {"0x", def, true},
        {"$", def, true},
        {"-", def, true},
        {"", def, true},
        {"\"3\"", 3, true},
    };
    QByteArray file = "[S]\n";
    // Row i becomes key k<i> in the one section [S], so i also indexes the case when reading back.
    for (int i = 0; i < int(std::size(cases)); ++i)
        file += "k" + QByteArray::number(i) + "=" + cases[i].stored + "\n";
    dir.writeFile(QStringLiteral("Stavora.ini"), file);
    const IniFile ini(path());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        // The section is asked for as s, so the header's other case is tested too.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), key, def), cases[i].integer) << cases[i].stored;
        EXPECT_EQ(ini.ReadBool(QStringLiteral("s"), key, true), cases[i].boolean) << cases[i].stored;
    }
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("missing"), def), def);
    // With no such key, ReadBool returns whichever default it is given.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("missing"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("missing"), true));

    IniFile out(path(QStringLiteral("out.ini")));
    out.WriteBool(QStringLiteral("S"), QStringLiteral("on"), true);
    out.WriteBool(QStringLiteral("S"), QStringLiteral("off"), false);
    out.WriteInteger(QStringLiteral("S"), QStringLiteral("neg"), -12);
    // Booleans are written as 1 and 0, and keys follow in write order.
    EXPECT_EQ(contents(QStringLiteral("out.ini")), "[S]\non=1\noff=0\nneg=-12\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveEveryOccurrence)
{
    // The appointments section appears twice, in two spellings, with a comment line in its second
    // part and [Other] between the parts.
    dir.writeFile(QStringLiteral("ZIDA.ini"),
                  "[patient]\nID=12\n[appointments]\nCount=3\nDate1=a\nDate2=b\nDate3=c\n"
                  "[Other]\nkeep=1\n[APPOINTMENTS]\n; stray comment\nDate4=d\n");
    IniFile ini(path(QStringLiteral("ZIDA.ini")));

    // The emulator rewrites its appointments: no numbered key survives the erase.
    ini.EraseSection(QStringLiteral("Appointments"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("appointments")));
    ini.WriteInteger(QStringLiteral("appointments"), QStringLiteral("Count"), 1);
    ini.WriteString(QStringLiteral("appointments"), QStringLiteral("Date1"), QStringLiteral("07/03/2014"));
    // The rebuilt section holds only the two new keys; none of Date2 to Date4 survives from the
    // old parts.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Appointments")), (QStringList{"Count", "Date1"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("keep"), {}), QStringLiteral("1"));

    dir.writeFile(QStringLiteral("dup.ini"), "[A]\nk=1\nx=2\nK=3\n[a]\nk=4\n");
    IniFile dup(path(QStringLiteral("dup.ini")));
    // Removes every key named k, in either case, in both parts of the section; the second header
    // is left behind, empty.
    dup.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
    EXPECT_FALSE(dup.ValueExists(QStringLiteral("A"), QStringLiteral("k")));
    EXPECT_EQ(contents(QStringLiteral("dup.ini")), "[A]\nx=2\n[a]\n");

    // Removing what is not there writes nothing: a missing file stays missing.
    IniFile missing(path(QStringLiteral("missing.ini")));
    // Neither call finds anything to remove, so no file is created.
    missing.DeleteKey(QStringLiteral("Defaults"), QStringLiteral("UpdateURL"));
    missing.EraseSection(QStringLiteral("Hotkeys"));
    EXPECT_FALSE(QFileInfo::exists(missing.FileName()));
    EXPECT_EQ(missing.ReadString(QStringLiteral("Defaults"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(missing.ReadSections().isEmpty());
}

TEST_F(IniFileTest, LongValuesAndLineBreaksCannotBreakTheFile)
{
    IniFile ini(path());
    const QString longValue = QString(3000, QLatin1Char('x')) + QStringLiteral("END");
    ini.WriteString(QStringLiteral("Users"), QStringLiteral("long"), longValue);
    EXPECT_TRUE(contents().contains(longValue.toUtf8()));
    // The file holds all 3003 characters, but a read returns at most MaxValueLength of them.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Users"), QStringLiteral("long"), {}), longValue.left(IniFile::MaxValueLength));

    // A cut never leaves half of a character outside the basic plane.
    const QString emoji = QStringLiteral("\U0001F600");
    // 2046 characters plus the emoji's two UTF-16 units make 2048. The read stops at 2046, so the
    // emoji is dropped whole rather than split.
    ini.WriteString(QStringLiteral("Users"), QStringLiteral("wide"), QString(2046, QLatin1Char('y')) + emoji);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Users"), QStringLiteral("wide"), {}), QString(2046, QLatin1Char('y')));

    // A value with line breaks stays one line: it cannot plant keys or sections.
    ini.WriteString(QStringLiteral("Hotkeys"), QStringLiteral("Ctrl+F10"), QStringLiteral("/tmp/a\n[Defaults]\r\nStartminimised=1"));
    // Only Users and Hotkeys exist: the embedded [Defaults] made no section.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Users", "Hotkeys"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Hotkeys"), QStringLiteral("Ctrl+F10"), {}),
              QStringLiteral("/tmp/a [Defaults]  Startminimised=1"));

    // A mask that begins with a set is a key, also after a round trip.
    ini.WriteString(QStringLiteral("Users"), QStringLiteral("[a-c]*"), QStringLiteral("Alias"));
    ini.WriteString(QStringLiteral("Users"), QStringLiteral("later"), QStringLiteral("L"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Users")), (QStringList{"long", "wide", "[a-c]*", "later"}));
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesTheOldFile)
{
    // Tests may run as root, so unwritable places are made of the wrong kind of file.
    dir.writeFile(QStringLiteral("plainfile"), "not a folder");
    // folder.ini is a folder, so opening it as a file fails even for root.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.ini")));
    const QString targets[] = {
        path(QStringLiteral("folder.ini")),              // the path is a folder
        path(QStringLiteral("plainfile/Stavora.ini")),   // the parent is a file
        path(QStringLiteral("no/such/folder/Stavora.ini")),
    };
    for (const QString& target : targets) {
        IniFile ini(target);
        // A read from an unusable path gives the default rather than raising.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Defaults"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        try {
            ini.WriteBool(QStringLiteral("Defaults"), QStringLiteral("k"), true);
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + target);
            EXPECT_EQ(e.className(), QStringLiteral("EIniFileException"));
        }
    }
    // The failed writes replaced nothing: the folder is still a folder and plainfile keeps its
    // bytes.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.ini"))).isDir());
    EXPECT_EQ(contents(QStringLiteral("plainfile")), "not a folder");
    // Counting hidden files too, only plainfile exists, so no temporary file from a write attempt
    // remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left behind";
}

namespace {

// The file as an ordinary user meets it on a shared folder, and two programs
// writing it at once. The operations run in ini-probe, a process of its own
// (as "nobody" when the tests run as root).
class IniFileFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Opens the temporary folder to the ordinary user, so probe runs as that user can reach
        // the files inside.
        ASSERT_TRUE(grantOrdinaryUser(tmp.path(), 7));
    }
    // ini-probe is expected next to the test binary.
    static QString probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ini-probe"); }
    // Writes as the user running the tests. EXPECT is used instead of ASSERT because gtest's
    // ASSERT macros need a function returning void.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return f.fileName();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A placeholder for an unreadable file, so the comparison fails with a visible reason.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir tmp;
};

const QByteArray sharedFile = "[Users]\r\nsmith*=GP\r\njones=Nurse\r\n[Defaults]\r\nLabelDirectory=/labels\r\n";

TEST_F(IniFileFaults, ExistingFileThatCannotBeReadIsNeverWrittenOver)
{
    const QString file = write(QStringLiteral("Stavora.ini"), sharedFile);
    // Without read access the writer cannot know the other keys, so any rewrite would lose the
    // Users lines; the write has to fail instead.
    ASSERT_TRUE(grantOrdinaryUser(file, 2)); // write, but not read
    const ToolRun r = runAsOrdinaryUser(probe(), {QStringLiteral("write"), file, QStringLiteral("defaults"),
                                                  QStringLiteral("updateid"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unable to write to ") + file)) << qPrintable(r.err);
    EXPECT_EQ(read(file), sharedFile) << "the alias table survives";
}

TEST_F(IniFileFaults, FolderThatRefusesNewFilesStillTakesWritesInPlace)
{
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("shared")));
    const QString file = write(QStringLiteral("shared/Stavora.ini"), sharedFile);
    ASSERT_TRUE(grantOrdinaryUser(file, 6));
    // The file may be written but the folder takes no new files, so the file cannot be replaced by
    // a new one.
    ASSERT_TRUE(grantOrdinaryUser(tmp.filePath(QStringLiteral("shared")), 5));

    const ToolRun r = runAsOrdinaryUser(probe(), {QStringLiteral("write"), file, QStringLiteral("defaults"),
                                                  QStringLiteral("updateid"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The key went in place at the end of Defaults with CRLF, and no temporary or backup file
    // stayed in the folder.
    EXPECT_EQ(read(file), sharedFile + "updateid=3\r\n");
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("shared"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Stavora.ini")});

    // A new file cannot be made there: said, not hidden.
    const QString other = tmp.filePath(QStringLiteral("shared/Other.ini"));
    const ToolRun made = runAsOrdinaryUser(probe(), {QStringLiteral("write"), other, QStringLiteral("a"),
                                                     QStringLiteral("b"), QStringLiteral("c")});
    // Creating Other.ini needs a new file in that folder, so the probe exits with code 1 and the
    // usual message.
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_TRUE(made.err.contains(QStringLiteral("Unable to write to ") + other)) << qPrintable(made.err);
}

TEST_F(IniFileFaults, TwoWritersAtOnceLoseNoKey)
{
    const QString file = write(QStringLiteral("Stavora.ini"), sharedFile);
    // 150 keys each, one write per key, make many overlapping read-modify-write rounds, and a
    // writer that rewrote the file from a stale read would drop the other's keys.
    constexpr int Keys = 150;
    QProcess a, b;
    a.start(probe(), {QStringLiteral("hammer"), file, QStringLiteral("Users"), QStringLiteral("a"), QString::number(Keys)});
    b.start(probe(), {QStringLiteral("hammer"), file, QStringLiteral("Users"), QStringLiteral("b"), QString::number(Keys)});
    // A generous limit for both processes, so a slow machine does not fail the test.
    ASSERT_TRUE(a.waitForFinished(300000) && b.waitForFinished(300000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().constData();

    // One snapshot serves all 300 lookups plus the two original keys.
    const IniSnapshot s = IniFile(file).Snapshot();
    QStringList missing;
    for (const char* prefix : {"a", "b"})
        for (int i = 1; i <= Keys; ++i)
            if (s.ReadInteger(QStringLiteral("Users"), QLatin1String(prefix) + QString::number(i), 0) != i)
                missing << QLatin1String(prefix) + QString::number(i);
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(QLatin1Char(' ')));
    // The original keys, asked for in another case, must also survive the rewrites.
    EXPECT_EQ(s.ReadString(QStringLiteral("users"), QStringLiteral("SMITH*"), QString()), QStringLiteral("GP"));
    EXPECT_EQ(s.ReadString(QStringLiteral("Defaults"), QStringLiteral("LabelDirectory"), QString()), QStringLiteral("/labels"));
}

// Several changes in one Update reach the file as one replacement; nothing
// changed writes nothing.
TEST_F(IniFileFaults, UpdateWritesAllChangesAtOnceOrNothing)
{
    const QString file = write(QStringLiteral("x.ini"), "[p]\r\nID=1\r\nNAME=One\r\n");
    IniFile ini(file);
    ini.Update([](IniEdit& e) {
        // Reads inside the edit see the file as it was before the edit's changes.
        EXPECT_EQ(e.ReadString(QStringLiteral("p"), QStringLiteral("ID"), QString()), QStringLiteral("1"));
        e.WriteString(QStringLiteral("p"), QStringLiteral("ID"), QStringLiteral("2"));
        e.WriteString(QStringLiteral("p"), QStringLiteral("NAME"), QStringLiteral("Two"));
        // A change that finds nothing, placed among real changes.
        e.EraseSection(QStringLiteral("none"));
    });
    // Both values changed and nothing else did; the CRLF line ends are kept.
    EXPECT_EQ(read(file), "[p]\r\nID=2\r\nNAME=Two\r\n");
    const QString missing = tmp.filePath(QStringLiteral("missing.ini"));
    // An edit that changes nothing writes nothing, not even an empty file.
    IniFile(missing).Update([](IniEdit& e) { e.DeleteKey(QStringLiteral("p"), QStringLiteral("ID")); });
    EXPECT_FALSE(QFileInfo::exists(missing));
}


// A full disk (a quota on the shared folder does the same): the write is
// refused and said, the old file stays whole, nothing is left behind. Both
// roads: a file of this user (new file renamed over it) and another user's
// shared file (rewritten in place).
TEST_F(IniFileFaults, FullDiskRefusesTheWriteAndKeepsTheOldFile)
{
    SmallDisk disk(64);
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    // Nearly a page, so that the new key needs a block the disk no longer has.
    const QByteArray old = sharedFile + "[Pad]\r\nx=" + QByteArray(4000, 'p') + "\r\n";
    struct Case { const char* name; bool othersFile; };
    // mine.ini becomes the ordinary user's own file, while shared.ini stays another user's, so the
    // two writes below take the two roads.
    for (const Case c : {Case{"mine.ini", false}, Case{"shared.ini", true}}) {
        SCOPED_TRACE(c.name);
        const QString file = disk.filePath(QLatin1String(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        ASSERT_TRUE(grantOrdinaryUser(file, 6));
        // Changing the owner needs root; otherwise mine.ini stays with the user who created it.
        if (!c.othersFile && runningAsRoot()) {
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0); // nobody's own
        }
    }
    // Fills the disk only after both files are written whole.
    disk.fill();
    for (const char* name : {"mine.ini", "shared.ini"}) {
        SCOPED_TRACE(name);
        const QString file = disk.filePath(QLatin1String(name));
        const ToolRun r = runAsOrdinaryUser(probe(), {QStringLiteral("write"), file, QStringLiteral("defaults"),
                                                      QStringLiteral("updateid"), QStringLiteral("3")});
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.out + r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Unable to write to ") + file)) << qPrintable(r.err);
        // The refused write left the old bytes whole.
        EXPECT_EQ(read(file), old);
    }
    // Only the filler and the two files remain; neither refused write left a temporary or backup
    // file.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("mine.ini"), QStringLiteral("shared.ini")}));
    // Space again: the same writes go through.
    disk.removeFiller();
    for (const char* name : {"mine.ini", "shared.ini"}) {
        const QString file = disk.filePath(QLatin1String(name));
        EXPECT_EQ(runAsOrdinaryUser(probe(), {QStringLiteral("write"), file, QStringLiteral("defaults"),
                                              QStringLiteral("updateid"), QStringLiteral("3")})
                      .exitCode,
                  0);
        QByteArray expected = old;
        // The key goes after the last Defaults key, LabelDirectory, and before [Pad].
        expected.replace("/labels\r\n", "/labels\r\nupdateid=3\r\n");
        EXPECT_EQ(read(file), expected);
    }
}

// Two users of one practice share the settings file through their common
// group and a set-group-id folder: each save leaves the file with its owner,
// group and mode, so the other can still read and write it.
TEST_F(IniFileFaults, TwoUsersOfOnePracticeSaveTheSharedFileInTurn)
{
    ASSERT_TRUE(runningAsRoot()) << "two users of one group can only be set up by root";
    const QString folder = tmp.filePath(QStringLiteral("practice"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, PracticeGroup), 0);
    // 02775 sets the set-group-id bit on the folder, so files made inside take PracticeGroup, and
    // it lets the group write there.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    const QString file = folder + QStringLiteral("/Stavora.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sharedFile);
    }
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), PracticeUserA.uid, PracticeGroup), 0);
    // 0664 lets the group, and so both users, read and write the file.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);

    // The users alternate, so B saves a file owned by A.
    const PracticeUser turns[] = {PracticeUserA, PracticeUserB, PracticeUserA, PracticeUserB};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ToolRun w = runAsPracticeUser(turns[i], probe(), {QStringLiteral("write"), file, QStringLiteral("Users"),
                                                                QStringLiteral("turn%1").arg(i), QString::number(i)});
        EXPECT_EQ(w.exitCode, 0) << qPrintable(w.err);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // A new file made by user B would belong to B, so the owner staying A shows that B's save
        // left no file of its own.
        EXPECT_EQ(st.st_uid, PracticeUserA.uid);
        EXPECT_EQ(st.st_gid, PracticeGroup);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        for (const PracticeUser& reader : {PracticeUserA, PracticeUserB}) {
            const ToolRun r = runAsPracticeUser(reader, probe(), {QStringLiteral("read"), file, QStringLiteral("users"),
                                                                  QStringLiteral("TURN%1").arg(i)});
            // Both users read each new key, whoever wrote it, through section and key names in
            // another case.
            EXPECT_EQ(r.out.trimmed(), QString::number(i)) << qPrintable(r.err);
        }
    }
    // Keys appear in turn order after the two original ones.
    EXPECT_EQ(IniFile(file).ReadSection(QStringLiteral("Users")),
              (QStringList{"smith*", "jones", "turn0", "turn1", "turn2", "turn3"}));
    // No temporary or backup file is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Stavora.ini")});
}

// Anyone who may read the file may lock it. Reads go on (from the file as it
// is), the lock is told once, and a write fails with the reason rather than
// waiting for ever.
TEST_F(IniFileFaults, AForeignLockFreezesNothing)
{
    const QString file = write(QStringLiteral("Stavora.ini"), sharedFile);
    ASSERT_TRUE(grantOrdinaryUser(file, 6));
    ForeignLock lock;
    // The lock stays held until release(), across both probe runs below.
    ASSERT_TRUE(lock.hold(file));

    // 2000 reads each meet the lock; the 60000 ms limit and r.finished tell a hang apart from a
    // failure.
    const ToolRun r = runAsOrdinaryUser(probe(), {QStringLiteral("readmany"), file, QStringLiteral("Defaults"),
                                                  QStringLiteral("LabelDirectory"), QStringLiteral("2000")},
                                        QProcessEnvironment::systemEnvironment(), 60000);
    EXPECT_TRUE(r.finished) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("/labels"));
    // The lock notice reaches standard error once for all 2000 reads, not once per read.
    EXPECT_EQ(r.err.count(QStringLiteral("locked: ") + file), 1) << qPrintable(r.err);

    const ToolRun w = runAsOrdinaryUser(probe(), {QStringLiteral("hammer"), file, QStringLiteral("Users"),
                                                  QStringLiteral("k"), QStringLiteral("50")},
                                        QProcessEnvironment::systemEnvironment(), 60000);
    EXPECT_TRUE(w.finished);
    // The probe stops at its first failed write with code 1, and the file keeps its bytes, so none
    // of the 50 keys got in.
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_TRUE(w.err.contains(QStringLiteral("Unable to write to ") + file)) << qPrintable(w.err);
    EXPECT_EQ(read(file), sharedFile);

    lock.release();
    // With the lock gone, writing works again.
    EXPECT_EQ(runAsOrdinaryUser(probe(), {QStringLiteral("write"), file, QStringLiteral("Users"), QStringLiteral("k"),
                                          QStringLiteral("1")})
                  .exitCode,
              0);
}

// Reads come from memory only while the file stands still: a change by
// another program is seen at the next read, also one of the same size made
// in place at once after the read.
TEST_F(IniFileFaults, EveryChangeOfTheFileIsSeenAtTheNextRead)
{
    const QString file = write(QStringLiteral("x.ini"), "[p]\nk=aaaa\n");
    // One IniFile serves all reads, so anything it keeps in memory must notice each change.
    const IniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("p"), QStringLiteral("k"), QString()), QStringLiteral("aaaa"));
    // Overwrites from offset 0 without truncating, so a text of the same length leaves the file
    // size unchanged.
    const auto overwrite = [&](const QByteArray& text) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, text.constData(), text.size(), 0), text.size());
        ::close(fd);
    };
    // Same length as aaaa, written right after the read.
    overwrite("[p]\nk=bbbb\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("p"), QStringLiteral("k"), QString()), QStringLiteral("bbbb"));
    write(QStringLiteral("y.ini"), "[p]\nk=cc\n");
    // A rename swaps in a different file holding a shorter text.
    ASSERT_EQ(::rename(QFile::encodeName(tmp.filePath(QStringLiteral("y.ini"))).constData(),
                       QFile::encodeName(file).constData()),
              0);
    EXPECT_EQ(ini.ReadString(QStringLiteral("p"), QStringLiteral("k"), QString()), QStringLiteral("cc"));
    ASSERT_TRUE(QFile::remove(file));
    // Once the file is gone, reads give the default again.
    EXPECT_EQ(ini.ReadString(QStringLiteral("p"), QStringLiteral("k"), QStringLiteral("gone")), QStringLiteral("gone"));
}

// An in-place write killed half way leaves its backup: readers take the
// backup meanwhile, and the next writer puts it back before its own change.
TEST_F(IniFileFaults, AnInPlaceWriteCutOffIsUndoneByTheNextWriter)
{
    // The file is cut off inside a key, as an in-place write stopped half way would leave it.
    const QString file = write(QStringLiteral("Stavora.ini"), "[Users]\r\nsmi");
    write(QStringLiteral(".Stavora.ini.backup"), sharedFile);
    // The backup sits in the same folder, named as a dot, the file name and .backup.
    ASSERT_EQ(InPlaceBackupPath(file), tmp.filePath(QStringLiteral(".Stavora.ini.backup")));
    const IniFile ini(file);
    // jones exists only in the backup, so this read used the backup instead of the cut file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Users"), QStringLiteral("jones"), QString()), QStringLiteral("Nurse"));
    IniFile(file).WriteString(QStringLiteral("Users"), QStringLiteral("brown"), QStringLiteral("HCA"));
    // The writer put the backup back first and then added brown as the last Users key; the cut
    // text is gone.
    EXPECT_EQ(read(file), "[Users]\r\nsmith*=GP\r\njones=Nurse\r\nbrown=HCA\r\n[Defaults]\r\nLabelDirectory=/labels\r\n");
    // The backup is removed once the write is done.
    EXPECT_FALSE(QFileInfo::exists(InPlaceBackupPath(file)));
}

} // namespace
