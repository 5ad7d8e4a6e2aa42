#pragma once
// Sample values for the field tokens, so the design surface can draw a
// label's barcodes as the real symbols they print as. A made-up patient of
// typical lengths (a valid NHS number, a two-part surname, a five-line
// address); nothing is fetched, logged or asked.

#include "label/fieldhost.h"
#include "label/fields.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"

class SampleFieldHost : public FieldHost {
public:
    SampleFieldHost();

    TPatient& patient() override { return patient_; }
    TAppointments& appointments() override { return appointments_; }
    bool suppressampm() const override { return false; }
    bool enforcereasonlookup() const override { return false; }
    QString fixedVariable(const QString& name) const override;
    QString AliasLookup(const QString& value, const QString&, bool) override { return value; }
    QString ResolvePromptVariable(TEFieldtype, const QString&) override { return QStringLiteral("Sample"); }
    bool hasClinicalInterface() const override { return false; }
    QVariant GetCurrentUserID() override { return QVariant(); }
    QString WindowsUserName() override { return QStringLiteral("user"); }
    void EventLog(const QString&) override {}

private:
    TPatient patient_;
    TAppointments appointments_;
};

// A field engine over the sample values.
class SampleFields {
public:
    SampleFields() : engine_(host_) {}
    FieldEngine& engine() { return engine_; }

private:
    SampleFieldHost host_;
    FieldEngine engine_;
};
