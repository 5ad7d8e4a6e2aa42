#pragma once
// The program-wide objects of one run, made once and wired once, and handed
// to whoever needs them: the event log, the error reports, the settings, the
// clinical session, the printers, the print state and the printing services.
// The program makes one and gives it its windows once they exist; the
// headless shell makes one with its scripted user from the start; tests make
// their own in a temporary program folder.

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/printshell.h"
#include "app/core/settings.h"
#include "label/fields.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printstate.h"
#include "label/stream/classregistry.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <memory>

class MessageUi;
class PrintUi;
class SettingsUi;

struct AppServicesOptions {
    QString progDir;                   // with its trailing slash
    ClinicalSession::Creator creator;  // empty: the COM runtime
    PrinterOptions printers;
    // The caller's event log, already readied (a headless run checks and
    // rotates it first); null: a log of its own in the program folder.
    EventLog* log = nullptr;
};

// Who answers the user's side: the message boxes, the settings' questions
// and the print-time dialogs (each may be null; without the print dialogs
// there are no printing services).
struct AppServicesUi {
    MessageUi* messages = nullptr;
    SettingsUi* settings = nullptr;
    PrintUi* print = nullptr;
};

class AppServices {
    // Before the members that use it.
    std::unique_ptr<EventLog> ownLog_;

public:
    explicit AppServices(const AppServicesOptions& options);
    // A run without a main window: the user interfaces are there from the
    // start, and so the error reports write to the event log from the start
    // (the program's main window installs that when it is made).
    AppServices(const AppServicesOptions& options, const AppServicesUi& ui);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The user interfaces, once the widgets exist.
    void setUi(MessageUi* messages, SettingsUi* settingsUi, PrintUi* printUi);

    const QString progDir;
    EventLog& log;
    ErrorReporter errors;
    Settings settings;
    ClinicalSession session;
    Printer printer;
    PrinterSetup setup;
    PrintState state;
    ShellHost host;
    FieldEngine fields;
    ComponentClassRegistry classes;

    // Null until setUi gives the print-time user interface.
    LabelPrinting* printing() const { return printing_.get(); }

    // Logs a line; a log that cannot be written loses the line and nothing else.
    void logQuietly(const QString& line) noexcept;
    // The program folder cannot be written and the user has been told: the
    // printing road's log lines are then lost quietly instead of ending each print.
    void setLogUnwritable(bool on) { logUnwritable_ = on; }
    bool logUnwritable() const { return logUnwritable_; }

private:
    void writeLog(const QString& line);

    std::unique_ptr<LabelPrinting> printing_;
    bool logUnwritable_ = false;
};

// The printers the program offers: the desktop's queues and the built-in PDF
// printer; STAVORA_PRINTERS=pdf leaves only the PDF printer (demonstrations
// and tests), STAVORA_PRINTERS=none none at all.
PrinterOptions PrinterOptionsFromEnvironment();
