// Bad input at start: no bridge, a garbage command line, a list of open
// documents naming missing, unreadable and non-label files, and a program
// folder the user cannot write. The program says what it must and works.
#include "desktop.h"
#include "required_environment.h"
#include "desktop_suite.h"

#include "platform/registry/registry.h"
#include "qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Registry key holding the program's list of open documents as values Label1, Label2 and so on.
constexpr char OpenLabels[] = "Software\\Tarnell\\Stavora\\Openlabels";

class StavoraBadInput : public ProgramDesktopTest {};


// Activating first makes alt+f then x reach the main window's File menu and its Exit entry.
void closeWith(const Desktop& desktop, const QString& main)
{
    desktop.activate(main);
    desktop.keys({QStringLiteral("alt+f"), QStringLiteral("x")});
}

} // namespace

TEST_F(StavoraBadInput, NoBridgeAndBadDocumentsStillGiveAWorkingWindow)
{
    // Without a registered class, looking up the bridge fails and the program must say so at
    // start.
    StavoraFolder folder; // no bridge registered
    const QString unreadable = folder.dir.writeFile(QStringLiteral("locked.lbl"), "object MDILabel: TMDILabel\nend\n");
    {
        // The Registry object ends with this block, before the program is started.
        Registry r(folder.registryFile());
        // true creates the key when it is missing.
        ASSERT_TRUE(r.OpenKey(QLatin1String(OpenLabels), true));
        // The list holds, in order, a missing file, a text file, a damaged label, the good Sample
        // and locked.lbl; the checks below expect loading to stop at the damaged Label3.
        r.WriteString(QStringLiteral("Label1"), folder.dir.filePath(QStringLiteral("missing.lbl")));
        r.WriteString(QStringLiteral("Label2"), folder.dir.writeFile(QStringLiteral("notes.txt"), "text"));
        r.WriteString(QStringLiteral("Label3"), folder.dir.writeFile(QStringLiteral("garbage.lbl"), "\x01\x02 not a label"));
        r.WriteString(QStringLiteral("Label4"), folder.dir.filePath(QStringLiteral("Sample.lbl")));
        r.WriteString(QStringLiteral("Label5"), unreadable);
    }
    // A command line of an unknown option and a word made of a control character and wildcard
    // characters.
    StavoraProcess program(*desktop, folder, {QStringLiteral("--garbage"), QStringLiteral("\x7f?*")});

    // The class is not registered: the box comes before the main window.
    const QString box = desktop->waitWindow(QStringLiteral("^(Stavora|stavora)$"), 100);
    ASSERT_FALSE(box.isEmpty()) << program.output().toStdString();
    // Waiting for the splash to go lets the shot show the box on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Stavora is starting$")); }, 30000));
    desktop->shot(box, QStringLiteral("no-bridge-error"));
    desktop->activate(box);
    desktop->keys({QStringLiteral("Return")});

    // A damaged label in the list is an error that reaches the handler; the
    // rest of the list is left, as an error while reopening leaves it.
    QString main;
    // Each round looks 2 s for the main window; until it appears, every "Stavora" box at least 100
    // wide is confirmed with Return, whatever number of errors the list raises, for up to 120 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"), 100, 2000);
            if (!main.isEmpty())
                return true;
            for (const QString& w : desktop->waitWindows(QStringLiteral("^Stavora$"), 2000)) {
                if (desktop->geometry(w).width() >= 100) {
                    desktop->activate(w);
                    desktop->keys({QStringLiteral("Return")});
                }
            }
            return false;
        },
        120000))
        << program.output().toStdString();
    // Log lines may come later than the window, so the line about the failed initialisation is
    // awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.log().contains(QStringLiteral("DTUI initialisation failed")); },
                                60000));
    desktop->shot(main, QStringLiteral("main-window-without-bridge"));
    const QStringList log = folder.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Loading labels")));
    // The text file must never be opened as a label.
    EXPECT_FALSE(log.contains(QStringLiteral("Creating ") + folder.dir.filePath(QStringLiteral("notes.txt"))));
    // The damaged label was reported with its reason, and the list stopped there.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith(QLatin1String("### ")); }))
        << log.join('\n').toStdString();
    // Sample.lbl comes after the damaged Label3, so it must not be opened either.
    EXPECT_FALSE(log.contains(QStringLiteral("Creating ") + folder.dir.filePath(QStringLiteral("Sample.lbl"))));
    Registry r(folder.registryFile());
    ASSERT_TRUE(r.OpenKey(QLatin1String(OpenLabels), false));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("Label1"))); // the missing file's value is gone

    // A normal exit with code 0 shows the program still works after all these errors.
    closeWith(*desktop, main);
    ASSERT_TRUE(program.waitForEnd()) << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
}

TEST_F(StavoraBadInput, AFolderTheUserCannotWriteIsSaidOnce)
{
    // Only root can switch to another user, and setpriv does the switch; without both the test
    // reports itself unavailable.
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        STAVORA_UNAVAILABLE() << "needs root to run the program as nobody";
    StavoraFolder folder;
    folder.registerDemoBridge();
    // Everyone may read and run, nobody but root may write.
    QFile::setPermissions(folder.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Files become 0644, and stavora 0755, so nobody can run the program but change no file.
    for (const QString& f : QDir(folder.dir.path()).entryList(QDir::Files))
        QFile::setPermissions(folder.dir.filePath(f),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                  | (f == QLatin1String("stavora") ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                                                   : QFile::Permissions()));
    // Taken before the run; the test expects no event log in the folder yet.
    const QString logBefore = QString::fromLatin1(QFile(folder.dir.filePath(QStringLiteral("Eventlog.ELG"))).exists() ? "yes" : "no");

    // Labels still print, into a folder the user may write.
    QTemporaryDir pdf;
    pdf.setAutoRemove(true);
    ASSERT_TRUE(pdf.isValid());
    // 0777, so the nobody user can write PDFs, its lock, its registry and its home here.
    QFile::setPermissions(pdf.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                          | QFile::ExeOther);
    QProcess program;
    QProcessEnvironment env = folder.environment(*desktop);
    // The folder's own pdf subfolder is not writable by nobody, so printing goes to the temporary
    // folder.
    env.insert(QStringLiteral("STAVORA_PDF_FOLDER"), pdf.path());
    // The user's own places (lock, registry, home) in a folder of this test's.
    env.insert(QStringLiteral("STAVORA_RUNTIME_DIR"), pdf.path());
    env.insert(QStringLiteral("STAVORA_REGISTRY"), pdf.filePath(QStringLiteral("nobody-registry.ini")));
    env.insert(QStringLiteral("HOME"), pdf.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv runs stavora as nobody:nogroup with no supplementary groups, opening Sample.lbl from
    // the command line.
    program.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"),
                                              folder.dir.filePath(QStringLiteral("stavora")),
                                              folder.dir.filePath(QStringLiteral("Sample.lbl"))});
    ASSERT_TRUE(program.waitForStarted(30000));

    // One box about the folder; the login dialog and the main window follow.
    QStringList boxes;
    QString main;
    // The loop ends once the main window is up and no Stavora or Login window is visible; each
    // round signs in at a Login window, records each new box once with a picture, and dismisses
    // every box with Escape.
    const bool settled = QTest::qWaitFor(
        [&] {
            main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"), 100, 2000);
            if (!main.isEmpty() && !desktop->isVisible(QStringLiteral("^(Stavora|Login)$")))
                return true;
            for (const QString& w : desktop->waitWindows(QStringLiteral("^(Stavora|Login)$"), 2000)) {
                if (desktop->geometry(w).width() < 100)
                    continue;
                const QString name = desktop->xdo({QStringLiteral("getwindowname"), w});
                desktop->activate(w);
                if (name == QLatin1String("Login")) {
                    // Signed in without keeping the details: nothing to write.
                    desktop->keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
                    desktop->xdo({QStringLiteral("type"), QStringLiteral("demo")});
                    desktop->keys({QStringLiteral("Tab")});
                    desktop->xdo({QStringLiteral("type"), QStringLiteral("secret")});
                    desktop->keys({QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});
                    // A Login window is not counted as a box.
                    continue;
                }
                // Boxes are told apart by window id: one box seen over several rounds counts once,
                // while a box shown again with a new id counts again and makes the total exceed 1.
                if (!boxes.contains(w)) {
                    boxes << w;
                    // The first box is saved as folder-not-writable, later ones as
                    // folder-not-writable-2, -3 and so on.
                    desktop->shot(w, boxes.size() == 1 ? QStringLiteral("folder-not-writable")
                                                       : QStringLiteral("folder-not-writable-%1").arg(boxes.size()));
                }
                desktop->keys({QStringLiteral("Escape")});
            }
            return false;
        },
        120000);
    ASSERT_TRUE(settled && !main.isEmpty()) << program.readAll().constData();
    EXPECT_EQ(boxes.size(), 1) << "the folder must be reported once";
    // Compares the text "yes" or "no" taken before the run.
    EXPECT_EQ(logBefore, QStringLiteral("no"));

    // File, Print: the label prints with the patient although nothing can be logged.
    desktop->activate(main);
    // alt+f then p is File, Print for the label opened from the command line.
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("p")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(pdf.path()).entryList({QStringLiteral("*.pdf")}).isEmpty(); },
                                60000))
        << program.readAll().constData();
    QProcess text;
    // The first PDF in the temporary folder is converted to text on standard output for the
    // patient check.
    text.start(QStringLiteral("pdftotext"),
               {QDir(pdf.path()).filePath(QDir(pdf.path()).entryList({QStringLiteral("*.pdf")}).first()),
                QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Name: Smith, Jane"));
    // Printing must add no box: still exactly one counted and no Stavora window visible.
    EXPECT_TRUE(boxes.size() == 1 && !desktop->isVisible(QStringLiteral("^Stavora$")))
        << "printing brought up another box";
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    // The program must end by itself after File, Exit, with code 0.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().constData();
}
