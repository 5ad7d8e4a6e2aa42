// stavora-print: the printing road of the program, headless.
//
// In a program folder (settings, printer set-ups, pictures, the emulator's
// exchange file) it binds the registered clinical bridge and logs in as the
// main window does, opens a label file, and prints it as the Print command
// does (or previews it, or runs its hot-key action). Every dialog is
// answered from the command line and written to standard output; the
// built-in PDF printer is the only printer. Like the program, each run
// starts a new event log (the old one moves up a generation). At the end it
// lists the PDF files printed and this run's event-log lines in plain text:
//
//   Label Count: How many labels do you want to print? -> 1
//   Printed: /tmp/pdf/20240131-142501-000001 appt.pdf
//   --- Event log ---
//   31/01/2024 14:25:01 - Printing Label
//
// Exit code: 0 when everything asked for was printed (or the user chose to
// print less), 1 when the document could not be opened, 2 for a usage
// error, 3 when less was printed than asked; the reasons then go to
// standard error, one line each.
#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/headlessshell.h"
#include "app/core/scripteduser.h"
#include "app/core/eventlog.h"
#include "app/core/login.h"
#include "app/core/printshell.h"
#include "app/core/settings.h"
#include "label/document/mdilabel.h"
#include "label/fields.h"
#include "label/headless/headlessdocuments.h"
#include "label/headless/headlesshost.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printstate.h"
#include "lib1/utils.h"
#include "platform/desktop/memory_desktop.h"
#include "platform/ini.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"
#include "platform/regularfile.h"

#include "options.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>

namespace {

QSet<QString> pdfFiles(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    return QSet<QString>(names.begin(), names.end());
}

QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->className() + QStringLiteral(": ") + own->message();
    return QString::fromLocal8Bit(error.what());
}

// The program in front of the desktop, for the hot-key scope.
void installForeground(const QString& programPath)
{
    auto desktop = std::make_unique<MemoryDesktop>();
    constexpr ProcessId process = 4242;
    desktop->addProcess(process, programPath);
    desktop->setForegroundWindow(desktop->addWindow(QStringLiteral("Foreground program"), {}, process));
    Desktop::setInstance(std::move(desktop));
}

// Readies the event log as the program does at every start: the logs move
// up a generation and this run begins a new current log, so the log never
// grows without end. False when the log is no regular file: a FIFO or a
// device would hold the first write (or read) until some other program
// opened it, so nothing is printed.
bool readyLog(EventLog& log)
{
    if (QFileInfo::exists(log.LogPath()) && !IsRegularFile(log.LogPath())) {
        std::fputs(qPrintable(QStringLiteral("stavora-print: nothing was printed: the event log %1 is not a regular file\n")
                                  .arg(log.LogPath())),
                   stderr);
        return false;
    }
    log.Rotate();
    if (!QFileInfo::exists(log.LogPath())) {
        try {
            log.Clear();
        } catch (const std::exception& error) {
            std::fputs(qPrintable(QStringLiteral("stavora-print: no event log: %1\n").arg(errorText(error))), stderr);
        }
    }
    return true;
}

// Runs the actions the command line asks for on `window`, in turn, as the
// main window's commands would; each failure is handled as the program's
// handler does and returned.
QStringList runActions(const PrintToolOptions& options, TMDILabel& window, ErrorReporter& errors)
{
    QStringList failures;
    for (const PrintToolOptions::Action action : QList<PrintToolOptions::Action>{options.action} + options.then) {
        try {
            switch (action) {
            case PrintToolOptions::Action::Print:
                // The Print command: labels print with their data, jobs as jobs.
                if (window.Kind() == 0)
                    window.PrintWithData();
                else
                    window.PrintLabel();
                break;
            case PrintToolOptions::Action::Preview:
                window.PreviewLabel();
                break;
            case PrintToolOptions::Action::Hotkey:
                window.DoHotKey(TMDILabel::FromHotkey);
                break;
            case PrintToolOptions::Action::Menu:
                window.DoHotKey(TMDILabel::FromMenuItem);
                break;
            }
        } catch (const std::exception& error) {
            errors.HandleApplicationException(error);
            failures << errorText(error);
        }
    }
    return failures;
}

int run(const PrintToolOptions& options)
{
    EventLog log(options.progDir);
    if (!readyLog(log))
        return 3;
    // Where this run's entries begin, should the old log not have moved.
    const qint64 logStart = log.LogSize();

    ScriptedUser user(options.answers);
    HeadlessShell shell(options.progDir, options.pdfFolder, log, {user, &user, &user, &user});
    ErrorReporter& errors = shell.errors;
    Settings& settings = shell.settings;
    ClinicalSession& session = shell.session;
    // As the program does: a locked settings file is logged once and the
    // print goes on.
    IniFile::SetLockNotice([&log](const QString& file) {
        try {
            log.Write(SettingsLockNotice(file));
        } catch (const std::exception&) {
        }
    });
    struct NoticeGone {
        ~NoticeGone() { IniFile::SetLockNotice({}); }
    } noticeGone;
    // Binding and login as the splash window and the main window do them.
    shell.Start(options.loginArguments, getprogVersion(QCoreApplication::applicationFilePath()), [&] {
        if (const QString unreadable = settings.UnreadableFiles(); !unreadable.isEmpty()) {
            try {
                log.Write(unreadable);
            } catch (const std::exception&) {
            }
            std::fprintf(stderr, "%s\n", qPrintable(unreadable));
        }
        if (options.foreground)
            installForeground(*options.foreground);
    });

    Printer& printer = shell.printer;
    PrinterSetup& setup = shell.setup;
    const QString pdfFolder = printer.PdfFolder();
    const QSet<QString> before = pdfFiles(pdfFolder);
    PrintState& state = shell.state;
    LabelPrinting& printing = *shell.printing();
    HeadlessLabelHost host(HeadlessHostOptions(options.progDir, [&log](const QString& line) { log.Write(line); }), setup);

    int exitCode = 0;
    QStringList failures;
    std::unique_ptr<TMDILabel> window;
    std::unique_ptr<TMDILabel> pressed; // another document whose hot key is pressed
    try {
        window = OpenHeadlessDocument(host, host, options.document);
    } catch (const std::exception& error) {
        ScriptedUser::say(QStringLiteral("Cannot open %1: %2").arg(options.document, errorText(error)));
        std::fputs(qPrintable(QStringLiteral("stavora-print: cannot open %1: %2\n").arg(options.document, errorText(error))),
                   stderr);
        exitCode = 1;
    }
    if (window) {
        window->SetPrinting(&printing);
        TMDILabel* target = window.get();
        if (!options.pressFile.isEmpty()) {
            try {
                pressed = OpenHeadlessDocument(host, host, options.pressFile);
                pressed->SetPrinting(&printing);
                target = pressed.get();
            } catch (const std::exception& error) {
                ScriptedUser::say(QStringLiteral("Cannot open %1: %2").arg(options.pressFile, errorText(error)));
                return 1;
            }
        }
        if (options.pressAgain)
            user.setPressAgain([target] { target->DoHotKey(TMDILabel::FromHotkey); });
        failures = runActions(options, *window, errors);
        ScriptedUser::say(QStringLiteral("Busy afterwards: %1").arg(window->Busy() ? "yes" : "no"));
        failures = state.Failures + failures;
        if (!failures.isEmpty())
            exitCode = 3;
    }

    QStringList printed = QList<QString>(pdfFiles(pdfFolder).subtract(before).values());
    printed.sort();
    for (const QString& name : printed)
        ScriptedUser::say(QStringLiteral("Printed: ") + QDir(pdfFolder).filePath(name));

    pressed.reset();
    window.reset();
    session.Terminate();

    // For the settings benchmark: how the settings files were read.
    if (qEnvironmentVariableIsSet("STAVORA_PRINT_READ_COUNTS")) {
        const IniFile::Counts counts = IniFile::ReadCounts();
        std::fprintf(stderr, "settings reads: %llu, parses: %llu\n", static_cast<unsigned long long>(counts.reads),
                     static_cast<unsigned long long>(counts.parses));
    }
    std::fputs("--- Event log ---\n", stdout);
    for (const QString& line : log.ReadLinesFrom(logStart))
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    for (const QString& failure : failures)
        std::fputs(qPrintable(QStringLiteral("stavora-print: %1\n").arg(failure)), stderr);
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless: labels are drawn into pictures and PDF files only.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(qPrintable(PrintToolUsage()), stdout);
        return 0;
    }
    QString error;
    const std::optional<PrintToolOptions> options
        = ParsePrintToolOptions(arguments, QCoreApplication::applicationDirPath(), error);
    if (!options) {
        std::fputs(qPrintable(QStringLiteral("stavora-print: %1\n\n").arg(error) + PrintToolUsage()), stderr);
        return 2;
    }
    return run(*options);
}
