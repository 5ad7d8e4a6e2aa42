#pragma once
// The snapshot of the print under way: the patient identifier the clinical
// system gave, the patient, the coming appointments and the current user,
// read once for that identifier when the print starts and forgotten when it
// ends. The field tokens read their values from it.

#include "lib1/appointments.h"
#include "lib1/patient.h"

#include <QString>
#include <QVariant>

class PrintSnapshot {
public:
    // Identifier values with a meaning of their own.
    static constexpr qint32 NoPatient = 0;  // no patient open, or not asked yet
    static constexpr qint32 StopPrint = -1; // the bridge's answer that ends the print silently

    TPatient Patient;
    TAppointments Appointments;
    // What IDTUI.GetPatientID answered; reset at every print and preview.
    qint32 CurrentPatientID = NoPatient;
    // The clinical system's current user, as read with the patient.
    QVariant CurrentUser;
    // The print under way has read its snapshot; every later step of it
    // fills its elements from that and asks the clinical system nothing
    // more. AppointmentsRead: the appointments were asked for as well.
    bool SnapshotTaken = false;
    bool AppointmentsRead = false;
    // The clinical system gave a Patient document with content.
    bool PatientRead = false;
    // Why the last fetch of the patient or of the appointments could not be
    // read; empty when it could (or nothing was fetched). A label that needs
    // what failed is not printed, so a label never carries another patient's
    // data or comes out half filled as if it were complete.
    QString PatientDataError;
    QString AppointmentsDataError;

    // Empties the snapshot: no identifier, patient, appointments (NHS number
    // included), user or read errors remain.
    void ForgetSnapshot()
    {
        Patient.SetXML(QString());
        Appointments.Clear();
        Appointments.SetNHSNo(QString());
        CurrentPatientID = NoPatient;
        CurrentUser = QVariant();
        SnapshotTaken = false;
        AppointmentsRead = false;
        PatientRead = false;
        PatientDataError.clear();
        AppointmentsDataError.clear();
    }
};
