#pragma once
// What the field tokens need of the rest of the program. The shell implements
// it over its patient and appointment objects, the settings dialog's values
// and lookups, the clinical interface and the event log; tests fake it.

#include "label/fieldtypes.h"
#include "platform/datetime.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TPatient;
class TAppointments;

class FieldHost {
public:
    virtual ~FieldHost() = default;

    // The program's one patient and its coming appointments; the current
    // appointment is the one under the list's cursor.
    virtual TPatient& patient() = 0;
    virtual TAppointments& appointments() = 0;

    // Settings values.
    virtual bool suppressampm() const = 0;
    virtual bool enforcereasonlookup() const = 0;
    // The fixed variable "LVAR1".."LVAR3" or "SVAR1".."SVAR3" as the settings
    // dialog holds it now.
    virtual QString fixedVariable(const QString& name) const = 0;

    // The settings lookups; both may throw (an invalid mask, a prompt left
    // unanswered).
    virtual QString AliasLookup(const QString& value, const QString& options, bool enforce) = 0;
    virtual QString ResolvePromptVariable(TEFieldtype kind, const QString& options) = 0;

    // The clinical interface: whether one is bound, and its current user
    // (may throw).
    virtual bool hasClinicalInterface() const = 0;
    virtual QVariant GetCurrentUserID() = 0;

    virtual QString WindowsUserName() = 0;

    // Appends a line to the event log; may throw when the log cannot be written.
    virtual void EventLog(const QString& message) = 0;

    // The clock and the regional settings the values are formatted with.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual const FormatSettings& formatSettings() const { return defaultFormatSettings(); }
};
