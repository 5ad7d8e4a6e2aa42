// hotkey-host: a small program that owns the hot keys as Stavora does and
// prints through the real printing road. It runs in a program folder (its
// own), binds the registered clinical bridge and logs in, shows a minimised
// main window "Stavora", makes the hot-key window (which reads the table and
// grabs the keys on the X display) and then waits. Document windows are
// headless; the Multiple Appointments dialog is a real top-most window.
// Every road ends with a line on standard output:
//
//   Road done: Ctrl+F10 in 512 ms; windows: job.lbj
//
// and dialogs and messages show as lines too. Arguments: the PDF folder,
// and the folder for pictures of the windows it shows.
//
// `hotkey-host --prepare-demo LIBRARY PDFFOLDER` readies its folder for a run
// without the test harness (the benchmark uses it): printer 1 is the PDF
// printer with 100 by 50 mm labels, the emulator's exchange file has Mrs
// Jane Smith open, and LIBRARY (the demonstration bridge) is registered in
// the class registry that STAVORA_COM_REGISTRY names.
#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/headlessshell.h"
#include "app/core/login.h"
#include "app/core/scripteduser.h"
#include "app/core/printshell.h"
#include "app/core/settings.h"
#include "app/core/settingsui.h"
#include "app/hotkeys/hotkeyforms.h"
#include "label/document/mdilabel.h"
#include "label/fields.h"
#include "label/headless/headlessdocuments.h"
#include "label/headless/headlesshost.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "emulator/exchange/exchange_file.h"
#include "lib1/utils.h"
#include "platform/com/client.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every line goes to standard output as the user's transcript does.
void say(const QString& line)
{
    ScriptedUser::say(line);
}

// The user: the scripted one, answering No and Cancel, with the Multiple
// Appointments dialog a real top-most window where the tests answer with
// xdotool.
class HostUser : public ScriptedUser {
public:
    // Where the windows shown are saved as pictures (none when empty).
    explicit HostUser(QString screenshots) : ScriptedUser(answers()), screenshots_(std::move(screenshots)) {}

    bool ExecuteMultiApp(TMultiappfrm& model) override
    {
        QDialog dialog;
        dialog.setWindowTitle(model.Caption());
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(TMultiappfrm::Message(), &dialog));
        auto* list = new QListWidget(&dialog);
        for (int i = 0; i < model.Count(); ++i) {
            auto* item = new QListWidgetItem(model.Line(i), list);
            item->setCheckState(model.Checked(i) ? Qt::Checked : Qt::Unchecked);
        }
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        if (!screenshots_.isEmpty()) {
            QDir().mkpath(screenshots_);
            dialog.grab().save(screenshots_ + QStringLiteral("/hotkey-multiapp.png"));
        }
        say(QStringLiteral("Shown: ") + model.Caption());
        const bool ok = dialog.exec() == QDialog::Accepted;
        for (int i = 0; i < model.Count(); ++i)
            model.SetChecked(i, list->item(i)->checkState() == Qt::Checked);
        say(QStringLiteral("Answered: ") + (ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
        return ok;
    }

private:
    static ScriptedAnswers answers()
    {
        ScriptedAnswers a;
        a.loginOnce = false;
        return a;
    }

    QString screenshots_;
};

// The main window as the label windows see it, with the hot-key window's
// table behind the hot-key members.
class HostLabelHost : public HeadlessLabelHost {
public:
    HostLabelHost(const QString& progDir, PrinterSetup& setup, ::EventLog& log)
        : HeadlessLabelHost(HeadlessHostOptions(progDir, [&log](const QString& line) { log.Write(line); }), setup)
    {
    }
    void setHotkeys(Thotkeyfrm* hotkeys) { hotkeys_ = hotkeys; }

    int ShortCutForFile(const QString& f) override { return hotkeys_ ? hotkeys_->ShortCutForFile(f) : 0; }
    QString ShortCutCaptionForFile(const QString& f) override
    {
        return hotkeys_ ? hotkeys_->ShortCutCaptionForFile(f) : QString();
    }
    void RenameHotkeyFile(const QString& o, const QString& n) override
    {
        if (hotkeys_)
            hotkeys_->RenameHotkeyFile(o, n);
    }

private:
    Thotkeyfrm* hotkeys_ = nullptr;
};

// The main window's document list: found or opened by file, closed as
// "Close all open labels" closes them; errors are shown as lines.
class HostDocuments : public HeadlessDocuments, public HotkeyShell {
public:
    HostDocuments(HostLabelHost& host, LabelPrinting& printing) : HeadlessDocuments(host, host), host_(host)
    {
        SetPrinting(&printing);
    }

    void ShowError(const QString& message) override { say(QStringLiteral("Error: ") + message); }

    void RefreshLabelCaptions() override {}
    void CloseAllLabels() override
    {
        host_.EventLog(QStringLiteral("Closing Labels"));
        for (int kind : {2, 0})
            CloseWindows(kind);
    }
    void AddRecentFile(const QString&) override {}

    QString windowList() const
    {
        QStringList names;
        for (const TMDILabel* w : Windows())
            names << QFileInfo(w->FileName()).fileName();
        return names.join(QLatin1Char(' '));
    }

private:
    HostLabelHost& host_;
};

int prepareDemo(const QString& progDir, const QString& library, const QString& pdfFolder)
{
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder));
    Printer printer(std::move(devices), 0);
    PrinterSettings settings;
    settings.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
    settings.resolutionX = 300;
    settings.resolutionY = 300;
    printer.SetPrinter(0, settings);
    if (!SavePrinterSetup(printer, PrinterSetupFileName(progDir, 1))) {
        say(QStringLiteral("Cannot save the printer set-up"));
        return 1;
    }
    ExchangePatient patient;
    patient.ID = 7;
    patient.Title = QStringLiteral("Mrs");
    patient.Surname = QStringLiteral("Smith");
    patient.Forename = QStringLiteral("Jane");
    patient.NHSNo = QStringLiteral("943 476 5919");
    patient.DOB = QStringLiteral("01/02/1950");
    ExchangeFile::inFolder(progDir).writeOpenPatient(patient, QStringLiteral("clin01"), {});
    if (FAILED(ComRegisterServerLibrary(library))) {
        say(QStringLiteral("Cannot register ") + library);
        return 1;
    }
    say(QStringLiteral("Prepared"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString progDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--prepare-demo"))
        return prepareDemo(progDir, arguments.value(2), arguments.value(3));
    const QString pdfFolder = arguments.value(1, progDir + QStringLiteral("pdf"));

    EventLog log(progDir);
    log.Rotate();
    HostUser user(arguments.value(2));
    HeadlessShell shell(progDir, pdfFolder, log, {user, &user, &user, &user});
    shell.Start({}, getprogVersion(QCoreApplication::applicationFilePath()));
    Settings& settings = shell.settings;
    ErrorReporter& errors = shell.errors;
    ClinicalSession& session = shell.session;
    PrinterSetup& setup = shell.setup;
    LabelPrinting& printing = *shell.printing();
    HostLabelHost labelHost(progDir, setup, log);
    HostDocuments documents(labelHost, printing);

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Stavora"));
    main.resize(400, 300);
    main.showMinimized();

    Thotkeyfrm hotkeys(settings, log, documents, documents, errors, nullptr, &main);
    labelHost.setHotkeys(&hotkeys);
    // Each road reports when it is over, for the tests and the benchmark.
    qsizetype logShown = log.ReadLines().size();
    hotkeys.HotKeys1().OnHotKey = [&](QObject* sender, quint16 key, ShiftState shift) {
        if (hotkeys.Road().Running()) {
            say(QStringLiteral("Ignored during a road: ") + ShortCutToText(ShortCut(key, shift)));
            return;
        }
        QElapsedTimer timer;
        timer.start();
        hotkeys.Road().HotKeys1HotKey(sender, key, shift);
        // The event log's lines of the road, for whoever reads our output.
        const QStringList logLines = log.ReadLines();
        for (qsizetype i = logShown; i < logLines.size(); ++i)
            say(QStringLiteral("Log: ") + logLines[i]);
        logShown = logLines.size();
        say(QStringLiteral("Road done: %1 in %2 ms; windows: %3")
                .arg(ShortCutToText(ShortCut(key, shift)))
                .arg(timer.elapsed())
                .arg(documents.windowList()));
    };
    say(QStringLiteral("Ready: %1 hot keys").arg(hotkeys.Table().Entries().size()));
    const int code = app.exec();
    session.Terminate();
    return code;
}
