/*
 * Keeps the program's binding to the clinical-system bridge and its login for one run. Each bridge
 * object comes from the creator, either the caller's or the COM runtime's. InitClinicalInterface
 * installs the object and calls Initialise; SplashBind, BindAtStartup and EnsureClinicalLogin call
 * it again while ClinicalInterfaceReady is false. EnsureClinicalLogin logs in with the values
 * StartupLogin gathered and asks again through the login dialog after a failure. Terminate
 * releases the working object at the end of the run. Failures go either to the event log alone or
 * to the error reporter, which shows a box and writes a log line.
 */
#include "app/core/clinical.h"

#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/login.h"
#include "app/core/settings.h"
#include "platform/ini.h"

ClinicalSession::ClinicalSession(EventLog& eventLog, ErrorReporter& errors, Creator create)
    : eventLog_(eventLog), errors_(errors), create_(std::move(create))
{
    // Calling an empty std::function raises std::bad_function_call, so the default creator is put
    // in place before any binding.
    if (!create_)
        create_ = [] { return CoDTUI::Create(); };
}

ClinicalSession::~ClinicalSession()
{
    ClinicalInterface.reset();
    HeldInterface.reset();
}

bool ClinicalSession::DoClinicalLogin() const
{
    return settings_ ? settings_->DoClinicalLogin : true;
}

bool ClinicalSession::InitClinicalInterface(struct VersionInfo& version)
{
    lastBindError_.clear();
    try {
        // The object is installed before Initialise runs, so one whose Initialise answers non-zero
        // stays as ClinicalInterface until the next binding replaces it.
        ComPtr<IDTUI> object = create_();
        if (!object)
            throw Exception(QStringLiteral("The clinical interface could not be created"));
        ClinicalInterface = std::move(object);
        // Emptied first, so fields that Initialise leaves unset do not keep the previous binding's
        // text.
        version.Clinicalsystem.clear();
        version.Version.clear();
        version.DLLPath.clear();
        const HRESULT result = ClinicalInterface->Initialise(&version);
        // For example, Initialise answering 5 leaves "Initialise answered 5" and the method
        // returns false.
        if (result != 0)
            lastBindError_ = QStringLiteral("Initialise answered %1").arg(result);
        return result == 0;
    } catch (const std::exception& error) {
        lastBindError_ = ExceptionMessage(error);
    } catch (...) {
        lastBindError_ = QStringLiteral("Unknown error");
    }
    return false;
}

void ClinicalSession::SplashBind()
{
    // This creation is outside any catch, so a creator that raises here passes the error to the
    // caller and the binding is skipped.
    HeldInterface = create_();
    ClinicalInterfaceReady = InitClinicalInterface(VersionInfo);
}

void ClinicalSession::BindAtStartup()
{
    // Nothing to do when the splash window's binding already succeeded.
    if (ClinicalInterfaceReady)
        return;
    ClinicalInterfaceReady = InitClinicalInterface(VersionInfo);
    if (!ClinicalInterfaceReady) {
        eventLog_.Write(QStringLiteral("DTUI initialisation failed"));
        ClinicalLoggedIn = false;
    }
}

void ClinicalSession::StartupLogin(const QStringList& arguments)
{
    // Whatever comes first on the command line is the alias, a document
    // path included; the stored login overrides the other two.
    LoginAlias = arguments.value(0);
    // value() gives an empty string for a missing argument, so a run with no arguments starts with
    // all three values empty.
    LoginUser = arguments.value(1);
    LoginPassword = arguments.value(2);
    if (!loginDialog_)
        return;
    // Only an alias missing from the command line is read from the dialog's stored settings.
    if (LoginAlias.isEmpty())
        LoginAlias = IniFile(loginDialog_->iniFileName()).ReadString(Tlogindlg::Section, QStringLiteral("Alias"), QString());
    loginDialog_->RestoreState();

    // The type is read from the version record that Initialise filled, so this choice depends on a
    // binding having run first.
    const int16_t type = CSType();
    const bool asksAtStart = type == CSTypes::iSoft1 || type == CSTypes::iSoft2 || type == CSTypes::LV
        || type == CSTypes::PCS4 || type == CSTypes::Demonstration;
    if (asksAtStart && (LoginPassword.isEmpty() || LoginUser.isEmpty()))
        loginDialog_->ShowModal();
}

QString ClinicalSession::failureText(const QVariant& errorstring, HRESULT code) const
{
    // For example, "Bad password" with code 5 gives "Bad password Code = 5".
    return QStringLiteral("%1 Code = %2").arg(errorstring.toString(), QString::number(code));
}

void ClinicalSession::report(const QString& text, bool show)
{
    if (show)
        errors_.RaiseAndReport(text);
    else
        eventLog_.Write(text);
}

bool ClinicalSession::callLogin(HRESULT& code, QVariant& errorstring)
{
    // Reset before each call, so the text of an earlier failure is not reported again.
    errorstring = QVariant();
    code = ClinicalInterface->Login(LoginAlias, LoginUser, LoginPassword, &errorstring);
    if (code != 0)
        return false;
    ClinicalLoggedIn = true;
    // On success, the bridge's text is logged as it stands.
    eventLog_.Write(errorstring.toString());
    return true;
}

bool ClinicalSession::showLoginDialog()
{
    // No dialog counts as a cancel, which ends the retry loop in EnsureClinicalLogin.
    return loginDialog_ && loginDialog_->ShowModal();
}

bool ClinicalSession::EnsureClinicalLogin(bool showErrors)
{
    if (!ClinicalInterfaceReady) {
        eventLog_.Write(QStringLiteral("Re-attempting DTUI initialisation"));
        ClinicalInterfaceReady = InitClinicalInterface(VersionInfo);
        if (ClinicalInterfaceReady)
            eventLog_.Write(QStringLiteral("DTUI initialisation successful"));
    }
    if (!ClinicalInterfaceReady) {
        eventLog_.Write(QStringLiteral("DTUI initialisation failed"));
        ClinicalLoggedIn = false;
        return false;
    }
    // With login turned off, the current state is returned without calling Login, so a session
    // that never logged in answers false.
    if (ClinicalLoggedIn || !DoClinicalLogin())
        return ClinicalLoggedIn;

    HRESULT code = 0;
    QVariant errorstring;
    if (callLogin(code, errorstring))
        return true;
    QString text = failureText(errorstring, code);

    // SystmOne's bridge takes no details: asking the user would not help.
    if (CSType() == CSTypes::SystmOne) {
        report(text, showErrors);
        return false;
    }

    // Each pass reports the last failure, empties the user name and password, and asks again. When
    // a login fails after OK, RaiseAndReport shows it at once, and the next pass reports the same
    // text again. The loop ends on success or when the dialog is cancelled.
    bool dialogOk = false;
    do {
        report(text, showErrors);
        LoginPassword.clear();
        LoginUser.clear();
        dialogOk = showLoginDialog();
        if (dialogOk && !callLogin(code, errorstring)) {
            text = failureText(errorstring, code);
            errors_.RaiseAndReport(text);
            LoginPassword.clear();
            LoginUser.clear();
        }
    } while (!ClinicalLoggedIn && dialogOk);
    return ClinicalLoggedIn;
}

void ClinicalSession::OnActivate(const QString& programVersion)
{
    // Failures here only reach the event log, never a box.
    EnsureClinicalLogin(false);
    eventLog_.Write(QStringLiteral("Program Version: %1").arg(programVersion));
    eventLog_.Write(QStringLiteral("Clinical Interface: %1").arg(VersionInfo.Clinicalsystem));
    eventLog_.Write(QStringLiteral("Clinical Interface Version: %1").arg(VersionInfo.Version));
    eventLog_.Write(QStringLiteral("Clinical Interface Path: %1").arg(VersionInfo.DLLPath));
}

void ClinicalSession::Terminate()
{
    if (!ClinicalInterface)
        return;
    try {
        // The answer of Terminate is discarded; only a raise is caught.
        ClinicalInterface->Terminate();
    } catch (...) {
        // The run is ending; a bridge that fails to tidy up changes nothing.
    }
    // Only the working object is released here; HeldInterface stays until the destructor.
    ClinicalInterface.reset();
    // Without an object there is nothing bound or logged in to any more.
    ClinicalInterfaceReady = false;
    ClinicalLoggedIn = false;
}
