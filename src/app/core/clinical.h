#pragma once
// The program's hold on the clinical system: the bridge object that serves
// IDTUI (whichever library registered the class DTUI last), what it said
// about itself when it was initialised, and the login.
//
// One session lives for the whole run. Binding makes a new working object
// and initialises it; a failed binding is tried again at the main window's
// creation and at every EnsureClinicalLogin until one succeeds. The login
// happens once per run; new details count from the next start.

#include "bridges/common/svclinicalui.h"

#include <QString>
#include <QStringList>

#include <functional>

class ErrorReporter;
class EventLog;
class Settings;
class Tlogindlg;

// Clinical-system type codes as the program acts on them.
namespace CSTypes {
constexpr int16_t iSoft1 = 1;
constexpr int16_t iSoft2 = 2;
constexpr int16_t LV = 3;     // alias: IP address|UCI|VGN
constexpr int16_t PCS4 = 4;   // alias: IP address|database
constexpr int16_t PCS5 = 5;
constexpr int16_t SystmOne = 6;
constexpr int16_t Demonstration = 7;
} // namespace CSTypes

class ClinicalSession {
public:
    // Makes a new object of the class DTUI; raises when it cannot.
    using Creator = std::function<ComPtr<IDTUI>()>;

    // Without a creator the class is created through the COM runtime.
    ClinicalSession(EventLog& eventLog, ErrorReporter& errors, Creator create = {});
    ~ClinicalSession();
    ClinicalSession(const ClinicalSession&) = delete;
    ClinicalSession& operator=(const ClinicalSession&) = delete;

    // The settings that decide whether to log in at all (null: always).
    void setSettings(const Settings* settings) { settings_ = settings; }
    // The login dialog, made at start-up; without one a login that fails is
    // not asked again.
    void setLoginDialog(Tlogindlg* dialog) { loginDialog_ = dialog; }
    Tlogindlg* loginDialog() const { return loginDialog_; }

    // --- Values of the run ---
    ComPtr<IDTUI> ClinicalInterface;
    struct VersionInfo VersionInfo;
    bool ClinicalInterfaceReady = false;
    bool ClinicalLoggedIn = false;
    QString LoginAlias;
    QString LoginUser;
    QString LoginPassword;
    // The splash window's own object: made first, never called, kept to the end.
    ComPtr<IDTUI> HeldInterface;

    // Log in at all: clinsystemlogin while UseFDW is on, else true.
    bool DoClinicalLogin() const;
    int16_t CSType() const { return VersionInfo.CSType; }
    // "Login details" is offered for every type but SystmOne.
    bool LoginDetailsEnabled() const { return CSType() != CSTypes::SystmOne; }

    // Binding: a new working object replaces the old one, its version record
    // is emptied and filled by Initialise. True exactly when Initialise
    // answered 0; a class that cannot be created, or an Initialise that
    // raises, gives false and nothing more.
    bool InitClinicalInterface(struct VersionInfo& version);
    // Why the last binding failed, for developer tools; empty after success.
    const QString& lastBindError() const { return lastBindError_; }

    // The splash window's creation: the held object (raises when the class
    // cannot be created; the caller shows that in an error box), then the
    // first binding. The splash shows "For " + VersionInfo.Clinicalsystem.
    void SplashBind();
    // The main window's creation: binds again when the splash could not,
    // logging "DTUI initialisation failed" when it fails again.
    void BindAtStartup();
    // The login's start-up steps: arguments are the command-line arguments
    // after the program (the first is the alias, whatever it is), then the
    // stored login; the dialog opens when a type that needs a user name and
    // password has none.
    void StartupLogin(const QStringList& arguments);

    // True when bound and logged in. Binds again when binding has failed;
    // logs in when not logged in yet, asking through the login dialog after
    // a failure (every type but SystmOne) until it succeeds or the user
    // cancels. With showErrors the failures show in error boxes too. An
    // error the bridge's Login raises reaches the caller.
    bool EnsureClinicalLogin(bool showErrors);

    // The main window became active: the login, then the version lines.
    void OnActivate(const QString& programVersion);

    // End of the run: Terminate on the working object (its answer is not
    // looked at), then both objects are released.
    void Terminate();

private:
    void report(const QString& text, bool show);
    QString failureText(const QVariant& errorstring, HRESULT code) const;
    // One call of Login with the current values; true on success.
    bool callLogin(HRESULT& code, QVariant& errorstring);
    bool showLoginDialog();

    EventLog& eventLog_;
    ErrorReporter& errors_;
    Creator create_;
    const Settings* settings_ = nullptr;
    Tlogindlg* loginDialog_ = nullptr;
    QString lastBindError_;
};
