#include "app/core/printshell.h"

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "label/printing/printstate.h"
#include "lib1/winutils.h"

ShellPrintHost::ShellPrintHost(ClinicalSession& session, Settings& settings, ErrorReporter& errors, ::EventLog& log)
    : session_(session), settings_(settings), errors_(errors), log_(log)
{
}

void ShellPrintHost::EventLog(const QString& line)
{
    if (writer_)
        writer_(line);
    else
        log_.Write(line);
}

bool ShellPrintHost::EnsureClinicalLogin(bool showErrors)
{
    return session_.EnsureClinicalLogin(showErrors);
}

bool ShellPrintHost::DoClinicalLogin() const
{
    return session_.DoClinicalLogin();
}

bool ShellPrintHost::ClinicalLoggedIn() const
{
    return session_.ClinicalLoggedIn;
}

int ShellPrintHost::CSType() const
{
    return session_.CSType();
}

IDTUI& ShellPrintHost::bridge()
{
    if (!session_.ClinicalInterface)
        throw Exception(QStringLiteral("The clinical interface is not available"));
    return *session_.ClinicalInterface;
}

qint32 ShellPrintHost::GetPatientID()
{
    return bridge().GetPatientID();
}

QString ShellPrintHost::GetPatientfromID(qint32 patientId)
{
    QString document;
    bridge().GetPatientfromID(&document, patientId);
    return document;
}

QString ShellPrintHost::GetAppts(qint32 patientId, qint16 days)
{
    QString document;
    bridge().GetAppts(&document, patientId, days);
    return document;
}

QVariant ShellPrintHost::GetCurrentUserID()
{
    QVariant user;
    if (session_.ClinicalInterface)
        session_.ClinicalInterface->GetCurrentUserID(&user);
    return user;
}

bool ShellPrintHost::separate_sites() const
{
    return settings_.separate_sites;
}

int ShellPrintHost::DefaultHKaction() const
{
    return settings_.DefaultHKaction;
}

bool ShellPrintHost::ReasonAllowed(const QString& reason)
{
    return settings_.ReasonAllowed(reason);
}

bool ShellPrintHost::HotkeyScopeAllows()
{
    return settings_.HotkeyScopeAllows();
}

void ShellPrintHost::ClearPromptValuesForPrint()
{
    settings_.ClearPromptValuesForPrint();
}

void ShellPrintHost::RaiseAndReport(const QString& text)
{
    errors_.RaiseAndReport(text);
}

ShellFieldHost::ShellFieldHost(PrintState& state, Settings& settings, ClinicalSession& session, ::EventLog& log)
    : state_(state), settings_(settings), session_(session), log_(log)
{
}

TPatient& ShellFieldHost::patient()
{
    return state_.Patient;
}

TAppointments& ShellFieldHost::appointments()
{
    return state_.Appointments;
}

bool ShellFieldHost::suppressampm() const
{
    return settings_.suppressampm;
}

bool ShellFieldHost::enforcereasonlookup() const
{
    return settings_.enforcereasonlookup;
}

QString ShellFieldHost::fixedVariable(const QString& name) const
{
    return settings_.FixedVariable(name);
}

QString ShellFieldHost::AliasLookup(const QString& value, const QString& options, bool enforce)
{
    return settings_.AliasLookup(value, options, enforce);
}

QString ShellFieldHost::ResolvePromptVariable(TEFieldtype kind, const QString& options)
{
    return settings_.ResolvePromptVariable(kind, options);
}

bool ShellFieldHost::hasClinicalInterface() const
{
    return bool(session_.ClinicalInterface);
}

QVariant ShellFieldHost::GetCurrentUserID()
{
    // A print shows the user read with its patient, on every page.
    if (state_.SnapshotTaken)
        return state_.CurrentUser;
    QVariant user;
    if (session_.ClinicalInterface)
        session_.ClinicalInterface->GetCurrentUserID(&user);
    return user;
}

QString ShellFieldHost::WindowsUserName()
{
    return ::WindowsUserName();
}

void ShellFieldHost::EventLog(const QString& message)
{
    if (writer_)
        writer_(message);
    else
        log_.Write(message);
}
