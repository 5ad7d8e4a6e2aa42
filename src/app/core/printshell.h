#pragma once
// The shell's side of the label engine: each of its seams (the event log, the
// clinical source, the print settings and the user prompts) over the
// clinical session, the settings, the error reports and the event log. The
// printing road and the field tokens share the one the program makes.

#include "label/fieldhost.h"
#include "label/printing/printhost.h"

#include <functional>

class ClinicalSession;
class IDTUI;
class ErrorReporter;
class EventLog;
class Settings;

// How a host writes its event-log lines; empty: straight to the log.
using LogWriter = std::function<void(const QString& line)>;

class ShellHost : public PrintHost, public FieldHost {
public:
    ShellHost(ClinicalSession& session, Settings& settings, ErrorReporter& errors, ::EventLog& log);
    void setLogWriter(LogWriter writer) { writer_ = std::move(writer); }

    // LogSink
    void EventLog(const QString& line) override;

    // ClinicalSource
    bool EnsureClinicalLogin(bool showErrors) override;
    bool DoClinicalLogin() const override;
    bool ClinicalLoggedIn() const override;
    int CSType() const override;
    bool hasClinicalInterface() const override;
    qint32 GetPatientID() override;
    QString GetPatientfromID(qint32 patientId) override;
    QString GetAppts(qint32 patientId, qint16 days) override;
    QVariant GetCurrentUserID() override;

    // PrintSettings
    bool separate_sites() const override;
    int DefaultHKaction() const override;
    bool ReasonAllowed(const QString& reason) override;
    bool suppressampm() const override;
    bool enforcereasonlookup() const override;
    QString fixedVariable(const QString& name) const override;
    QString AliasLookup(const QString& value, const QString& options, bool enforce) override;

    // UserPrompts
    QString ResolvePromptVariable(TEFieldtype kind, const QString& options) override;
    void ClearPromptValuesForPrint() override;
    bool HotkeyScopeAllows() override;
    void RaiseAndReport(const QString& text) override;

    QString WindowsUserName() override;

private:
    IDTUI& bridge();

    ClinicalSession& session_;
    Settings& settings_;
    ErrorReporter& errors_;
    ::EventLog& log_;
    LogWriter writer_;
};
