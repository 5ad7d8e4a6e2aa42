#pragma once
// What label-render stands in for behind the field tokens: the patient and
// appointments read from documents, variables from the command line, no
// clinical system. The shell behind the label window is the headless host.

#include "label/fieldhost.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"

#include <QHash>
#include <QTextStream>

class RenderFieldHost : public FieldHost {
public:
    TPatient patientRecord;
    TAppointments appointmentList;
    // LVAR1..3, SVAR1..3 and PVAR1..3 by name.
    QHash<QString, QString> variables;

    TPatient& patient() override { return patientRecord; }
    TAppointments& appointments() override { return appointmentList; }
    bool suppressampm() const override { return false; }
    bool enforcereasonlookup() const override { return false; }
    QString fixedVariable(const QString& name) const override { return variables.value(name.toUpper()); }
    // No alias table: a value stands for itself.
    QString AliasLookup(const QString& value, const QString&, bool) override { return value; }
    QString ResolvePromptVariable(TEFieldtype kind, const QString&) override
    {
        return variables.value(fieldTypeName(kind).toUpper());
    }
    bool hasClinicalInterface() const override { return false; }
    QVariant GetCurrentUserID() override { return {}; }
    QString WindowsUserName() override { return qEnvironmentVariable("USER"); }
    void EventLog(const QString& message) override { QTextStream(stderr) << "log: " << message << '\n'; }
};
