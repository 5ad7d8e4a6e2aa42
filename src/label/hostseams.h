#pragma once
// The seams between the label engine and the shell, one job each: the event
// log, the clinical source a print's snapshot is read from (and its narrow
// part the field tokens may ask: who is using it), the settings the engine
// reads, and the questions and reports that reach the user. The shell
// implements each once; tests and the tools without a clinical system fake
// them (see standalonehost.h). Hosts derive from the seams virtually, so a
// class serving both the printing road and the field tokens has one of each.

#include "label/fieldtypes.h"
#include "platform/datetime.h"

#include <QString>
#include <QVariant>

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends a line to the event log; may raise when it cannot be written.
    virtual void EventLog(const QString& line) = 0;
};

// What the field tokens may ask of the clinical system: the patient they
// read only from the print's snapshot, never from here.
class CurrentUserSource {
public:
    virtual ~CurrentUserSource() = default;
    // Whether a clinical interface is bound.
    virtual bool hasClinicalInterface() const = 0;
    // The clinical system's current user; nothing without a bound interface.
    // May raise.
    virtual QVariant GetCurrentUserID() = 0;
};

class ClinicalSource : public virtual CurrentUserSource {
public:
    // True when the interface is bound and logged in; with showErrors a
    // failed login shows in error boxes. May raise (the bridge's Login).
    virtual bool EnsureClinicalLogin(bool showErrors) = 0;
    // The clinical login is in use at all.
    virtual bool DoClinicalLogin() const = 0;
    virtual bool ClinicalLoggedIn() const = 0;
    // The clinical system's type as the bridge reported it.
    virtual int CSType() const = 0;
    // The bridge's answers; each raises when no interface is bound or the
    // bridge raises.
    virtual qint32 GetPatientID() = 0;
    virtual QString GetPatientfromID(qint32 patientId) = 0;
    virtual QString GetAppts(qint32 patientId, qint16 days) = 0;
};

class PrintSettings {
public:
    virtual ~PrintSettings() = default;
    virtual bool separate_sites() const = 0;
    // 1 print, 2 preview, anything else nothing.
    virtual int DefaultHKaction() const = 0;
    // False when the reason is in the exclusion list.
    virtual bool ReasonAllowed(const QString& reason) = 0;
    virtual bool suppressampm() const = 0;
    virtual bool enforcereasonlookup() const = 0;
    // The fixed variable "LVAR1".."LVAR3" or "SVAR1".."SVAR3" as the settings
    // dialog holds it now.
    virtual QString fixedVariable(const QString& name) const = 0;
    // May throw (an invalid mask).
    virtual QString AliasLookup(const QString& value, const QString& options, bool enforce) = 0;
    // The regional settings values are formatted with.
    virtual const FormatSettings& formatSettings() const { return defaultFormatSettings(); }
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // The answer to a prompt variable, asked when none is remembered; throws
    // when the prompt is left unanswered.
    virtual QString ResolvePromptVariable(TEFieldtype kind, const QString& options) = 0;
    // Forgets the remembered prompt answers that do not persist.
    virtual void ClearPromptValuesForPrint() = 0;
    // Whether a hot key may act with the program now in front.
    virtual bool HotkeyScopeAllows() = 0;
    // Shows the text in an error box and logs it as a general error; the
    // caller goes on.
    virtual void RaiseAndReport(const QString& text) = 0;
};
