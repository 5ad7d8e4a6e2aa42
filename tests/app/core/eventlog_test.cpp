// The enciphered event log: line format, rotation of the generations,
// reading back and clearing.
#include "appcore_fixture.h"
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using EventLogTest = AppCoreTest;

// Returns "<missing>" when the file cannot be opened, so a comparison with empty bytes tells an
// emptied file from an absent one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(EventLogTest, EachEntryIsOneEncipheredLineOfStampAndMessage)
{
    const struct {
        QString message;
        QString plain;
    } cases[] = {
        {QStringLiteral("Program opened"), QStringLiteral("15/06/2024 14:05:09 - Program opened")},
        {QString(), QStringLiteral("15/06/2024 14:05:09 - ")},
        {QStringLiteral("Progdir = /opt/Stavora/"), QStringLiteral("15/06/2024 14:05:09 - Progdir = /opt/Stavora/")},
        {QStringLiteral("Großbritannien – ünïcode"), QStringLiteral("15/06/2024 14:05:09 - Großbritannien – ünïcode")},
    };
    for (const auto& c : cases)
        log.Write(c.message);

    const QByteArray raw = fileBytes(log.LogPath());
    ASSERT_TRUE(raw.endsWith("\r\n"));
    // The file ends in CRLF. Chopping the final \n and splitting on \n gives one piece per line,
    // each still ending in \r, which is checked and removed below.
    const QList<QByteArray> lines = raw.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), std::size(cases));
    // The whole line must be Base64, with at most two '=' padding characters at the end.
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].plain.toStdString());
        ASSERT_TRUE(lines[i].endsWith('\r'));
        const QString line = QString::fromLatin1(lines[i].chopped(1));
        EXPECT_TRUE(base64.match(line).hasMatch()) << line.toStdString();
        // Whole cipher blocks, one more than the plain text fills.
        const QByteArray cipher = QByteArray::fromBase64(line.toLatin1());
        EXPECT_EQ(cipher.size() % 8, 0);
        // The plain text is padded to whole 8-byte blocks, always adding at least one byte.
        // "15/06/2024 14:05:09 - Program opened" is 36 UTF-8 bytes, so 36/8+1 = 5 blocks, or 40
        // bytes. The empty message's 22 bytes give 24. The non-ASCII case counts UTF-8 bytes, not
        // characters.
        EXPECT_EQ(cipher.size(), (cases[i].plain.toUtf8().size() / 8 + 1) * 8);
        EXPECT_EQ(DecryptText(line, QString::fromLatin1(DefaultPassPhrase)), cases[i].plain);
    }
}

TEST_F(EventLogTest, StampFollowsRegionalSettings)
{
    // The '/' and ':' in the formats are replaced by the separators, and "nn" gives minutes. So 15
    // June at 14:05 becomes "2024-06-15 14.05", with no seconds because the format has none.
    fs.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    fs.DateSeparator = QLatin1Char('-');
    fs.LongTimeFormat = QStringLiteral("hh:nn");
    fs.TimeSeparator = QLatin1Char('.');
    log.Write(QStringLiteral("x"));
    EXPECT_EQ(log.ReadLines(), QStringList{QStringLiteral("2024-06-15 14.05 - x")});
}

TEST_F(EventLogTest, TwelveStartsKeepTheLastTenRunsAsGenerations)
{
    // Each start rotates, then the run logs its own number.
    for (int run = 1; run <= 12; ++run) {
        if (run > 1)
            log.Rotate();
        // After twelve starts the main log holds run 12 and generation g holds run 12-g.
        // Generation 10 therefore holds run 2, and run 1 has been rotated out.
        log.Write(QStringLiteral("run %1").arg(run));
    }
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("run 12")});
    // Each generation read back through the log's own reader.
    for (int generation = 1; generation <= EventLog::Generations; ++generation) {
        // Each generation is copied over the main log's name so that logMessages, which reads the
        // main log, deciphers it.
        QFile::remove(dir.filePath(QStringLiteral("Eventlog.ELG")));
        QFile::copy(log.GenerationPath(generation), dir.filePath(QStringLiteral("Eventlog.ELG")));
        EXPECT_EQ(logMessages(), QStringList{QStringLiteral("run %1").arg(12 - generation)})
            << "generation " << generation;
    }
    EXPECT_EQ(log.GenerationPath(1), dir.filePath(QStringLiteral("Eventlog1.ELG")));
    EXPECT_EQ(log.GenerationPath(10), dir.filePath(QStringLiteral("Eventlog10.ELG")));
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.ELG")}, QDir::Files);
    files.sort();
    // Eleven files: the main log plus ten generations, with no eleventh generation kept.
    EXPECT_EQ(files.size(), 11) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Eventlog11.ELG"))));
}

TEST_F(EventLogTest, RotationPassesOverMissingGenerations)
{
    log.Write(QStringLiteral("first run"));
    dir.writeFile(QStringLiteral("Eventlog4.ELG"), "four\r\n");
    // Generations 2 and 3 are absent, yet the existing generation 4 still moves to 5. The main log
    // moves to generation 1 and a new, empty main log is made; it is empty rather than
    // "<missing>".
    log.Rotate();
    EXPECT_EQ(fileBytes(log.LogPath()), QByteArray());
    EXPECT_EQ(fileBytes(log.GenerationPath(5)), QByteArray("four\r\n"));
    EXPECT_FALSE(QFile::exists(log.GenerationPath(4)));
    EXPECT_FALSE(QFile::exists(log.GenerationPath(2)));
    QFile::remove(log.LogPath());
    // Renaming generation 1 back shows it holds the run from before the rotation.
    QFile::rename(log.GenerationPath(1), log.LogPath());
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("first run")});
}

TEST_F(EventLogTest, ClearEmptiesTheLogAndLaterEntriesShow)
{
    log.Write(QStringLiteral("a"));
    log.Write(QStringLiteral("b"));
    // Clear truncates the log but keeps the file, which is checked against the "<missing>"
    // sentinel.
    log.Clear();
    EXPECT_TRUE(QFile::exists(log.LogPath()));
    EXPECT_EQ(fileBytes(log.LogPath()), QByteArray());
    EXPECT_TRUE(log.ReadLines().isEmpty());
    log.Write(QStringLiteral("c"));
    // Reading twice shows each entry once.
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("c")});
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("c")});
}

TEST_F(EventLogTest, LinesThatDoNotDecipherReadAsEmpty)
{
    log.Write(QStringLiteral("before"));
    QFile file(log.LogPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appends three lines that do not decipher: plain text, an empty line and a short Base64
    // string.
    file.write("not a cipher line !\r\n\r\nQUJD\r\n");
    file.close();
    log.Write(QStringLiteral("after"));
    const QStringList lines = log.ReadLines();
    // Lines that do not decipher stay in place as empty strings, so the count is five and the last
    // entry keeps its position.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("15/06/2024 14:05:09 - after"));
}

// An entry that cannot be written is lost, but never fails the caller (a
// print, a label, a login): the log names itself and the reason, once.
TEST_F(EventLogTest, EntryThatCannotBeWrittenNeverRaisesAndIsToldOnce)
{
    QStringList notices;
    log.setFailureNotice([&](const QString& text) { notices << text; });
    QFile::remove(log.LogPath());
    // Writing never makes the file. Two failed writes give one notice, and LastError holds the
    // same text.
    EXPECT_NO_THROW(log.Write(QStringLiteral("lost")));
    EXPECT_NO_THROW(log.Write(QStringLiteral("lost too")));
    EXPECT_FALSE(QFile::exists(log.LogPath()));
    const QString expected = QStringLiteral("The event log \"%1\" cannot be written: File not found").arg(log.LogPath());
    EXPECT_EQ(notices, QStringList{expected});
    EXPECT_EQ(log.LastError(), expected);
    // Rotate makes a new main log, after which a write succeeds and clears LastError.
    log.Rotate();
    log.Write(QStringLiteral("kept"));
    EXPECT_TRUE(log.LastError().isEmpty());
    EXPECT_EQ(log.ReadLines().size(), 1);

    // A program folder that is not a folder: nothing can be made there.
    const QString notAFolder = dir.writeFile(QStringLiteral("plain-file"), "x") + QLatin1Char('/');
    // The folder path is a plain file plus '/', so nothing can be created inside it. The
    // constructor takes the program folder, a clock and the regional settings.
    EventLog blocked(notAFolder, [this] { return clock; }, &fs);
    blocked.Rotate();
    EXPECT_NO_THROW(blocked.Write(QStringLiteral("lost")));
    EXPECT_TRUE(blocked.LastError().contains(blocked.LogPath())) << qPrintable(blocked.LastError());
    try {
        // Unlike Write, Clear throws, with an EInOutError that names the log path.
        blocked.Clear();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(blocked.LogPath())) << qPrintable(e.message());
    }
    // ProgramFolderProblem returns text for an unusable folder and empty text for a usable one.
    // The hidden-file check afterwards shows that its probe leaves no file behind.
    EXPECT_FALSE(ProgramFolderProblem(notAFolder).isEmpty());
    EXPECT_TRUE(ProgramFolderProblem(dir.progDir()).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".stavora*")}, QDir::Files | QDir::Hidden), QStringList())
        << "the check leaves nothing behind";
}

// The log stays open between entries, but an entry always goes to the file
// the log's name names at that moment: after another copy of the program
// rotated the logs, after Clear Log, and not at all once the log is gone.
TEST_F(EventLogTest, EachEntryGoesToTheFileTheLogNamesNow)
{
    log.Write(QStringLiteral("before the second copy started"));
    EventLog secondCopy(dir.progDir(), [this] { return clock; }, &fs);
    // A second log object rotates the files while the first still has the log open. The next entry
    // must go to the new main file, and generation 1 must hold only the earlier line.
    secondCopy.Rotate();
    log.Write(QStringLiteral("after it rotated"));
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("after it rotated")});
    EXPECT_EQ(fileBytes(log.GenerationPath(1)).count('\n'), 1);

    log.Clear();
    log.Write(QStringLiteral("after clearing"));
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("after clearing")});
    // After Clear, a write at a stale offset would leave zero bytes before the new line.
    EXPECT_FALSE(fileBytes(log.LogPath()).startsWith('\0')) << "appended at the end of the emptied file";

    QStringList notices;
    log.setFailureNotice([&](const QString& text) { notices << text; });
    ASSERT_TRUE(QFile::remove(log.LogPath()));
    log.Write(QStringLiteral("lost"));
    // With the open log deleted, the write neither recreates the file nor throws. It gives one
    // notice ending in "File not found", and Rotate makes the log usable again.
    EXPECT_FALSE(QFile::exists(log.LogPath())) << "the log is never made by writing to it";
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(log.LastError().endsWith(QStringLiteral("File not found"))) << qPrintable(log.LastError());
    log.Rotate();
    log.Write(QStringLiteral("kept"));
    EXPECT_TRUE(log.LastError().isEmpty());
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("kept")});
}

TEST_F(EventLogTest, AutologIsKeptInTheLoggingSectionAndLoggingGoesOn)
{
    EXPECT_TRUE(log.ReadAutolog());
    // The flag is stored as "0" under the Logging section's Autolog key in the local settings
    // file; it does not stop Write from logging.
    log.WriteAutolog(false);
    EXPECT_FALSE(log.ReadAutolog());
    EXPECT_EQ(localIni().ReadString(QStringLiteral("Logging"), QStringLiteral("Autolog"), {}), QStringLiteral("0"));
    log.Write(QStringLiteral("still logged"));
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("still logged")});
}

TEST_F(EventLogTest, PassPhraseComesFromTheSettingsFile)
{
    // A [Security] PassPhrase in the settings file in the program folder replaces the default
    // phrase for the log made after it.
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Security]\r\nPassPhrase=another phrase\r\n");
    EventLog other(dir.progDir(), [this] { return clock; }, &fs);
    other.Write(QStringLiteral("secret"));
    const QString line = QString::fromLatin1(fileBytes(other.LogPath()).trimmed());
    EXPECT_EQ(DecryptText(line, QStringLiteral("another phrase")), QStringLiteral("15/06/2024 14:05:09 - secret"));
    EXPECT_NE(DecryptText(line, QString::fromLatin1(DefaultPassPhrase)), QStringLiteral("15/06/2024 14:05:09 - secret"));
}

} // namespace

namespace {

// A full disk loses the entry and says so; no half line is left to spoil
// the next one.
TEST_F(EventLogTest, AFullDiskLosesTheEntryWholeAndSaysSo)
{
    SmallDisk disk(64);
    // An empty problem text means the small disk could be made; otherwise the test stops and shows
    // why.
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    EventLog log(disk.path() + QLatin1Char('/'));
    log.Clear();
    log.Write(QStringLiteral("before"));
    const QByteArray before = fileBytes(log.LogPath());
    disk.fill();
    // The failed entry sets LastError. Once the filler is removed, the file is byte-for-byte what
    // it was, and the next write gives exactly two readable lines, so no partial line was left.
    log.Write(QString(10000, QLatin1Char('x'))); // past the last block's room
    EXPECT_FALSE(log.LastError().isEmpty());
    disk.removeFiller();
    EXPECT_EQ(fileBytes(log.LogPath()), before);
    log.Write(QStringLiteral("after"));
    EXPECT_EQ(log.ReadLines().size(), 2);
}

} // namespace
