// label-ui-host: the printing road with the real print-time windows, for the
// end-to-end tests of those windows under an X server and a window manager.
//
// It runs in a program folder as the program does (settings, printer
// set-ups, the registered clinical bridge, the built-in PDF printer only),
// with a tray icon whose "Print" menu prints the labels named with --tray,
// and reads commands on standard input, one a line, answering each with
// "done" when it has finished:
//
//   print FILE        the tray's Print command on FILE (its hot-key action)
//   jobs FILE...      shows the job files' windows
//   windows           lists the shown windows: "window ID CLASS TITLE"
//   quit
//
// Between commands it writes "printed FILE" for each new PDF file.
#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/headlessshell.h"
#include "app/core/login.h"
#include "app/core/printshell.h"
#include "app/core/scripteduser.h"
#include "app/core/settings.h"
#include "app/core/settingsui.h"
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/fields.h"
#include "label/jobs/documenthost.h"
#include "label/headless/headlessdocuments.h"
#include "label/headless/headlesshost.h"
#include "label/jobs/mdijob.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printstate.h"
#include "label/ui/jobwindow.h"
#include "label/ui/widgetprintui.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QSocketNotifier>
#include <QStyle>
#include <QSystemTrayIcon>

#include <cstdio>
#include <unistd.h>

namespace {

// The shell's questions answered by real windows where the tests drive
// them; errors and messages are transcript lines, the login is taken as it is.
class User : public ScriptedUser {
public:
    explicit User(WidgetPrintUi& ui) : ScriptedUser({}), ui_(ui) {}
    bool ConfirmYesNo(const QString& message) override
    {
        return QMessageBox::question(nullptr, QStringLiteral("Confirm"), message) == QMessageBox::Yes;
    }
    void ShowInformation(const QString& message) override { QMessageBox::information(nullptr, QString(), message); }
    int SelectPromptValue(const QStringList& values) override { return ui_.SelectPromptValue(values); }
    void ShowTopMostMessage(const QString& message) override { ui_.ShowTopMostMessage(message); }

private:
    WidgetPrintUi& ui_;
};

QSet<QString> pdfFiles(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QString pdfFolder;
    QStringList trayLabels;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--pdf-folder"))
            pdfFolder = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--tray"))
            trayLabels.append(arguments[i + 1]);
    }
    const QString progDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    EventLog log(progDir);
    log.Clear();
    WidgetPrintUi printUi;
    User user(printUi);
    HeadlessShell shell(progDir, pdfFolder, log, {printUi, &user, &user, &user});
    shell.Start({}, QStringLiteral("1.0.0.0"));
    ErrorReporter& errors = shell.errors;
    ClinicalSession& session = shell.session;
    Printer& printer = shell.printer;
    PrinterSetup& setup = shell.setup;
    QSet<QString> seen = pdfFiles(printer.PdfFolder());
    LabelPrinting& printing = *shell.printing();
    HeadlessLabelHost host(HeadlessHostOptions(progDir, [&log](const QString& line) { log.Write(line); }), setup);
    HeadlessDocuments documents(host, host);
    documents.SetPrinting(&printing);
    WidgetJobDialogs jobDialogs;
    std::vector<std::unique_ptr<JobWindow>> jobWindows;

    const auto reportPrinted = [&] {
        const QSet<QString> now = pdfFiles(printer.PdfFolder());
        QStringList added = QSet<QString>(now).subtract(seen).values();
        added.sort();
        for (const QString& name : added)
            ScriptedUser::say(QStringLiteral("printed ") + QDir(printer.PdfFolder()).filePath(name));
        seen = now;
    };
    const auto window = [&](const QString& file) -> TMDILabel* {
        TMDILabel* w = documents.GetLabel(file, true);
        if (!w)
            ScriptedUser::say(QStringLiteral("error no window for ") + file);
        return w;
    };
    const auto print = [&](const QString& file) {
        try {
            if (TMDILabel* w = window(file))
                w->DoHotKey(TMDILabel::FromMenuItem);
        } catch (const std::exception& error) {
            errors.HandleApplicationException(error);
        }
        reportPrinted();
    };

    QSystemTrayIcon tray(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    QMenu trayMenu;
    QMenu* printMenu = trayMenu.addMenu(QStringLiteral("Print"));
    for (const QString& file : trayLabels)
        QObject::connect(printMenu->addAction(QFileInfo(file).fileName()), &QAction::triggered, [&, file] {
            ScriptedUser::say(QStringLiteral("tray print ") + file);
            print(file);
            ScriptedUser::say(QStringLiteral("done"));
        });
    tray.setContextMenu(&trayMenu);
    tray.setToolTip(QStringLiteral("Stavora"));
    if (!trayLabels.isEmpty())
        tray.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            app.quit();
            return;
        }
        input.setEnabled(false);
        const QStringList words = QString::fromUtf8(buffer).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("print")) {
            print(words.value(1));
        } else if (command == QLatin1String("jobs")) {
            for (int i = 1; i < words.size(); ++i) {
                auto* job = qobject_cast<TMDIJob*>(window(words[i]));
                if (!job)
                    continue;
                jobWindows.push_back(std::make_unique<JobWindow>(*job, JobWindowActions{}));
                jobWindows.back()->show();
            }
        } else if (command == QLatin1String("windows")) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    ScriptedUser::say(QStringLiteral("window %1 %2 %3")
                            .arg(w->winId())
                            .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle()));
        } else if (command == QLatin1String("quit")) {
            app.quit();
        }
        ScriptedUser::say(QStringLiteral("done"));
        input.setEnabled(true);
    });
    ScriptedUser::say(QStringLiteral("ready"));
    const int code = app.exec();
    jobWindows.clear();
    session.Terminate();
    return code;
}
