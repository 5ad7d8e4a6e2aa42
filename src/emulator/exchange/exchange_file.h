#pragma once
// The exchange file "ZIDA.ini": the emulator publishes its open patient, that
// patient's appointments and the current user here, in its own folder, for
// the demonstration bridge to read. Every write goes straight to the file.
//
// Section "patient": ID, TITLE, SURNAME, FORENAME, ADDRESS1..ADDRESS5,
// POSTCODE, TELNO, NHSNO, DOB, REGISTEREDGP, SEX, PREVIOUSNAME, CURRENTUSER.
// Section "appointments": Count, then Date<n>, Time<n>, Clinician<n>, Site<n>
// for n = 1..Count.

#include <QList>
#include <QString>

// A patient as the emulator publishes it; texts as stored.
struct ExchangePatient {
    int ID = 0;
    QString Title;
    QString Surname;
    QString Forename;
    QString Address1;
    QString Address2;
    QString Address3;
    QString Address4;
    QString Address5;
    QString Postcode;
    QString TelNo;
    QString NHSNo;
    QString DOB;
    QString RegGP;
    QString Sex;
    QString Previousname;
};

// One appointment; the date in the machine's short date format and the time
// in its long time format, already formatted by the emulator.
struct ExchangeAppointment {
    QString Date;
    QString Time;
    QString Clinician;
    QString Site;
};

class ExchangeFile {
public:
    static QString fileName() { return QStringLiteral("ZIDA.ini"); }

    // The exchange file inside folder.
    static ExchangeFile inFolder(const QString& folder);
    explicit ExchangeFile(QString path);

    const QString& path() const { return path_; }

    // Open Patient: every patient key in order (POSTCODE once more after DOB),
    // the current user, then the appointment section.
    void writeOpenPatient(const ExchangePatient& patient, const QString& currentUser,
                          const QList<ExchangeAppointment>& appointments);
    // Rewrites the whole appointment section, so no numbered key of a longer
    // earlier list stays behind.
    void writeAppointments(const QList<ExchangeAppointment>& appointments);
    // Close Patient: the patient keys stay with empty values, CURRENTUSER
    // keeps its value, the appointment section goes.
    void writeClosePatient();
    // Program end.
    void writeCurrentUser(const QString& currentUser);

private:
    QString path_;
};
