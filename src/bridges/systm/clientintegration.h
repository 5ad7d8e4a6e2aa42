#pragma once
// SystmOne's client-integration messages: the request line the bridge sends
// and how an answer fills the patient record, the appointments and the users.

#include <QByteArray>
#include <QString>

#include <cstdint>

class TAppointments;
class TPatient;
class TUsers;

constexpr quint16 ClientIntegrationPort = 40700;

namespace ClientFunction {
inline const QString GetPatientRecord = QStringLiteral("GetPatientRecord");
inline const QString GetOrganisationMetaData = QStringLiteral("GetOrganisationMetaData");
} // namespace ClientFunction

// The request line, single-byte text ending in CR LF. The request identifier
// is fixed and carries the two bytes 0x91 0x92 as SystmOne has always had
// them. Characters beyond single bytes become "?".
QByteArray BuildRequestLine(const QString& APIKey, const QString& DeviceID, const QString& Function,
                            const QString& Params);
// The same line for the trace file: the API key does not go to disk.
QByteArray TraceRequestLine(const QByteArray& requestLine, const QString& APIKey);
// The answer as a trace file keeps it: the elements and their nesting, with
// every text between them masked by as many "*", so that no name, number,
// date or address of a patient reaches the disk.
QByteArray TraceAnswer(const QByteArray& answer);

// When T is not empty, appends Sep (if S is not empty) and T to S; in every
// case copies S to Joined.
void JoinStrings(QString& S, const QString& T, QString& Joined, const QString& Sep);

// "yyyy-mm-dd[Thh:mm:ss]" as "dd/mm/yyyy", the parts as they stand; empty
// for an empty text.
QString DateOfBirthText(const QString& DateOfBirth);

// Clears the patient and the appointments, then fills them from a
// GetPatientRecord answer; clinicians and the usual GP are named from the
// users. Raises when the answer is no XML, lacks ClientIntegrationResponse,
// Response or Demographics, or an appointment lacks its Clinic or has a
// start date whose parts are no whole numbers (appointments before it stay).
void FillPatientRecord(const QString& answer, TPatient& patient, TAppointments& appointments, TUsers& users);
// Clears the users, then fills them from a GetOrganisationMetaData answer.
// Raises when the answer is no XML or lacks ClientIntegrationResponse or Response.
void FillUsers(const QString& answer, TUsers& users);

// SystmOne's patient identifier as the program's: a whole number from 1 to
// 2147483647, blanks around it aside. Anything else raises EConvertError.
int32_t PatientIdentifier(const QString& text);
