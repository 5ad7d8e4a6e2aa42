#pragma once
// What the printing road needs of the shell: the event log, the clinical
// interface and its login, the settings and their lookups, and the error
// report. The shell implements it over its clinical session, settings and
// error reporter; tests fake it.

#include <QString>
#include <QVariant>

class PrintHost {
public:
    virtual ~PrintHost() = default;

    // Appends a line to the event log; may raise when it cannot be written.
    virtual void EventLog(const QString& line) = 0;

    // --- The clinical interface ---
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
    // The clinical system's current user; nothing without a bound interface.
    virtual QVariant GetCurrentUserID() { return {}; }

    // --- Settings ---
    virtual bool separate_sites() const = 0;
    // 1 print, 2 preview, anything else nothing.
    virtual int DefaultHKaction() const = 0;
    // False when the reason is in the exclusion list.
    virtual bool ReasonAllowed(const QString& reason) = 0;
    // Whether a hot key may act with the program now in front.
    virtual bool HotkeyScopeAllows() = 0;
    // Forgets the remembered prompt answers that do not persist.
    virtual void ClearPromptValuesForPrint() = 0;

    // Shows the text in an error box and logs it as a general error; the
    // caller goes on.
    virtual void RaiseAndReport(const QString& text) = 0;
};
