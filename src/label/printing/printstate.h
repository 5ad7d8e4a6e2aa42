#pragma once
// The values of the printing road: the snapshot of the print under way (the
// patient identifier the clinical system gave, the patient, the coming
// appointments and the current user, read once for that identifier when the
// print starts and forgotten when it ends), whether the elements draw for
// the printer or the preview, and the appointment-choice dialog between the
// choice and the print that uses it. The main window owns one and hands it
// to whoever prints.

#include "label/printing/printdialogs.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"

#include <QString>
#include <QStringList>
#include <QVariant>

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

    // --- The snapshot of the print under way ---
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

    // --- The print under way ---
    // True from the first question of a print or preview to its last page,
    // whichever window it runs in: every window shares this state, and a
    // second print started meanwhile (a hot key, the tray menu, a command
    // while a dialog of the first is open) would replace what the first
    // is using. Such a request only beeps.
    bool Running = false;
    // Set by the print under way just before it calls another print entry
    // point itself (a job printing its labels, the preview's Print button):
    // that call joins the print rather than being refused.
    bool HandingOver = false;
    // Why prints ended with less printed than asked, one line each, in
    // order, for the whole run of the program (the command-line printer
    // turns them into its exit code).
    QStringList Failures;
    // How many there have been in the run, however many are kept.
    qint64 FailureCount = 0;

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

// One print or preview, from its first question to its last page. The
// outermost one marks the shared state running; one begun while it runs
// joins it when handed over, else is refused (Entered() false).
class PrintRun {
public:
    explicit PrintRun(PrintState& state) : state_(state)
    {
        if (!state_.Running) {
            state_.Running = true;
            state_.ForgetSnapshot();
            outermost_ = true;
            entered_ = true;
        } else if (state_.HandingOver) {
            state_.HandingOver = false;
            entered_ = true;
        }
    }
    ~PrintRun()
    {
        if (outermost_) {
            state_.Running = false;
            state_.HandingOver = false;
            // Nothing of this print is left for the next one.
            state_.ForgetSnapshot();
        }
    }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    bool Entered() const { return entered_; }

    // Held around a call the print under way makes to a print entry point.
    class HandOver {
    public:
        explicit HandOver(PrintState& state) : state_(state) { state_.HandingOver = true; }
        ~HandOver() { state_.HandingOver = false; }
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

    private:
        PrintState& state_;
    };

private:
    PrintState& state_;
    bool entered_ = false;
    bool outermost_ = false;
};
