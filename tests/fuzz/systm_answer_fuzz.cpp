// SystmOne's answers: any line fills the patient, appointments and users or
// raises one of our errors, and the identifier is a whole number in range or
// an error, never another number.
#include "fuzz_support.h"

#include "bridges/systm/clientintegration.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/users.h"
#include "lib1/utils.h"
#include "platform/exception.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QString answer = fuzz::text(data, size);
    TPatient patient;
    TAppointments appointments;
    TUsers users;
    try {
        FillUsers(answer, users);
    } catch (const Exception&) {
    }
    try {
        FillPatientRecord(answer, patient, appointments, users);
        const QString id = patient.ID().toString();
        try {
            const int32_t n = PatientIdentifier(id);
            fuzz::check(n > 0 && QString::number(n) == id.trimmed().remove(QRegularExpression(QStringLiteral("^0+"))),
                        "the identifier is the number SystmOne sent", id);
        } catch (const Exception&) {
        }
        patient.GetXML();
        appointments.GetXML();
    } catch (const Exception&) {
    }
    GetXMLTag(answer, QStringLiteral("Response"));
    GetXMLTag(answer, QStringLiteral("DeviceID"));
    return 0;
}
