/*
 * Forwards each call of the label engine's host seams to the clinical session, the settings, the
 * error reporter or the event log, adding almost nothing of its own. Event-log lines go to the
 * writer set through setLogWriter when there is one, and otherwise straight to the log. Patient
 * and appointment calls reach the clinical interface through bridge(), which throws when the
 * session has no interface. GetCurrentUserID is the one call that tolerates a missing interface.
 */
#include "app/core/printshell.h"

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "lib1/winutils.h"

ShellHost::ShellHost(ClinicalSession& session, Settings& settings, ErrorReporter& errors, ::EventLog& log)
    : session_(session), settings_(settings), errors_(errors), log_(log)
{
}

void ShellHost::EventLog(const QString& line)
{
    // An empty std::function tests false, so passing an empty LogWriter to setLogWriter sends
    // lines back to the event log.
    if (writer_)
        writer_(line);
    else
        log_.Write(line);
}

bool ShellHost::EnsureClinicalLogin(bool showErrors)
{
    return session_.EnsureClinicalLogin(showErrors);
}

bool ShellHost::DoClinicalLogin() const
{
    return session_.DoClinicalLogin();
}

bool ShellHost::ClinicalLoggedIn() const
{
    return session_.ClinicalLoggedIn;
}

int ShellHost::CSType() const
{
    return session_.CSType();
}

bool ShellHost::hasClinicalInterface() const
{
    return bool(session_.ClinicalInterface);
}

IDTUI& ShellHost::bridge()
{
    // Throwing here, rather than dereferencing null, means GetPatientID, GetPatientfromID and
    // GetAppts all raise an Exception when the session has no interface.
    if (!session_.ClinicalInterface)
        throw Exception(QStringLiteral("The clinical interface is not available"));
    return *session_.ClinicalInterface;
}

qint32 ShellHost::GetPatientID()
{
    return bridge().GetPatientID();
}

QString ShellHost::GetPatientfromID(qint32 patientId)
{
    // The document starts empty, and the interface fills it through the pointer. Whatever it
    // leaves there is returned unchanged.
    QString document;
    bridge().GetPatientfromID(&document, patientId);
    return document;
}

QString ShellHost::GetAppts(qint32 patientId, qint16 days)
{
    QString document;
    bridge().GetAppts(&document, patientId, days);
    return document;
}

QVariant ShellHost::GetCurrentUserID()
{
    QVariant user;
    // Unlike the calls that go through bridge(), a missing interface gives no exception here. The
    // caller gets a null, invalid QVariant.
    if (session_.ClinicalInterface)
        session_.ClinicalInterface->GetCurrentUserID(&user);
    return user;
}

bool ShellHost::separate_sites() const
{
    return settings_.separate_sites;
}

int ShellHost::DefaultHKaction() const
{
    return settings_.DefaultHKaction;
}

bool ShellHost::ReasonAllowed(const QString& reason)
{
    return settings_.ReasonAllowed(reason);
}

bool ShellHost::suppressampm() const
{
    return settings_.suppressampm;
}

bool ShellHost::enforcereasonlookup() const
{
    return settings_.enforcereasonlookup;
}

QString ShellHost::fixedVariable(const QString& name) const
{
    return settings_.FixedVariable(name);
}

QString ShellHost::AliasLookup(const QString& value, const QString& options, bool enforce)
{
    return settings_.AliasLookup(value, options, enforce);
}

QString ShellHost::ResolvePromptVariable(TEFieldtype kind, const QString& options)
{
    return settings_.ResolvePromptVariable(kind, options);
}

bool ShellHost::HotkeyScopeAllows()
{
    return settings_.HotkeyScopeAllows();
}

void ShellHost::ClearPromptValuesForPrint()
{
    settings_.ClearPromptValuesForPrint();
}

void ShellHost::RaiseAndReport(const QString& text)
{
    errors_.RaiseAndReport(text);
}

QString ShellHost::WindowsUserName()
{
    return ::WindowsUserName();
}
