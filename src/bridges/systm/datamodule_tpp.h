#pragma once
// The SystmOne bridge's data module: the patient open in SystmOne with his
// coming appointments, asked of SystmOne's client-integration service on
// this machine, and SystmOne's users, by which clinicians are named. Before
// asking, a lookup can drive SystmOne's appointment ledger with key strokes
// so that the selected appointment's patient is opened.

#include "bridges/common/fdwapi.h"
#include "bridges/common/sendkeys.h"
#include "bridges/systm/systm_settings.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/referrals.h"
#include "lib1/users.h"

#include <QString>
#include <QTimer>

#include <cstdint>

class TDM {
public:
    // DataModuleCreate: the model objects, and the countdown's timer running.
    explicit TDM(MessageBoxes& messages);
    ~TDM(); // DataModuleDestroy

    // The user list, asked of SystmOne (Login's second half).
    void LoadUsers();
    // The open patient's identifier, 0 for none; refills the patient and all
    // the coming appointments. EConvertError, leaving no patient, when
    // SystmOne's identifier is no whole number from 1 to 2147483647.
    int32_t GetPatientID();
    // The Patient document of the patient the last lookup left.
    QString GetPatientfromID(int32_t PatID);
    // The Appointments document of the last lookup; with UseFDW the
    // appointment-book reader is made instead and the answer is empty.
    // EOleSysError when the reader cannot be made.
    QString GetAppts(int32_t PatID, int16_t Days);
    // One exchange with the service; Result gets the answer's Response
    // content only when the whole exchange completed.
    // A failed exchange appends "Failed <Function>: <reason>" to the log.
    void CLIrequest(const QString& Function, const QString& Params, QString& Result);
    // Why the last exchange failed; empty when it completed.
    const QString& LastFailure() const { return lastFailure; }
    // Appends "Failed <what>: <reason>" to the library's log (or, before
    // Login started it, to standard error).
    static void NoteFailure(const QString& what, const QString& reason);
    // One second passed.
    void Timer1Timer() { --countdown; }

    int Countdown() const { return countdown; }
    const TPatient& Patient() const { return patient; }
    const TAppointments& Appointments() const { return appointments; }
    const TUsers& Users() const { return users; }

private:
    TppSettings settings;
    MessageBoxes& messages;
    int32_t speed = 0;
    bool useReader = false;
    TPatient patient;
    TReferrals referrals; // kept for the record's shape; SystmOne gives none
    TAppointments appointments;
    TUsers users;
    int32_t countdown = 0;
    QString lastFailure;
    ComPtr<IApptReader> reader;
    QTimer Timer1;
};

// SystmOne runs when a top-level window title holds "SystmOne GP" or
// "SystmOne Gateway GP".
bool SystmOneRunning();
// Starts the library's log "tppdlllog.txt" beside the host program with the
// line "dll log". Until then no exchange can complete; once started it stays
// known for the library's life.
void StartDllLog();
// The service's port: 40700. Only the bridge built for the tests, which no
// user runs, may be pointed elsewhere.
quint16 clientIntegrationPort();
// The longest answer read: far above any real one, far below the memory.
constexpr qsizetype MaxAnswerBytes = qsizetype(16) << 20;
