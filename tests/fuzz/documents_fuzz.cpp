// The exchange documents (Patient and Appointments) from any text: reading
// never fails, and what the program writes it reads back to the same text.
#include "fuzz_support.h"

#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/xmlutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QString text = fuzz::text(data, size);

    TPatient patient;
    patient.SetXML(text);
    const QString patientXml = patient.GetXML();
    TPatient patientBack;
    patientBack.SetXML(patientXml);
    fuzz::check(patientBack.GetXML() == patientXml, "a written Patient document reads back the same", patientXml);

    TAppointments appointments;
    appointments.SetXML(text);
    const QString appointmentsXml = appointments.GetXML();
    TAppointments appointmentsBack;
    appointmentsBack.SetXML(appointmentsXml);
    fuzz::check(appointmentsBack.GetXML() == appointmentsXml, "a written Appointments document reads back the same",
                appointmentsXml);

    // Any document that parses is written in the exchange form and reads
    // back to the same form.
    QDomDocument doc;
    if (ParseXmlDocument(text, doc) && !doc.documentElement().isNull()) {
        const QString written = XmlDocumentText(doc);
        QDomDocument again;
        fuzz::check(ParseXmlDocument(written, again), "the exchange form parses", written);
        fuzz::check(XmlDocumentText(again) == written, "the exchange form is stable", written);
    }
    return 0;
}
