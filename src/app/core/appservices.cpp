/*
 * Builds the program's shared services in one object, each constructed from those listed before
 * it, so members must be declared in that order. The second constructor also gives the error
 * handler the event log and attaches the user interface. With a print interface, setUi adds label
 * printing.
 */
#include "app/core/appservices.h"

// ownLog_ exists only when no log is supplied; log refers to the supplied log or to ownLog_, which
// must therefore be initialised first.
AppServices::AppServices(const AppServicesOptions& options)
    : ownLog_(options.log ? nullptr : std::make_unique<EventLog>(options.progDir)),
      progDir(options.progDir),
      log(options.log ? *options.log : *ownLog_),
      errors(nullptr, nullptr),
      settings(options.progDir, log),
      session(log, errors, options.creator),
      printer(options.printers),
      setup(printer),
      host(session, settings, errors, log),
      fields(host, state)
{
    session.setSettings(&settings);
    // Host log lines go through writeLog, which switches to the quiet write once the log is marked
    // unwritable.
    host.setLogWriter([this](const QString& line) { writeLog(line); });
}

AppServices::AppServices(const AppServicesOptions& options, const AppServicesUi& ui) : AppServices(options)
{
    errors.setEventLog(&log);
    setUi(ui.messages, ui.settings, ui.print);
}

void AppServices::writeLog(const QString& line)
{
    if (logUnwritable_)
        logQuietly(line);
    else
        log.Write(line);
}

AppServices::~AppServices() = default;

void AppServices::setUi(MessageUi* messages, SettingsUi* settingsUi, PrintUi* printUi)
{
    errors.setUi(messages);
    settings.setUi(settingsUi);
    // Without a print interface, printing_ keeps whatever it held before.
    if (printUi)
        printing_ = std::make_unique<LabelPrinting>(state, host, *printUi, fields);
}

// Any exception from the write is swallowed, keeping the noexcept promise.
void AppServices::logQuietly(const QString& line) noexcept
{
    try {
        log.Write(line);
    } catch (...) {
    }
}

// The variable is trimmed and lower-cased, so " PDF " works: "pdf" keeps only the PDF printer,
// "none" turns both off, and any other value, unset included, keeps PrinterOptions' defaults.
PrinterOptions PrinterOptionsFromEnvironment()
{
    PrinterOptions options;
    const QString which = qEnvironmentVariable("STAVORA_PRINTERS").trimmed().toLower();
    if (which == QLatin1String("pdf")) {
        options.systemPrinters = false;
    } else if (which == QLatin1String("none")) {
        options.systemPrinters = false;
        options.pdfPrinter = false;
    }
    return options;
}
