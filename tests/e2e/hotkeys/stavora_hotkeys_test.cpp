// The real program: Stavora starts minimised in a program folder with the
// demonstration bridge and the PDF printer; after the login a plain window
// of another program takes the focus, and xdotool presses the hot keys.
#include "desktop_suite.h"
#include "hotkey_session.h"
#include "print_road.h"

#include "app/core/eventlog.h"
#include "platform/desktop/hotkey_service.h"
#include "emulator/exchange/exchange_file.h"
#include "platform/keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class StavoraHotkeys : public DesktopSuite<HotkeyDesktop> {
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
    }

    // Starts the program; true once it holds its hot keys.
    bool startStavora()
    {
        const QString copy = road.filePath(QStringLiteral("stavora"));
        if (!QFile::copy(qEnvironmentVariable("STAVORA_BIN_DIR") + QStringLiteral("/stavora"), copy))
            return false;
        QDir().mkpath(road.filePath(QStringLiteral("home")));
        QDir().mkpath(road.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(road.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = desktop->display().environment();
        env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), road.filePath(QStringLiteral("registry.ini")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("STAVORA_PRINTERS"), QStringLiteral("pdf"));
        env.insert(QStringLiteral("STAVORA_PDF_FOLDER"), road.pdfFolder());
        // The registry store, the lock and the socket of this run stay in its folder.
        env.insert(QStringLiteral("HOME"), road.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), road.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), road.filePath(QStringLiteral("runtime")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(road.filePath(QString()));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(copy, {});
        if (!program.waitForStarted(10000))
            return false;

        // The demonstration system asks for a login at start.
        const QString login = desktop->findWindow(QStringLiteral("Login"));
        if (login.isEmpty())
            return false;
        int code = -1;
        desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), login, QStringLiteral("type"),
                          QStringLiteral("demo")},
                         &code);
        desktop->xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("d"), QStringLiteral("e"),
                          QStringLiteral("m"), QStringLiteral("o"), QStringLiteral("Return")},
                         &code);
        // The table is read and the keys registered right after.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && program.state() == QProcess::Running) {
            if (logMessages().filter(QStringLiteral("Registered hotkey Ctrl+F12")).size() == 1)
                return true;
            waitMs(50);
        }
        return false;
    }

    // Presses the keys until a road starts for them (a press that comes
    // just before the keys are registered goes to the window in front,
    // which the log shows: no road began), then waits (bounded) for
    // `pdfCount` files.
    bool pressAndPrint(const QString& keys, const QString& keyText, int pdfCount)
    {
        const QString executing = QStringLiteral("Executing Hotkey ") + keyText;
        const qsizetype roads = logMessages().count(executing);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            press(keys);
            QElapsedTimer sincePress;
            sincePress.start();
            while (timer.elapsed() < 60000 && logMessages().count(executing) == roads && sincePress.elapsed() < 3000)
                waitMs(50);
            if (logMessages().count(executing) > roads)
                return pdfCount < 0 || waitForPdfs(pdfCount);
        }
        return false;
    }

    QStringList pdfs() const
    {
        QStringList files;
        for (const QString& name : QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << QDir(road.pdfFolder()).filePath(name);
        return files;
    }
    // Waits (bounded) until the folder holds `count` PDF files.
    bool waitForPdfs(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && pdfs().size() < count)
            waitMs(50);
        return pdfs().size() >= count;
    }
    // The event log's messages, without their time stamps.
    QStringList logMessages() const
    {
        QStringList messages;
        for (const QString& line : EventLog(road.filePath(QString()) + QLatin1Char('/')).ReadLines())
            messages << line.section(QStringLiteral(" - "), 1);
        return messages;
    }
    void press(const QString& keys)
    {
        int code = -1;
        desktop->xdotool(QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')), &code);
        EXPECT_EQ(code, 0) << qPrintable(keys);
    }

    // Waits (bounded) until the event log holds a message beginning so.
    bool waitForLog(const QString& start)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            for (const QString& message : logMessages())
                if (message.startsWith(start))
                    return true;
            waitMs(50);
        }
        return false;
    }
    // The whole screen into the build's screenshots folder.
    void screenshot(const QString& name)
    {
        const QString shot = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/window-shot");
        if (QFile::exists(shot))
            desktop->display().run(shot, {ScreenshotFolder() + QLatin1Char('/') + name, QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("1280"), QStringLiteral("1024")});
    }
    // Presses keys in the window of that title once it shows.
    bool keysIn(const QString& title, const QStringList& keys)
    {
        const QString window = desktop->findWindow(title);
        if (window.isEmpty())
            return false;
        int code = -1;
        desktop->xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                     QStringLiteral("key")}
                             + keys,
                         &code);
        return code == 0;
    }
    // The emulator opens another patient, as a user in the clinical system would.
    void openInEmulator(const ExchangePatient& patient, const QList<ExchangeAppointment>& appointments)
    {
        ExchangeFile::inFolder(road.filePath(QString())).writeOpenPatient(patient, QStringLiteral("clin01"), appointments);
    }

    PrintRoad road;
    QProcess program;
    OtherProgram other;
};


TEST_F(StavoraHotkeys, PrintsTheOpenPatientsLabelWithoutComingToTheFront)
{
    ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
    road.useDemoBridge({{QStringLiteral("07/03/2030"), QStringLiteral("09:30"), QStringLiteral("Dr One"), QStringLiteral("Main")},
                        {QStringLiteral("08/03/2030"), QStringLiteral("10:00"), QStringLiteral("Dr Two"), QStringLiteral("Main")}});
    const QString codes = road.label(QStringLiteral("codes.lbl"));
    const QString slip = road.label(QStringLiteral("appt1.lbl"));
    const QString apptJob = road.filePath(QStringLiteral("slips.lba"));
    const QString labelJob = road.filePath(QStringLiteral("codes.lbj"));
    for (const auto& [path, text] : {std::pair{apptJob, slip + QStringLiteral("    [1]\r\nNone\r\n")},
                                     std::pair{labelJob, codes + QStringLiteral("\r\nNone\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0"), QStringLiteral("closelabels=1"),
                      QStringLiteral("startminimised=1")},
                     QStringLiteral("[Hotkeys]\r\nCtrl+F10=%1\r\nCtrl+F11=%2\r\nCtrl+F12=%3\r\n").arg(codes, apptJob, labelJob));

    ASSERT_TRUE(startStavora()) << qPrintable(QString::fromUtf8(program.readAll()));
    ASSERT_TRUE(other.start(*desktop, QStringLiteral("Clinical System")));
    ASSERT_EQ(desktop->xdotool({QStringLiteral("getwindowfocus")}), other.windowId());

    // Ctrl+F10, then with Num Lock on; each time the patient's label.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F10"), QStringLiteral("Ctrl+F10"), 1))
        << qPrintable(logMessages().join('\n'));
    press(QStringLiteral("Num_Lock"));
    const bool second = pressAndPrint(QStringLiteral("ctrl+F10"), QStringLiteral("Ctrl+F10"), 2);
    press(QStringLiteral("Num_Lock"));
    ASSERT_TRUE(second) << qPrintable(logMessages().join('\n'));
    for (const QString& pdf : pdfs()) {
        EXPECT_TRUE(PdfText(pdf).contains(QLatin1String("Name: Smith, Jane"))) << qPrintable(PdfText(pdf));
        EXPECT_EQ(PdfBarcodes(pdf), (std::vector<std::string>{"943 476 5919", "Smith|Jane|943 476 5919"}));
    }
    EXPECT_EQ(desktop->xdotool({QStringLiteral("getwindowfocus")}), other.windowId()) << "Stavora stayed behind";
    // closelabels: the label's window was closed after each road, so the
    // second road opened it again.
    EXPECT_EQ(logMessages().count(QStringLiteral("Executing Hotkey Ctrl+F10")), 2);
    EXPECT_EQ(logMessages().count(QStringLiteral("Loading label")), 2);

    // The label job stays open after its road, the label it printed does not.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F12"), QStringLiteral("Ctrl+F12"), 3))
        << qPrintable(logMessages().join('\n'));
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F12"), QStringLiteral("Ctrl+F12"), 4))
        << qPrintable(logMessages().join('\n'));
    const QStringList log = logMessages();
    const qsizetype lastJob = log.lastIndexOf(QStringLiteral("Getting label ") + labelJob);
    ASSERT_GE(lastJob, 0);
    EXPECT_EQ(log.value(lastJob + 1), QStringLiteral("Label already open")) << "the job window stayed";
    EXPECT_EQ(log.mid(lastJob).filter(QStringLiteral("Loading label")).size(), 1) << "its label was opened again";

    // Ctrl+F11: the appointment job asks which appointments in a window
    // above the other program's; Enter takes both.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F11"), QStringLiteral("Ctrl+F11"), -1));
    const QString dialog = desktop->findWindow(QStringLiteral("Appointments for Mrs Jane Smith"));
    ASSERT_FALSE(dialog.isEmpty()) << qPrintable(logMessages().join('\n'));
    const QStringList stack = desktop->stackingWith(dialog);
    EXPECT_GT(stack.indexOf(dialog), stack.indexOf(other.windowId())) << qPrintable(stack.join(' '));
    const QString shot = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/window-shot");
    if (QFile::exists(shot))
        desktop->display().run(shot, {ScreenshotFolder() + QStringLiteral("/stavora-hotkey-multiapp.png"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1280"), QStringLiteral("1024")});
    int code = -1;
    desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog, QStringLiteral("key"),
                      QStringLiteral("Return")},
                     &code);
    ASSERT_TRUE(waitForPdfs(6)) << qPrintable(logMessages().join('\n'));
    const QStringList printed = pdfs();
    EXPECT_TRUE(PdfText(printed[4]).contains(QLatin1String("Slip: 07/03/2030 09:30 Dr One"))) << qPrintable(PdfText(printed[4]));
    EXPECT_TRUE(PdfText(printed[5]).contains(QLatin1String("Slip: 08/03/2030 10:00 Dr Two"))) << qPrintable(PdfText(printed[5]));
}

// A key whose file has gone: the road logs it and says so in a window that
// waits for nobody; the next key, pressed while that window is up, prints
// without anyone touching Stavora.
TEST_F(StavoraHotkeys, AMissingFilesMessageHoldsNoKeys)
{
    ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
    road.useDemoBridge({});
    const QString codes = road.label(QStringLiteral("codes.lbl"));
    const QString missing = road.filePath(QStringLiteral("gone.lbl"));
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0"), QStringLiteral("startminimised=1")},
                     QStringLiteral("[Hotkeys]\r\nCtrl+F9=%1\r\nCtrl+F10=%2\r\nCtrl+F12=%2\r\n").arg(missing, codes));
    ASSERT_TRUE(startStavora()) << qPrintable(QString::fromUtf8(program.readAll()));
    ASSERT_TRUE(other.start(*desktop, QStringLiteral("Clinical System")));

    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F9"), QStringLiteral("Ctrl+F9"), -1));
    const QString information = desktop->findWindow(QStringLiteral("Information"));
    ASSERT_FALSE(information.isEmpty()) << qPrintable(logMessages().join('\n'));
    const QString shot = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/window-shot");
    if (QFile::exists(shot))
        desktop->display().run(shot, {ScreenshotFolder() + QStringLiteral("/stavora-hotkey-missing-file.png"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1280"), QStringLiteral("1024")});
    EXPECT_TRUE(logMessages().contains(QStringLiteral("Error in hotkey")));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("Hotkey file not found ") + missing));
    // The other program keeps the keyboard; the message stays up.
    EXPECT_EQ(desktop->xdotool({QStringLiteral("getwindowfocus")}), other.windowId());

    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F10"), QStringLiteral("Ctrl+F10"), 1))
        << qPrintable(logMessages().join('\n'));
    EXPECT_TRUE(PdfText(pdfs().first()).contains(QLatin1String("Name: Smith, Jane")));
    int code = -1;
    desktop->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^Information$")},
                     &code);
    EXPECT_EQ(code, 0) << "the message is still up";
}

// The capture box of "Edit Hot Key" has the keyboard to itself: a
// combination another program holds reaches the box (which says so, as the
// dialog tests show), not that program.
TEST_F(StavoraHotkeys, TheCaptureBoxTakesACombinationAnotherProgramHolds)
{
    ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
    road.useDemoBridge({});
    const QString codes = road.label(QStringLiteral("codes.lbl"));
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0")},
                     QStringLiteral("[Hotkeys]\r\nCtrl+F12=%1\r\n").arg(codes));
    // Another program holds Ctrl+F9, and Ctrl+F8 to mark the order of events.
    auto holder = createX11HotKeyService(desktop->display().display().toLatin1());
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->RegisterHotKey(9, MOD_CONTROL, VK_F9));
    ASSERT_TRUE(holder->RegisterHotKey(8, MOD_CONTROL, VK_F8));
    QList<int> held;
    QObject::connect(holder.get(), &HotKeyService::hotKey, [&](int id) { held << id; });
    // Presses Ctrl+F8 until the holder has it: every key it got before is in by then.
    const auto mark = [&] {
        const qsizetype marks = held.count(8);
        QElapsedTimer timer;
        timer.start();
        while (held.count(8) == marks && timer.elapsed() < 30000) {
            press(QStringLiteral("ctrl+F8"));
            waitMs(100);
        }
        return held.count(8) > marks;
    };
    press(QStringLiteral("ctrl+F9"));
    ASSERT_TRUE(mark());
    ASSERT_EQ(held.count(9), 1) << "without the box the holder gets its key";

    ASSERT_TRUE(startStavora()) << qPrintable(QString::fromUtf8(program.readAll()));
    const QString main = desktop->findWindow(QStringLiteral("Stavora Designer"));
    ASSERT_FALSE(main.isEmpty());
    int code = -1;
    desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main, QStringLiteral("key"),
                      QStringLiteral("alt+e"), QStringLiteral("Return")},
                     &code);
    const QString table = desktop->findWindow(QStringLiteral("HotKey Shortcuts"));
    ASSERT_FALSE(table.isEmpty());
    desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), table, QStringLiteral("key"),
                      QStringLiteral("Insert")},
                     &code);
    const QString edit = desktop->findWindow(QStringLiteral("Edit Hot Key"));
    ASSERT_FALSE(edit.isEmpty());
    desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), edit}, &code);
    // The box has the focus: Ctrl+F9 goes to it, not to the holder.
    press(QStringLiteral("ctrl+F9"));
    const QString shot = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/window-shot");
    if (QFile::exists(shot))
        desktop->display().run(shot, {ScreenshotFolder() + QStringLiteral("/stavora-capture-held-key.png"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1280"), QStringLiteral("1024")});
    // The dialog closed, the keyboard is free again.
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(mark());
    EXPECT_EQ(held.count(9), 1) << "the holder took the key from the box";
    press(QStringLiteral("ctrl+F9"));
    ASSERT_TRUE(mark());
    EXPECT_EQ(held.count(9), 2) << "the holder has its key back";
}

QList<ExchangeAppointment> twoAppointments()
{
    return {{QStringLiteral("07/03/2030"), QStringLiteral("09:30"), QStringLiteral("Dr One"), QStringLiteral("Main")},
            {QStringLiteral("08/03/2030"), QStringLiteral("10:00"), QStringLiteral("Dr Two"), QStringLiteral("Main")}};
}

// One patient per print, in the real program: the clinical system opens
// another patient while a dialog of the print is open, or between prints.
// Every PDF shows one patient in its text and its barcode, or there is none
// and the user was told.
TEST_F(StavoraHotkeys, EveryLabelShowsOnePatientOrNothingAndSaysWhy)
{
    ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
    road.useDemoBridge(twoAppointments());
    const QString one = road.label(QStringLiteral("onepatient.lbl"));
    const QString preview = road.label(QStringLiteral("appt2.lbl"), {{QStringLiteral("HotkeyAction = hkdefault"),
                                                                      QStringLiteral("HotkeyAction = hkpreview")}});
    const QString counted = road.label(QStringLiteral("patient.lbl"), {{QStringLiteral("Labels = 1"),
                                                                        QStringLiteral("Labels = 0")}});
    const QString codes = road.label(QStringLiteral("codes.lbl"));
    const QString apptJob = road.filePath(QStringLiteral("one.lba"));
    const QString labelJob = road.filePath(QStringLiteral("two.lbj"));
    for (const auto& [path, text] : {std::pair{apptJob, one + QStringLiteral("    [2]\r\nNone\r\n")},
                                     std::pair{labelJob, counted + QStringLiteral("\r\n") + codes + QStringLiteral("\r\nNone\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0"), QStringLiteral("startminimised=1")},
                     QStringLiteral("[Hotkeys]\r\nCtrl+F9=%1\r\nCtrl+F10=%2\r\nCtrl+F11=%3\r\nCtrl+F12=%4\r\n")
                         .arg(one, preview, apptJob, labelJob));
    ASSERT_TRUE(startStavora()) << qPrintable(QString::fromUtf8(program.readAll()));
    ASSERT_TRUE(other.start(*desktop, QStringLiteral("Clinical System")));

    // 1. Mrs Smith with two appointments, then Mr Brown with none: the second
    // label's barcode is his NHS number, not hers.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F9"), QStringLiteral("Ctrl+F9"), -1));
    ASSERT_TRUE(keysIn(QStringLiteral("Appointments for Mrs Jane Smith"), {QStringLiteral("Return")}));
    ASSERT_TRUE(waitForPdfs(1)) << qPrintable(logMessages().join('\n'));
    EXPECT_TRUE(PdfText(pdfs()[0]).contains(QLatin1String("Patient: Mrs Jane Smith NHS 9434765919")));
    EXPECT_EQ(PdfBarcodeOf(pdfs()[0], "Code128"), "9434765919");
    openInEmulator(PrintRoad::otherPatient(), {});
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F9"), QStringLiteral("Ctrl+F9"), -1));
    ASSERT_TRUE(keysIn(QStringLiteral("Information"), {QStringLiteral("Return")})) << "No appointments found";
    ASSERT_TRUE(waitForPdfs(2)) << qPrintable(logMessages().join('\n'));
    EXPECT_TRUE(PdfText(pdfs()[1]).contains(QLatin1String("Patient: Mr John Brown NHS 4010232137")))
        << qPrintable(PdfText(pdfs()[1]));
    EXPECT_FALSE(PdfText(pdfs()[1]).contains(QLatin1String("Smith")));
    EXPECT_EQ(PdfBarcodeOf(pdfs()[1], "Code128"), "4010232137");

    // 2. The appointment job: Mr Brown is opened while Mrs Smith's
    // appointments are being ticked. Her label prints, all hers.
    openInEmulator(PrintRoad::patient(), twoAppointments());
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F11"), QStringLiteral("Ctrl+F11"), -1));
    ASSERT_FALSE(desktop->findWindow(QStringLiteral("Appointments for Mrs Jane Smith")).isEmpty());
    openInEmulator(PrintRoad::otherPatient(), {});
    ASSERT_TRUE(keysIn(QStringLiteral("Appointments for Mrs Jane Smith"), {QStringLiteral("Return")}));
    ASSERT_TRUE(waitForPdfs(3)) << qPrintable(logMessages().join('\n'));
    const QString job = PdfText(pdfs()[2]);
    EXPECT_TRUE(job.contains(QLatin1String("Patient: Mrs Jane Smith NHS 9434765919")) && job.contains(QLatin1String("Dr One"))
                && job.contains(QLatin1String("Dr Two")))
        << qPrintable(job);
    EXPECT_FALSE(job.contains(QLatin1String("Brown")) || job.contains(QLatin1String("4010232137"))) << qPrintable(job);
    EXPECT_EQ(PdfBarcodeOf(pdfs()[2], "Code128"), "9434765919");

    // 3. Preview for Mr Brown; Mrs Smith is opened; Print prints nothing
    // and says why.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F10"), QStringLiteral("Ctrl+F10"), -1));
    // "No appointments found" waits for the road's end: the preview is first.
    ASSERT_FALSE(desktop->findWindow(QStringLiteral("Preview")).isEmpty());
    openInEmulator(PrintRoad::patient(), twoAppointments());
    ASSERT_TRUE(keysIn(QStringLiteral("Preview"), {QStringLiteral("Return")}));
    ASSERT_TRUE(waitForLog(QStringLiteral("Patient changed while printing: printing for patient ID 8, the clinical "
                                          "system now has patient ID 7")))
        << qPrintable(logMessages().join('\n'));
    // Told above the preview, which stays open.
    const QString warning = desktop->findWindow(QStringLiteral("Warning"));
    ASSERT_FALSE(warning.isEmpty());
    const QStringList stack = desktop->stackingWith(warning);
    EXPECT_GT(stack.indexOf(warning), stack.indexOf(desktop->findWindow(QStringLiteral("Preview"))))
        << qPrintable(stack.join(' '));
    screenshot(QStringLiteral("stavora-preview-patient-changed.png"));
    ASSERT_TRUE(keysIn(QStringLiteral("Warning"), {QStringLiteral("Return")}));
    ASSERT_TRUE(waitForLog(QStringLiteral("The label %1 was not printed: the patient changed in the clinical system "
                                          "after the preview")
                               .arg(preview)))
        << qPrintable(logMessages().join('\n'));
    ASSERT_TRUE(keysIn(QStringLiteral("Preview"), {QStringLiteral("Escape")}));
    EXPECT_EQ(pdfs().size(), 3) << "nothing printed";

    // 4. The label job: Mr Brown is opened while its first label asks for
    // the count. That label prints for Mrs Smith; the second does not, and
    // the user is told how many printed.
    ASSERT_TRUE(pressAndPrint(QStringLiteral("ctrl+F12"), QStringLiteral("Ctrl+F12"), -1));
    ASSERT_FALSE(desktop->findWindow(QStringLiteral("Label Count")).isEmpty());
    openInEmulator(PrintRoad::otherPatient(), {});
    ASSERT_TRUE(keysIn(QStringLiteral("Label Count"), {QStringLiteral("Return")}));
    ASSERT_TRUE(waitForLog(QStringLiteral("Patient changed while printing: printing for patient ID 7, the clinical "
                                          "system now has patient ID 8")))
        << qPrintable(logMessages().join('\n'));
    // The road's error waits for nobody: it is told in a notice once the
    // keys are back.
    EXPECT_TRUE(waitForLog(QStringLiteral("### Exception ###  The patient changed in the clinical system during the job %1: "
                                          "1 of its 2 labels were printed, 1 not")
                               .arg(labelJob)));
    ASSERT_FALSE(desktop->findWindow(QStringLiteral("Information")).isEmpty()) << "the notice";
    screenshot(QStringLiteral("stavora-job-patient-changed.png"));
    ASSERT_TRUE(waitForPdfs(4));
    EXPECT_EQ(pdfs().size(), 4);
    EXPECT_TRUE(PdfText(pdfs()[3]).contains(QLatin1String("Name: Smith, Jane"))) << qPrintable(PdfText(pdfs()[3]));
    EXPECT_FALSE(PdfText(pdfs()[3]).contains(QLatin1String("Brown")));
}

} // namespace
