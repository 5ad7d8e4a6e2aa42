#pragma once
// The demonstration bridge's data module: the emulator's open patient, its
// appointments and current user read from the exchange file "ZIDA.ini" beside
// the program that loaded this library, and three sample referrals. Every
// request reads the file as it is at that moment; nothing is cached.

#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/referrals.h"
#include "platform/ini.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

class TDM {
public:
    TDM();   // DataModuleCreate
    ~TDM();  // DataModuleDestroy

    // Accepts anything.
    int32_t login(const QString& Alias, const QString& User, const QString& Pword);
    // The open patient's identifier, 0 when none; EConvertError when the
    // file's ID is no whole number.
    int32_t getpatientID();
    void GetCurrentUserID(QVariant& Result);
    void Readcurrentpatient(int32_t ID);
    void GetPatientfromID(int32_t PatID, QString& Result);
    void GetAppts(int32_t PatID, int16_t Days, QString& Result);
    void GetReferrals(QString& Result);

    const IniFile& iniFile() const { return ini; }

private:
    IniFile ini;
    // The older layout: no mobile number, no appointment reason.
    TPatient patient{DataLayout::Older};
    TAppointments appointments{DataLayout::Older};
    TReferrals referrals;
};

// A moment on a day from From's to To's (both days included), at a time of
// day between 08:00 and 17:00 added to From's own time of day.
QDateTime GetRandomDateTime(const QDateTime& From, const QDateTime& To);

// The folder of the running program (the host that loaded the library).
QString hostProgramFolder();
