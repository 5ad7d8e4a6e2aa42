#pragma once
// The shell's core without a main window, for stavora-print, the benchmarks
// and the test hosts: the program's own services (settings, error reports,
// the clinical binding, the printing services), wired as the program wires
// them, with the built-in PDF printer only, the login dialog and the start
// the splash and main windows make. The label windows' side is the headless
// host (label/headless).

#include "app/core/appservices.h"
#include "app/core/login.h"

#include <functional>

// Who answers: the print dialogs, and the settings', error and login
// dialogs (each may be absent).
struct HeadlessShellUser {
    PrintUi& print;
    SettingsUi* settings = nullptr;
    MessageUi* messages = nullptr;
    LoginDialogUi* login = nullptr;
};

class HeadlessShell : public AppServices {
public:
    // The program folder ends in a separator; printing goes to the built-in
    // PDF printer writing into pdfFolder (its usual folder when empty). The
    // clinical class is made by `creator` (the COM runtime when empty).
    HeadlessShell(const QString& progDir, const QString& pdfFolder, EventLog& log, HeadlessShellUser user,
                  ClinicalSession::Creator creator = {});
    ~HeadlessShell();

    // Reads the settings, runs `afterSettings`, then binds the clinical
    // system and logs in as the splash and main windows do; each failure is
    // reported as the program reports it and the start goes on.
    void Start(const QStringList& loginArguments, const QString& version,
               const std::function<void()>& afterSettings = {});

    Tlogindlg loginDialog;
};
