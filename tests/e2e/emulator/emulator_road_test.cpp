// The demonstration road end to end. In one temporary program folder the
// emulator runs under a private X server with icewm, and xdotool works it
// as a tester does: a user ID typed, a patient opened in Select Patient, an
// appointment added and posted. stavora-print, in the same folder, prints a
// label from the tray's Print menu through the registered demonstration
// bridge. pdftotext and zxing-cpp read the PDF: it shows that patient and
// that appointment, and after another patient is opened, only the new one.
#include "com_test_registry.h"
#include "hosted_run.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include "emulator/layout.h"
#include "platform/ini.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

// Set before the ZXing header so that result text comes as a UTF-8 std::string, which
// QString::fromStdString is given below.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// window() matches titles exactly, so this must be the emulator's whole title.
const QString kMainTitle = QStringLiteral("Tarnell Clinical System emulator");

// Polls every 50 ms while QTest::qWait keeps the event loop running. After the deadline the
// condition is tried once more, so a success at the last moment still counts.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(50);
    }
    return true;
}

QString output(const QString& program, const QStringList& args)
{
    // A failing tool is recorded as a test failure with its standard error, but its output is
    // still returned.
    const ToolRun r = runTool(program, args, QProcessEnvironment::systemEnvironment(), 120000);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(program + ' ' + r.err);
    return r.out;
}

// The Code 128 symbol on the PDF's first page, rendered at 300 dpi.
QString pdfCode128(const QString& pdf)
{
    // -singlefile makes pdftoppm write exactly prefix.png for page 1 at 300 dpi. The temporary
    // folder removes it on return.
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("page"));
    output(QStringLiteral("pdftoppm"), {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    const QImage gray = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    // bytesPerLine is passed as the row stride because QImage pads rows to 4 bytes; using the
    // width alone would shear the picture.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    // Only Code 128 is looked for, with the slower, more thorough scan. No readable symbol gives
    // an empty text.
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

struct Patient {
    QString id, title, forename, surname, nhsNo, dob;
    // Title, forename and surname joined by single spaces, the form the printed "Name: " line is
    // compared with.
    QString fullName() const { return title + ' ' + forename + ' ' + surname; }
};

class EmulatorRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own program folder with the emulator, its database, the print tool
        // and the two barcode pictures, plus the visit label.
        for (const char* name : {"emulator", "emulator.db", "stavora-print", "Barcode.bmp", "pdf417.bmp"})
            dir.copyFromBin(QLatin1String(name));
        dir.copyFixture(QStringLiteral("emulator/visit.lbl"));
        QDir().mkpath(pdfFolder());
        registry = dir.filePath(QStringLiteral("registry.ini"));
        // The demonstration bridge library is registered into a registry file private to this
        // folder; stavora-print later gets the same registry.
        const ToolRun reg = runTool(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"),
                                    {builtServerLibrary(QStringLiteral("libDemoBridge.so"))},
                                    environmentWithComRegistry(registry));
        ASSERT_EQ(reg.exitCode, 0) << qPrintable(reg.out + reg.err);

        // Labels of 100 by 50 mm on the built-in PDF printer, as printer 1.
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder()));
        // The setup gives device 0, the PDF device pushed above, the 100 by 50 mm page at 300 dpi
        // before it is saved.
        Printer printer(std::move(devices), 0);
        PrinterSettings settings;
        settings.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        settings.resolutionX = 300;
        settings.resolutionY = 300;
        printer.SetPrinter(0, settings);
        ASSERT_TRUE(SavePrinterSetup(printer, PrinterSetupFileName(dir.progDir(), 1)));

        ASSERT_TRUE(x.start());
        wm.setProcessEnvironment(x.environment());
        wm.start(QStringLiteral("icewm"), {});
        ASSERT_TRUE(wm.waitForStarted(20000));
        // The emulator is started by the test itself, only after icewm has set its check property
        // on the root window.
        ASSERT_TRUE(waitUntil([&] {
            int code = -1;
            return x.run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &code).contains("window id");
        })) << "icewm did not come up";
    }

    void TearDown() override
    {
        // The emulator first, then the window manager. Each gets 10 s to end before it is killed,
        // and a process that never ran is skipped.
        for (QProcess* p : {&emulator, &wm}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }

    QString pdfFolder() const { return dir.filePath(QStringLiteral("pdf")); }

    QString xdotool(const QStringList& args)
    {
        int code = -1;
        const QString out = x.run(QStringLiteral("xdotool"), args, &code, 30000);
        EXPECT_EQ(code, 0) << qPrintable(args.join(' '));
        return out;
    }

    // The visible window with exactly this title, waited for.
    QString window(const QString& title)
    {
        // --onlyvisible skips hidden windows with the same title. The first id is returned, or an
        // empty text when none is found.
        const QString ids = xdotool({"search", "--sync", "--onlyvisible", "--name",
                                     '^' + QRegularExpression::escape(title) + '$'});
        return ids.split('\n', Qt::SkipEmptyParts).value(0);
    }

    bool active(const QString& id)
    {
        // True once xdotool's active window equals this id exactly, within 30 s.
        return waitUntil([&] {
            int code = -1;
            return x.run(QStringLiteral("xdotool"), {"getactivewindow"}, &code) == id;
        });
    }

    void clickAt(const QString& windowId, const QRect& control)
    {
        // Clicks the centre of a control's rectangle from the emulator's layout, in window
        // coordinates.
        xdotool({"mousemove", "--window", windowId, QString::number(control.center().x()),
                 QString::number(control.center().y()), "click", "1"});
    }

    void screenshot(const QString& name)
    {
        // Screenshots are optional: nothing happens unless STAVORA_SCREENSHOTS names a folder, and
        // then screen-grab runs on the private display.
        const QString folder = qEnvironmentVariable("STAVORA_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        int code = -1;
        x.run(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/screen-grab"),
              {QDir(folder).filePath(name + QStringLiteral(".png"))}, &code);
        EXPECT_EQ(code, 0) << "screen-grab";
    }

    IniFile zida() const { return IniFile(dir.filePath(QStringLiteral("ZIDA.ini"))); }

    // Appointment n is read from the keys Date<n>, Time<n>, Clinician<n> and Site<n> and joined
    // with |. A missing key gives an empty field, and a missing Count gives an empty list.
    QStringList zidaAppointments() const
    {
        const IniFile ini = zida();
        QStringList list;
        const int count = ini.ReadInteger("appointments", "Count", 0);
        for (int n = 1; n <= count; ++n) {
            auto read = [&](const char* key) { return ini.ReadString("appointments", key + QString::number(n), {}); };
            list << QStringList{read("Date"), read("Time"), read("Clinician"), read("Site")}.join('|');
        }
        return list;
    }

    // The patient and its appointments (as the exchange file spells them in
    // a UK setting) as the database holds them, read with a connection of
    // our own.
    Patient patientFromDb(const QString& id, QStringList* appointments = nullptr)
    {
        Patient p;
        {
            // The connection lives in its own block so that db and both queries are destroyed
            // before removeDatabase() below. The connection is named and opened read-only so it
            // stays apart from the emulator's own use of the file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("road"));
            db.setDatabaseName(dir.filePath(QStringLiteral("emulator.db")));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT Title, Forename, Surname, NHSNo, DOB FROM Patients WHERE ID = ?"));
            q.addBindValue(id.toInt());
            // A patient that is not found leaves every field empty.
            if (q.exec() && q.next())
                p = {id, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()};
            if (appointments) {
                appointments->clear();
                QSqlQuery a(db);
                a.prepare(QStringLiteral("SELECT \"Date\", \"Time\", Clinician, Site FROM Appointments "
                                         "WHERE PatientID = ? ORDER BY \"Date\", \"Time\", ID"));
                a.addBindValue(id.toInt());
                // Dates stored as ISO text are turned into dd/MM/yyyy to match the exchange file.
                // A failed query adds "<unreadable>", which never equals the file's list.
                if (a.exec()) {
                    while (a.next())
                        *appointments << QStringList{QDate::fromString(a.value(0).toString(), Qt::ISODate)
                                                         .toString(QStringLiteral("dd/MM/yyyy")),
                                                     a.value(1).toString(), a.value(2).toString(), a.value(3).toString()}
                                             .join('|');
                } else {
                    *appointments << QStringLiteral("<unreadable>");
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("road"));
        return p;
    }

    // True once the exchange file holds this patient whole, with exactly
    // the appointments of the database.
    bool published(const QString& id)
    {
        if (id.isEmpty() || zida().ReadString("patient", "ID", {}) != id)
            return false;
        QStringList appointments;
        const Patient p = patientFromDb(id, &appointments);
        return zida().ReadString("patient", "NHSNO", {}) == p.nhsNo
            && zida().ReadString("patient", "PREVIOUSNAME", QStringLiteral("<none>")) != QLatin1String("<none>")
            && zida().ValueExists("patient", "CURRENTUSER") && zidaAppointments() == appointments;
    }

    // Open Patient, one row further down the list, OK; the patient it published.
    Patient openNextPatient(const QString& mainWindow, const QString& shotName = {})
    {
        // The ID before the click, so the wait below needs a different patient than the one
        // already published.
        const QString before = zida().ReadString("patient", "ID", {});
        clickAt(mainWindow, EmulatorLayout::OpenPatient);
        const QString dialog = window(QStringLiteral("Select Patient"));
        EXPECT_FALSE(dialog.isEmpty());
        EXPECT_TRUE(active(dialog)) << "Select Patient did not get the focus";
        if (!shotName.isEmpty())
            screenshot(shotName);
        // Down moves one row from the current selection and Return confirms, which opens the next
        // patient in the list.
        xdotool({"key", "Down", "Return"});
        EXPECT_TRUE(waitUntil([&] {
            const QString id = zida().ReadString("patient", "ID", {});
            return id != before && published(id);
        })) << "no new patient in ZIDA.ini";
        // The dialog's frame gone and the main window in front, before the
        // next clicks, which fall near where the dialog was.
        EXPECT_TRUE(waitUntil([&] {
            int code = -1;
            x.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Select Patient$"}, &code);
            return code == 1;
        })) << "Select Patient stayed on the screen";
        EXPECT_TRUE(active(mainWindow));
        return patientFromDb(zida().ReadString("patient", "ID", {}));
    }

    // Add and Post; the appointment's position (from 1) in the published list.
    int addAppointment(const QString& mainWindow, QString& added)
    {
        // Add, then Post. Success means a published list exactly one entry longer than before.
        const QStringList before = zidaAppointments();
        clickAt(mainWindow, EmulatorLayout::Add);
        clickAt(mainWindow, EmulatorLayout::Post);
        const QString id = zida().ReadString("patient", "ID", {});
        EXPECT_TRUE(waitUntil([&] { return zidaAppointments().size() == before.size() + 1 && published(id); }))
            << "Count did not grow by one: before\n" << qPrintable(before.join('\n')) << "\nafter\n"
            << qPrintable(zidaAppointments().join('\n')) << "\nfile\n" << dir.readFile("ZIDA.ini").constData();
        const QStringList after = zidaAppointments();
        // Finds the first entry that is new, or an extra copy of one already present. With A once
        // before and twice after, before.count(A) is 1 and after.count(A) is 2, so the first A is
        // returned as position i + 1.
        for (int i = 0; i < after.size(); ++i) {
            if (!before.contains(after[i]) || before.count(after[i]) < after.count(after[i])) {
                added = after[i];
                return i + 1;
            }
        }
        ADD_FAILURE() << "the new appointment is not in ZIDA.ini";
        return 0;
    }

    // The tray's Print menu on the label, ticking one appointment (0: as
    // the dialog offers); the PDF files it printed.
    QStringList printFromMenu(int appointment, QString* transcript = nullptr, int exitCode = 0)
    {
        // The offscreen platform lets stavora-print run without the display, and LC_ALL=C keeps
        // its transcript untranslated.
        QProcessEnvironment env = environmentWithComRegistry(registry);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // New PDFs are found by comparing the folder's listing before and after the run.
        const QStringList before = QDir(pdfFolder()).entryList({"*.pdf"}, QDir::Files);
        const ToolRun r = runTool(dir.filePath(QStringLiteral("stavora-print")),
                                  {"--pdf-folder", pdfFolder(), "--menu", "--tick",
                                   appointment > 0 ? QString::number(appointment) : QStringLiteral("keep"),
                                   dir.filePath(QStringLiteral("visit.lbl"))},
                                  env, 120000, true);
        // The exit code is checked against the expected one; the closed-patient case below expects
        // 3.
        EXPECT_EQ(r.exitCode, exitCode) << qPrintable(r.out);
        if (transcript)
            *transcript = r.out;
        QStringList printed;
        for (const QString& name : QDir(pdfFolder()).entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(name))
                printed << QDir(pdfFolder()).filePath(name);
        return printed;
    }

    QString printOne(int appointment)
    {
        QString transcript;
        // Exactly one new PDF is expected. Returns its path, or an empty text when there is none.
        const QStringList printed = printFromMenu(appointment, &transcript);
        EXPECT_EQ(printed.size(), 1) << qPrintable(transcript);
        return printed.value(0);
    }

    TempProgDir dir;
    XvfbDisplay x;
    QProcess wm;
    QProcess emulator;
    QString registry;
};

TEST_F(EmulatorRoad, APatientOpenedInTheEmulatorPrintsFromStavoraAndTheNextOneReplacesIt)
{
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // detect_leaks=0 turns off AddressSanitizer's leak reports for the emulator.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    emulator.setProcessEnvironment(env);
    // The emulator's output goes to the test's own, for diagnosing failures.
    emulator.setProcessChannelMode(QProcess::ForwardedChannels);
    emulator.start(dir.filePath(QStringLiteral("emulator")), {});
    ASSERT_TRUE(emulator.waitForStarted(20000));
    const QString main = window(kMainTitle);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(active(main));

    // The current user, typed over the default.
    clickAt(main, EmulatorLayout::CurrentUser);
    // Ctrl+A selects the default user text so the typed name replaces it.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", "reception-e2e"});

    // Opening the first patient also checks that the typed user reached the exchange file.
    const Patient first = openNextPatient(main, QStringLiteral("emulator-e2e-select-patient"));
    EXPECT_EQ(zida().ReadString("patient", "CURRENTUSER", {}), "reception-e2e");
    EXPECT_EQ(zida().ReadString("patient", "NHSNO", {}), first.nhsNo);
    QString added;
    const int position = addAppointment(main, added);
    ASSERT_GT(position, 0);
    screenshot(QStringLiteral("emulator-e2e-main-window"));

    const QString pdf = printOne(position);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = output(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    // added is Date|Time|Clinician|Site as zidaAppointments() builds it; the label shows only the
    // time's first five characters.
    const QStringList appt = added.split('|'); // date, time, clinician, site
    EXPECT_TRUE(text.contains(QStringLiteral("Name: ") + first.fullName())) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Born ") + first.dob)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Next: %1 %2").arg(appt[0], appt[1].left(5)))) << qPrintable(text + added);
    EXPECT_TRUE(text.contains(QStringLiteral("With %1 at %2").arg(appt[2], appt[3]))) << qPrintable(text + added);
    EXPECT_TRUE(text.contains(QStringLiteral("user reception-e2e"))) << qPrintable(text);
    // The barcode must carry the NHS number exactly as the database holds it.
    EXPECT_EQ(pdfCode128(pdf), first.nhsNo);

    // Another patient: its label shows it, never the one before.
    const Patient second = openNextPatient(main);
    ASSERT_NE(second.id, first.id);
    const int secondPosition = addAppointment(main, added);
    ASSERT_GT(secondPosition, 0);
    const QString secondPdf = printOne(secondPosition);
    ASSERT_FALSE(secondPdf.isEmpty());
    const QString secondText = output(QStringLiteral("pdftotext"), {"-layout", secondPdf, "-"});
    EXPECT_TRUE(secondText.contains(QStringLiteral("Name: ") + second.fullName())) << qPrintable(secondText);
    EXPECT_EQ(pdfCode128(secondPdf), second.nhsNo);
    EXPECT_FALSE(secondText.contains(first.forename + ' ' + first.surname)) << qPrintable(secondText);
    // The first patient's number must appear neither with its spaces removed nor as stored.
    EXPECT_FALSE(secondText.contains(QString(first.nhsNo).remove(' '))) << qPrintable(secondText);
    EXPECT_FALSE(secondText.contains(first.nhsNo)) << qPrintable(secondText);

    // Close Patient: the bridge has nobody, so the patient's label does not
    // print, and says why; nothing of either patient prints.
    clickAt(main, EmulatorLayout::ClosePatient);
    EXPECT_TRUE(waitUntil([&] {
        // The default "x" tells a missing key from an empty one: only keys that are present and
        // empty count as cleared, and the appointments section must be gone.
        return zida().ReadString("patient", "ID", "x").isEmpty() && zida().ReadString("patient", "NHSNO", "x").isEmpty()
            && !zida().SectionExists("appointments");
    }));
    QString transcript;
    // Appointment 0 keeps the dialog's own choice. Exit code 3, the reason in the transcript and
    // no PDF are expected.
    const QStringList closedPrints = printFromMenu(0, &transcript, 3);
    EXPECT_TRUE(closedPrints.isEmpty());
    EXPECT_TRUE(transcript.contains(QLatin1String("the clinical system gave no patient"))) << qPrintable(transcript);
    // Normally empty; any file printed anyway is still checked to hold neither patient.
    for (const QString& file : closedPrints) {
        const QString closedText = output(QStringLiteral("pdftotext"), {"-layout", file, "-"});
        for (const Patient* p : {&first, &second}) {
            EXPECT_FALSE(closedText.contains(p->surname)) << qPrintable(closedText);
            EXPECT_FALSE(closedText.contains(p->nhsNo)) << qPrintable(closedText);
        }
        // The NHS number's token keeps only its blanks when there is no number.
        EXPECT_EQ(pdfCode128(file).trimmed(), QString()) << qPrintable(transcript);
    }

    // Leaving through the window manager stores the user and leaves no patient.
    ASSERT_TRUE(active(main));
    // Alt+F4 goes through icewm, so the emulator closes the way a user would close it.
    xdotool({"key", "alt+F4"});
    ASSERT_TRUE(emulator.waitForFinished(30000)) << "the emulator did not close";
    EXPECT_EQ(emulator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zida().ReadString("patient", "CURRENTUSER", {}), "reception-e2e");
    // With the default "x", an empty result means the ID key is present and empty.
    EXPECT_EQ(zida().ReadString("patient", "ID", "x"), "");
}

} // namespace
