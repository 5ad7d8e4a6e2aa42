#pragma once
// The shell's core without a main window, for stavora-print and the test
// hosts: settings, error reports, the clinical binding and login, the
// built-in PDF printer and the printing services, wired as the program wires
// them. The label windows' side is the headless host (label/headless).

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/login.h"
#include "app/core/printshell.h"
#include "app/core/settings.h"
#include "label/fields.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printstate.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <functional>

class EventLog;

// Who answers: the print dialogs, and the settings', error and login
// dialogs (each may be absent).
struct HeadlessShellUser {
    PrintUi& print;
    SettingsUi* settings = nullptr;
    MessageUi* messages = nullptr;
    LoginDialogUi* login = nullptr;
};

class HeadlessShell {
public:
    // The program folder ends in a separator; printing goes to the built-in
    // PDF printer writing into pdfFolder (its usual folder when empty).
    HeadlessShell(const QString& progDir, const QString& pdfFolder, EventLog& log, HeadlessShellUser user);
    HeadlessShell(const HeadlessShell&) = delete;
    HeadlessShell& operator=(const HeadlessShell&) = delete;

    // Reads the settings, runs `afterSettings`, then binds the clinical
    // system and logs in as the splash and main windows do; each failure is
    // reported as the program reports it and the start goes on.
    void Start(const QStringList& loginArguments, const QString& version,
               const std::function<void()>& afterSettings = {});

    ErrorReporter errors;
    Settings settings;
    ClinicalSession session;
    Tlogindlg loginDialog;
    Printer printer;
    PrinterSetup setup;
    PrintState state;
    ShellPrintHost printHost;
    ShellFieldHost fieldHost;
    FieldEngine fields;
    LabelPrinting printing;
};
