/*
 * Fills the made-up record that SampleFields' engine reads. The member initialisers build engine_
 * over host_ and sample_ before this body runs, so the body only sets values inside sample_ and
 * never replaces the snapshot.
 */
#include "label/samplevalues.h"

SampleFields::SampleFields()
{
    TPatient& patient = sample_.Patient;
    TAppointments& appointments = sample_.Appointments;
    patient.SetID(QVariant(100001));
    patient.SetTitle(QStringLiteral("Mrs"));
    patient.SetForename(QStringLiteral("Eleanor"));
    patient.SetSurname(QStringLiteral("Quenby-Hartle"));
    patient.SetSex(QStringLiteral("F"));
    patient.SetDOB(QStringLiteral("14/03/1952"));
    patient.SetNHSNo(QStringLiteral("4010232137"));
    patient.SetAddress1(QStringLiteral("12 Chapel Row"));
    patient.SetAddress2(QStringLiteral("Headingley"));
    patient.SetAddress3(QStringLiteral("Leeds"));
    patient.SetAddress4(QStringLiteral("West Yorkshire"));
    patient.SetPostcode(QStringLiteral("LS6 1AA"));
    patient.SetTelNo(QStringLiteral("0113 496 0000"));
    // The appointment record repeats the patient's name as "Surname, Forename" and the same NHS
    // number, so tokens that read either record draw matching values.
    appointments.SetPatientname(QStringLiteral("Quenby-Hartle, Eleanor"));
    appointments.SetNHSNo(QStringLiteral("4010232137"));
}
