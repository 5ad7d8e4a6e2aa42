// What a practice sets up and meets in its first hour: the demonstration's
// login in front, a label size chosen in Printer 1 that the printed page
// keeps, the print-time choices over the main window, a Save As that cannot
// be written and a file that is no label, neither of which reaches the lists.
#include "desktop.h"
#include "desktop_suite.h"

#include "platform/ini.h"
#include "platform/registry/registry.h"
#include "qstring_printer.h"
#include "required_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr char OpenLabels[] = "Software\\Tarnell\\Stavora\\Openlabels";
constexpr char Recent[] = "Software\\Tarnell\\Stavora\\MRU";

class StavoraPractice : public ProgramDesktopTest {};

// The page of a PDF file in points, as pdfinfo reads it.
QSizeF pdfPageSize(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(60000);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString activeWindow(const Desktop& desktop)
{
    return desktop.xdo({QStringLiteral("getactivewindow")}).trimmed();
}

bool logHas(const StavoraFolder& folder, const QString& part)
{
    const QStringList log = folder.log();
    return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(part); });
}

// The values of a registry key's entries.
QStringList registryValues(const StavoraFolder& folder, const char* key)
{
    Registry r(folder.registryFile());
    QStringList values;
    if (!r.OpenKey(QLatin1String(key), false))
        return values;
    for (const QString& name : r.ValueNames())
        values << r.ReadString(name);
    return values;
}

// Answers the one message box of an error, after a picture of it.
void dismissBox(const Desktop& desktop, const QString& shot)
{
    const QString box = desktop.waitWindow(QStringLiteral("^Stavora$"), 100, 30000);
    ASSERT_FALSE(box.isEmpty()) << "no message";
    desktop.shot(box, shot);
    desktop.activate(box);
    desktop.keys({QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.isVisible(QStringLiteral("^Stavora$")); }, 30000));
}

// Types a file name into a file dialog and confirms it. The name box's
// completion list may pop up late and take a Return: it is pressed again
// while the dialog stays and no message has come.
void enterFileName(const Desktop& desktop, const QString& dialog, const QString& fileName)
{
    desktop.activate(dialog);
    desktop.keys({QStringLiteral("ctrl+a")});
    desktop.xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), fileName});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (desktop.isVisible(QStringLiteral("^Stavora$")))
                return true;
            const QStringList shown = desktop.waitWindows(QStringLiteral("^(Save As|Open)$"), 500);
            if (!shown.contains(dialog))
                return true;
            // A click on the title bar closes the name box's completion
            // list, which would otherwise take the Return as its choice.
            const QRect r = desktop.geometry(dialog);
            desktop.xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(r.center().x()),
                         QString::number(r.top() - 8)});
            desktop.xdo({QStringLiteral("click"), QStringLiteral("1")});
            desktop.activate(dialog);
            desktop.keys({QStringLiteral("Return")});
            return false;
        },
        30000))
        << "the file dialog stayed";
    if (desktop.isVisible(QStringLiteral("^(Save As|Open)$")))
        desktop.shot(dialog, QStringLiteral("file-dialog-stayed"));
}

// The distance between the centres of two windows.
int centreDistance(const QRect& a, const QRect& b)
{
    return (a.center() - b.center()).manhattanLength();
}

} // namespace

TEST_F(StavoraPractice, LabelSizeDialogPlacesAndFailedSavesAndOpens)
{
    StavoraFolder folder;
    folder.registerDemoBridge();
    IniFile(folder.dir.filePath(QStringLiteral("Stavora.ini")))
        .WriteString(QStringLiteral("Promptvar1"), QStringLiteral("PVAR0"), QStringLiteral("Room 1"));
    IniFile(folder.dir.filePath(QStringLiteral("Stavora.ini")))
        .WriteString(QStringLiteral("Promptvar1"), QStringLiteral("PVAR1"), QStringLiteral("Room 2"));
    // The first is small enough for the 62 by 29 mm label set up below (the
    // sample's PDF417 would not fit on it, and that print would fail).
    const QStringList labels{folder.dir.copyFixture(QStringLiteral("print/patient.lbl")),
                             folder.dir.copyFixture(QStringLiteral("print/prompt.lbl")),
                             folder.dir.copyFixture(QStringLiteral("print/appt1.lbl"))};
    {
        Registry r(folder.registryFile());
        ASSERT_TRUE(r.OpenKey(QLatin1String(OpenLabels), true));
        for (int i = 0; i < labels.size(); ++i)
            r.WriteString(QStringLiteral("Label%1").arg(i + 1), labels[i]);
    }
    StavoraProcess program(*desktop, folder, {});

    // The demonstration's first screen: the login, in front, saying any name will do.
    const QString login = desktop->waitWindow(QStringLiteral("^Login$"));
    ASSERT_FALSE(login.isEmpty()) << program.output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Stavora is starting$")); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow(*desktop) == login; }, 10000))
        << "the login window is not in front";
    desktop->shot(login, QStringLiteral("demonstration-login"));
    typeDemoLogin(*desktop);
    const QString main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(main.isEmpty()) << program.output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(folder, QStringLiteral("Creating ") + labels.last()); }, 60000));
    desktop->shot(main, QStringLiteral("practice-main-window"));

    // File, Printer Setup, Printer 1: from the menu's first item up past
    // Exit, Options, Login details and Resize labels (no prompt value yet,
    // so Clear Prompt Variables is off and skipped).
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                   QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Return")});
    const QString setup = desktop->waitWindow(QStringLiteral("^Print Setup$"), 100, 30000);
    ASSERT_FALSE(setup.isEmpty()) << "Printer 1 did not open its set-up";
    // A custom 62 by 29 mm label: the last size, then its width and height.
    desktop->activate(setup);
    desktop->keys({QStringLiteral("alt+z"), QStringLiteral("End"), QStringLiteral("alt+w"), QStringLiteral("ctrl+a")});
    desktop->xdo({QStringLiteral("type"), QStringLiteral("62")});
    desktop->keys({QStringLiteral("alt+h"), QStringLiteral("ctrl+a")});
    desktop->xdo({QStringLiteral("type"), QStringLiteral("29")});
    desktop->shot(setup, QStringLiteral("printer-setup-62x29"));
    desktop->keys({QStringLiteral("Return")});
    const QString name = desktop->waitWindow(QStringLiteral("^Printer Name$"), 100, 30000);
    ASSERT_FALSE(name.isEmpty());
    desktop->activate(name);
    desktop->keys({QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Printer Name$")); }, 30000));

    // The patient label prints on that page: 62 by 29 mm is 175.7 by 82.2 points.
    printFromTray(*desktop, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.pdfFiles().size() == 1; }, 60000))
        << folder.log().join('\n').toStdString();
    const QSizeF page = pdfPageSize(folder.pdfFiles().first());
    EXPECT_NEAR(page.width(), 62 / 25.4 * 72, 1.0) << page.width();
    EXPECT_NEAR(page.height(), 29 / 25.4 * 72, 1.0) << page.height();

    // The prompt's and the appointments' choices open over the main window.
    const QRect mainFrame = desktop->geometry(main);
    printFromTray(*desktop, 1);
    const QString prompt = desktop->waitWindow(QStringLiteral("^Select Prompt value$"), 100, 30000);
    ASSERT_FALSE(prompt.isEmpty()) << folder.log().join('\n').toStdString();
    desktop->shot(prompt, QStringLiteral("select-prompt-value-over-main"));
    EXPECT_LE(centreDistance(desktop->geometry(prompt), mainFrame), 60)
        << "prompt at " << desktop->geometry(prompt).center().x() << "," << desktop->geometry(prompt).center().y();
    desktop->activate(prompt);
    desktop->keys({QStringLiteral("Down"), QStringLiteral("Return")}); // the first value
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Select Prompt value$")); }, 30000));

    printFromTray(*desktop, 2);
    const QString appointments = desktop->waitWindow(QStringLiteral("^Appointments for "), 100, 30000);
    ASSERT_FALSE(appointments.isEmpty()) << folder.log().join('\n').toStdString();
    desktop->shot(appointments, QStringLiteral("multiple-appointments-over-main"));
    EXPECT_LE(centreDistance(desktop->geometry(appointments), mainFrame), 60);
    desktop->activate(appointments);
    desktop->keys({QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Appointments for ")); }, 30000));

    // Save As where nothing can be created (a folder that is not there; the
    // test runs as root, for whom any folder there is can be written): the
    // error, and nothing renamed.
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("a")});
    const QString saveAs = desktop->waitWindow(QStringLiteral("^Save As$"), 100, 30000);
    ASSERT_FALSE(saveAs.isEmpty());
    const QString nowhere = folder.dir.filePath(QStringLiteral("no-folder/x.lbl"));
    enterFileName(*desktop, saveAs, QStringLiteral("no-folder/x.lbl")); // the dialog starts in the label folder
    dismissBox(*desktop, QStringLiteral("save-as-failed"));
    EXPECT_TRUE(logHas(folder, QStringLiteral("Cannot create file \"") + nowhere)) << folder.log().join('\n').toStdString();
    desktop->shot(main, QStringLiteral("main-window-after-failed-save-as"));

    // A file that is no label: the message names it in plain words.
    const QString notes = folder.dir.writeFile(QStringLiteral("notes.lbl"), "Dear Dr Jones,\r\n");
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("o")});
    const QString open = desktop->waitWindow(QStringLiteral("^Open$"), 100, 30000);
    ASSERT_FALSE(open.isEmpty());
    enterFileName(*desktop, open, QStringLiteral("notes.lbl"));
    dismissBox(*desktop, QStringLiteral("open-not-a-label"));
    EXPECT_TRUE(logHas(folder, QStringLiteral("notes.lbl is not a Stavora label (line 1: ")))
        << folder.log().join('\n').toStdString();

    // File, Exit: the lists hold the three labels as they were, and neither
    // the failed name nor the failed file.
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A label the new size touched asks before it closes: No.
            for (const QString& w : desktop->waitWindows(QStringLiteral("^Stavora$"), 500)) {
                desktop->activate(w);
                desktop->keys({QStringLiteral("n")});
            }
            return !program.running();
        },
        60000))
        << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
    EXPECT_EQ(registryValues(folder, OpenLabels), labels);
    const QStringList recent = registryValues(folder, Recent);
    EXPECT_FALSE(recent.contains(nowhere)) << recent.join('\n').toStdString();
    EXPECT_FALSE(recent.contains(notes)) << recent.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}
