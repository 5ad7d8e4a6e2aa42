// The event-log viewer: rotation at its making, what it shows, Clear Log,
// Print onto the built-in PDF printer (read back with pdftotext), and Send
// Log through a recording stand-in for xdg-email.
#include "appcore_fixture.h"

#include "app/core/errors.h"
#include "app/eventlogview/viewlog.h"
#include "lib1/cipher.h"
#include "platform/ini.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Collects each error box as "caption: message" so a test can require that none was shown, or
// exactly one; plain and top-most messages are dropped.
class NoMessages : public MessageUi {
public:
    void ShowErrorBox(const QString& caption, const QString& message) override { errors << caption + ": " + message; }
    void ShowMessage(const QString&) override {}
    void ShowTopMostMessage(const QString&) override {}
    QStringList errors;
};

class ViewerTest : public AppCoreTest {
protected:
    // The printer's only device is the PDF printer, which writes into pdfDir, so each print leaves
    // a file the tests can read back.
    ViewerTest()
    {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdfDir.path()));
        printer = std::make_unique<Printer>(std::move(devices));
    }

    // Every yes/no question the viewer asks is noted in questions and answered with answer; the
    // second hook gives the viewer the test's printer.
    std::unique_ptr<TViewlog> makeViewer(bool answer = true)
    {
        return std::make_unique<TViewlog>(log, errors,
                                          TViewlog::Hooks{[this, answer](const QString& q) {
                                                              questions << q;
                                                              return answer;
                                                          },
                                                          [this]() -> Printer& { return *printer; }});
    }

    // shown is declared before errors, which keeps a pointer to it, so the reporter is destroyed
    // first and never points at a destroyed object.
    QTemporaryDir pdfDir;
    std::unique_ptr<Printer> printer;
    NoMessages shown;
    ErrorReporter errors{&log, &shown};
    QStringList questions;
};

TEST_F(ViewerTest, ShowsEachEntryOnceAndAfterClearOnlyTheNewOnes)
{
    log.Write(QStringLiteral("first"));
    auto v = makeViewer(); // rotates: "first" becomes generation 1
    EXPECT_TRUE(v->shownLines().isEmpty());
    log.Write(QStringLiteral("one"));
    log.Write(QString());
    // A line that does not decipher shows empty.
    QFile f(log.LogPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The raw line goes in between two enciphered entries, ended with CRLF like the others.
    f.write("not-a-cipher-text\r\n");
    f.close();
    log.Write(QStringLiteral("two"));

    // The empty message still gets its date and time prefix, while the line that fails to decipher
    // is a bare empty string; every entry carries the fixture clock's one fixed time.
    const QStringList expected{"15/06/2024 14:05:09 - one", "15/06/2024 14:05:09 - ", "",
                               "15/06/2024 14:05:09 - two"};
    v->show();
    EXPECT_EQ(v->shownLines(), expected);
    // accept closes the viewer and show loads it again; the second load must replace what the
    // first loaded, not add to it.
    v->accept();
    v->show();
    EXPECT_EQ(v->shownLines(), expected) << "opened twice, each entry once";
    // The entry written before the viewer was made has gone to generation 1 and is not shown.
    EXPECT_TRUE(QFile::exists(log.GenerationPath(1)));

    // Clear Log empties both the memo and the current log file.
    QTest::mouseClick(v->btnClearLog, Qt::LeftButton);
    EXPECT_TRUE(v->shownLines().isEmpty());
    EXPECT_TRUE(log.ReadLines().isEmpty());
    log.Write(QStringLiteral("three"));
    v->accept();
    v->show();
    EXPECT_EQ(v->shownLines(), QStringList{"15/06/2024 14:05:09 - three"});
    EXPECT_TRUE(shown.errors.isEmpty());
}

// The log written entry by entry through its open file, under the default
// pass phrase and a configured one in turn, is byte for byte what OpenSSL's
// Blowfish makes of the entries (tests/fixtures/eventlog/make_golden.py), and
// the viewer shows the plain entries.
TEST_F(ViewerTest, LogWrittenInTurnUnderTwoPhrasesMatchesTheGoldenFilesAndShowsInTheViewer)
{
    // The entries include an empty one, one with a trailing space, characters outside ASCII and a
    // long path.
    const QStringList messages{"Program opened", "", "OK", "Printing Label", "12345678", "Getting printer metrics ",
                               "Großbritannien – ünïcode",
                               "Printing /tmp/a label with a long name/repeat prescription.lbl"};
    TempProgDir otherDir;
    // Only the second program folder configures a pass phrase, so log uses the default one and
    // other uses its own.
    IniFile(otherDir.filePath(QStringLiteral("Stavora.ini")))
        .WriteString(QStringLiteral("Security"), QStringLiteral("PassPhrase"), QStringLiteral("Tarnell test phrase"));
    // Using the fixture's clock and fs gives both logs the same timestamps, which the golden files
    // depend on.
    EventLog other(otherDir.progDir(), [this] { return clock; }, &fs);
    auto v = makeViewer();
    // other has no viewer, so it is rotated here; log was rotated when the viewer was made on the
    // line above.
    other.Rotate();
    // Alternating, so each entry is enciphered right after one under the other phrase.
    for (const QString& m : messages) {
        log.Write(m);
        other.Write(m);
    }
    ASSERT_TRUE(log.LastError().isEmpty() && other.LastError().isEmpty());

    // A missing file reads as "<missing>", so the comparison fails on a visible value instead of
    // matching two empty arrays.
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QString fixtures = TempProgDir::fixturesDir() + QStringLiteral("/eventlog/");
    EXPECT_EQ(bytes(log.LogPath()), bytes(fixtures + QStringLiteral("golden-default.ELG")));
    EXPECT_EQ(bytes(other.LogPath()), bytes(fixtures + QStringLiteral("golden-own-phrase.ELG")));

    QStringList plain;
    for (const QString& m : messages)
        plain << QStringLiteral("15/06/2024 14:05:09 - ") + m;
    v->show();
    EXPECT_EQ(v->shownLines(), plain);
    // other's lines are read back under its own pass phrase and give the same plain entries.
    EXPECT_EQ(other.ReadLines(), plain);
}

TEST_F(ViewerTest, ShowsAHundredThousandLines)
{
    auto v = makeViewer();
    {
        QFile f(log.LogPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The line is enciphered under the phrase "x"; even if it does not decipher under the
        // log's phrase, each line still makes one block in the memo, so only the count is checked.
        const QByteArray line = EncryptText(QStringLiteral("15/06/2024 14:05:09 - entry"), QStringLiteral("x")).toLatin1();
        for (int i = 0; i < 100000; ++i)
            f.write(line + "\r\n");
    }
    v->show();
    EXPECT_EQ(v->LogMemo->document()->blockCount(), 100000);
}

TEST_F(ViewerTest, AutoLoggingIsReadAtTheStartAndWrittenAtClose)
{
    // The setting is written before the viewer is made, because the viewer reads it once, at its
    // making.
    log.WriteAutolog(false);
    auto v = makeViewer();
    EXPECT_FALSE(v->cbAutolog->isChecked());
    // The box is hidden but still holds the value that Close writes back.
    EXPECT_TRUE(v->cbAutolog->isHidden());
    v->cbAutolog->setChecked(true);
    v->show();
    QTest::mouseClick(v->btnClose, Qt::LeftButton);
    EXPECT_TRUE(log.ReadAutolog());
    log.Write(QStringLiteral("logged whatever it says"));
}

TEST_F(ViewerTest, PrintSendsTheMemosLinesToThePrinter)
{
    auto v = makeViewer();
    log.Write(QStringLiteral("Printed label A"));
    log.Write(QStringLiteral("Printed label B"));
    v->show();
    QTest::mouseClick(v->btnPrint, Qt::LeftButton);
    ASSERT_TRUE(shown.errors.isEmpty()) << qPrintable(shown.errors.join('\n'));
    const QString pdf = printer->LastDocumentFile();
    ASSERT_FALSE(pdf.isEmpty());
    // pdftotext writes the text to standard output ("-"); blank lines are dropped and each line is
    // trimmed, so only the words and their order on each line are compared.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    QStringList lines;
    for (const QString& l : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    EXPECT_EQ(lines, v->shownLines());
}

TEST_F(ViewerTest, PrintRunsLongLinesOnBelowOnANarrowLabel)
{
    PrinterSettings narrow = printer->Settings();
    // A page 100 mm wide and 50 mm high forces the long entry to wrap.
    narrow.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
    printer->SetSettings(narrow);
    auto v = makeViewer();
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word%1").arg(i);
    words << QString(120, QLatin1Char('x')); // a word wider than the page
    log.Write(words.join(QLatin1Char(' ')));
    v->show();
    QTest::mouseClick(v->btnPrint, Qt::LeftButton);
    ASSERT_TRUE(shown.errors.isEmpty()) << qPrintable(shown.errors.join('\n'));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {printer->LastDocumentFile(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QStringList lines;
    for (const QString& l : printed.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    EXPECT_GT(lines.size(), 3) << "the entry runs on over several lines";
    // Every character is there, in order.
    QString joined = lines.join(QString());
    // Spaces are removed on both sides, since wrapping can break at a space or inside the
    // 120-character word.
    joined.remove(QLatin1Char(' '));
    QString expected = v->shownLines().join(QString());
    expected.remove(QLatin1Char(' '));
    EXPECT_EQ(joined, expected);
}

class SendLogTest : public ViewerTest {
protected:
    void SetUp() override
    {
        // The script is written into bin, so bin must exist before anything else runs.
        ASSERT_TRUE(bin.isValid());
        // xdg-email stand-in: records its arguments, one per line.
        const QString script = bin.filePath(QStringLiteral("xdg-email"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to xdg-email.args beside itself, then
        // exits with XDG_EMAIL_EXIT, or 0 when that is unset.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit ${XDG_EMAIL_EXIT:-0}\n");
        f.close();
        // The owner's execute bit lets the shell run the script when it finds it on PATH.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // bin goes first on PATH, so this script is found before any other xdg-email.
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    }
    void TearDown() override
    {
        // PATH is restored and the exit code cleared, so no later test inherits either.
        qputenv("PATH", oldPath);
        qunsetenv("XDG_EMAIL_EXIT");
    }

    // The arguments the mail program was started with, once it has run.
    QStringList sent()
    {
        // Waits up to 10 seconds for the script's output, then lets pending events run once before
        // the file is read.
        const QString file = bin.filePath(QStringLiteral("xdg-email.args"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
        QTest::qWait(0);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The final newline leaves an empty last element, which is dropped; the file is then
        // removed so the next send starts with none.
        args.removeLast();
        f.remove();
        return args;
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

TEST_F(SendLogTest, OpensTheMailProgramWithTheLogAndTheSettings)
{
    localIni().WriteString(QStringLiteral("Defaults"), QStringLiteral("FontName"), QStringLiteral("Arial"));
    auto v = makeViewer();
    log.Write(QStringLiteral("something to send"));
    v->show();
    QTest::mouseClick(v->btnSendLog, Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{TViewlog::SendQuestion});
    const QStringList args = sent();
    ASSERT_GE(args.size(), 4);
    // indexOf returns a size type, so it is cast to int for the comparisons that follow.
    const int subject = int(args.indexOf(QStringLiteral("--subject")));
    ASSERT_GE(subject, 0);
    EXPECT_TRUE(args.value(subject + 1).startsWith(QStringLiteral("Stavora Event Log sent "))) << qPrintable(args.value(subject + 1));
    QStringList attached;
    // Collects each value that follows "--attach", keeping their order.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--attach"))
            attached << args[i + 1];
    // The log comes first, then Stavora.ini from the program folder.
    EXPECT_EQ(attached, (QStringList{log.LogPath(), dir.filePath(QStringLiteral("Stavora.ini"))}));
    for (const QString& mailbox : TViewlog::SupportMailboxes)
        EXPECT_TRUE(args.contains(mailbox)) << qPrintable(mailbox);
    EXPECT_TRUE(shown.errors.isEmpty());
}

TEST_F(SendLogTest, WithoutALogTheSettingsGoAlone)
{
    localIni().WriteString(QStringLiteral("Defaults"), QStringLiteral("FontName"), QStringLiteral("Arial"));
    auto v = makeViewer();
    // The log file is removed after the viewer is made, so it is absent when Send Log runs.
    QFile::remove(log.LogPath());
    QTest::mouseClick(v->btnSendLog, Qt::LeftButton);
    QStringList attached;
    const QStringList args = sent();
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--attach"))
            attached << args[i + 1];
    EXPECT_EQ(attached, QStringList{dir.filePath(QStringLiteral("Stavora.ini"))});
}

TEST_F(SendLogTest, NoMeansNothingAndAFailingMailProgramIsReported)
{
    auto no = makeViewer(false);
    QTest::mouseClick(no->btnSendLog, Qt::LeftButton);
    // Answering no must not start the mail program; the wait is 300 ms for a file that should
    // never appear.
    EXPECT_FALSE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath(QStringLiteral("xdg-email.args"))); }, 300));

    // The script now exits with status 3, which must give exactly one error box naming the mail
    // program.
    qputenv("XDG_EMAIL_EXIT", "3");
    auto v = makeViewer();
    QTest::mouseClick(v->btnSendLog, Qt::LeftButton);
    // The error comes only once the process has finished, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.errors.isEmpty(); }, 10000));
    ASSERT_EQ(shown.errors.size(), 1);
    EXPECT_TRUE(shown.errors[0].contains(QStringLiteral("mail program"))) << qPrintable(shown.errors[0]);
}

} // namespace
