#pragma once
// The shell's side of printing: the printing road's host over the clinical
// session, the settings, the error reports and the event log, and the field
// tokens' host over the print state and the same services. The main window
// (and the command-line printer) make one of each for the run.

#include "label/fieldhost.h"
#include "label/printing/printhost.h"

#include <functional>

class ClinicalSession;
class IDTUI;
class ErrorReporter;
class EventLog;
class PrintState;
class Settings;

// How a host writes its event-log lines; empty: straight to the log.
using LogWriter = std::function<void(const QString& line)>;

class ShellPrintHost : public PrintHost {
public:
    ShellPrintHost(ClinicalSession& session, Settings& settings, ErrorReporter& errors, ::EventLog& log);
    void setLogWriter(LogWriter writer) { writer_ = std::move(writer); }

    void EventLog(const QString& line) override;

    bool EnsureClinicalLogin(bool showErrors) override;
    bool DoClinicalLogin() const override;
    bool ClinicalLoggedIn() const override;
    int CSType() const override;
    qint32 GetPatientID() override;
    QString GetPatientfromID(qint32 patientId) override;
    QString GetAppts(qint32 patientId, qint16 days) override;
    QVariant GetCurrentUserID() override;

    bool separate_sites() const override;
    int DefaultHKaction() const override;
    bool ReasonAllowed(const QString& reason) override;
    bool HotkeyScopeAllows() override;
    void ClearPromptValuesForPrint() override;

    void RaiseAndReport(const QString& text) override;

private:
    IDTUI& bridge();

    ClinicalSession& session_;
    Settings& settings_;
    ErrorReporter& errors_;
    ::EventLog& log_;
    LogWriter writer_;
};

class ShellFieldHost : public FieldHost {
public:
    ShellFieldHost(PrintState& state, Settings& settings, ClinicalSession& session, ::EventLog& log);
    void setLogWriter(LogWriter writer) { writer_ = std::move(writer); }

    TPatient& patient() override;
    TAppointments& appointments() override;
    bool suppressampm() const override;
    bool enforcereasonlookup() const override;
    QString fixedVariable(const QString& name) const override;
    QString AliasLookup(const QString& value, const QString& options, bool enforce) override;
    QString ResolvePromptVariable(TEFieldtype kind, const QString& options) override;
    bool hasClinicalInterface() const override;
    QVariant GetCurrentUserID() override;
    QString WindowsUserName() override;
    void EventLog(const QString& message) override;

private:
    PrintState& state_;
    Settings& settings_;
    ClinicalSession& session_;
    ::EventLog& log_;
    LogWriter writer_;
};
