#pragma once
// The values of the printing road that live for the whole run: the one
// patient and the one list of coming appointments that every print refills,
// the patient identifier the clinical system gave for the print under way,
// whether the elements draw for the printer or the preview, and the
// appointment-choice dialog between the choice and the print that uses it.
// The main window owns one and hands it to whoever prints.

#include "label/printing/printdialogs.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"

#include <QString>

#include <memory>

class PrintState {
public:
    // Identifier values with a meaning of their own.
    static constexpr qint32 NoPatient = 0;  // no patient open, or not asked yet
    static constexpr qint32 StopPrint = -1; // the bridge's answer that ends the print silently
    // What the elements are drawing on.
    static constexpr int ModePrinter = 1;
    static constexpr int ModePreview = 2;

    PrintState() = default;
    PrintState(const PrintState&) = delete;
    PrintState& operator=(const PrintState&) = delete;

    TPatient Patient;
    TAppointments Appointments;
    // What IDTUI.GetPatientID answered; reset at every print and preview.
    qint32 CurrentPatientID = NoPatient;
    // 1 printer, 2 preview; keeps its last value between drawings.
    int PrintMode = 0;
    // The dialog in which the user ticked the appointments; freed at the end
    // of the next label print.
    std::unique_ptr<TMultiappfrm> ChoiceDialog;

    // Why the last fetch of the patient or of the appointments could not be
    // read; empty when it could (or nothing was fetched). A label that needs
    // what failed is not printed, so a label never carries another patient's
    // data or comes out half filled as if it were complete.
    QString PatientDataError;
    QString AppointmentsDataError;
};
