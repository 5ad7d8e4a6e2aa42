// Which kinds of fields a label holds: the scan that decides what the
// printing road fetches and how many pages it prints.
#include "label/document/elementaccess.h"
#include "label/document/mdilabel.h"
#include "label/printing/labelprintjob.h"
#include "label/elements/elabel.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printhost.h"
#include "lib1/xmlutils.h"

#include <QDomDocument>

namespace {

// Tested in this order; the first one found decides.
const char* const PatientPrefixes[] = {
    "[ID",   "[TITLE", "[SURNAME", "[FORENAME", "[INITS", "[ADDRESS", "[POSTCODE", "[TELNO",       "[DOB",
    "[NHSNO", "[FULL", "[SHORT",   "[SEX",      "[AGE",   "[REGGP",   "[USUALGP",  "[CURRENTUSER",
};

// Searches the whole text, ignoring case, and stops at the first prefix found. A prefix may sit
// anywhere in the text, so "Name: [SURNAME]" counts as a patient field.
bool hasPatientPrefix(const QString& text)
{
    for (const char* prefix : PatientPrefixes)
        if (text.contains(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

// Text elements give their text, and PDF417 and barcode elements give their code. Any other
// element gives an empty string, which yields no field-kind bits.
QString elementText(const QObject* element)
{
    if (ElementAccess::isTextElement(element))
        return ElementAccess::text(element);
    if (ElementAccess::isPdf417Element(element) || ElementAccess::isBarcodeElement(element))
        return ElementAccess::code(element);
    return {};
}

} // namespace

// The bits are set independently, so one text can carry several. "[SURNAME] [APDATE]" gives 1|2 =
// 3. "[apnhsno]" gives 2|4 = 6, because the NHS-number bit needs the whole text to equal
// "[APNHSNO]" apart from case, so " [APNHSNO]" gets only bit 2.
quint16 FieldKindBitsOfText(const QString& text)
{
    quint16 bits = 0;
    if (hasPatientPrefix(text))
        bits |= LabelPrintJob::PatientFieldBit;
    if (text.contains(QLatin1String("[AP"), Qt::CaseInsensitive))
        bits |= LabelPrintJob::AppointmentFieldBit;
    if (text.compare(QLatin1String("[APNHSNO]"), Qt::CaseInsensitive) == 0)
        bits |= LabelPrintJob::AppointmentNHSNoBit;
    return bits;
}

// The checks run in order, and the first failure is the answer. An empty text passes before
// anything else. The length test comes before parsing, so an oversized document is never parsed.
// The root-name comparison is case-sensitive, so "<patient/>" checked against "Patient" is
// reported.
QString DocumentProblem(const QString& text, const QString& rootName)
{
    if (text.isEmpty())
        return {};
    if (text.size() > LabelPrinting::MaxDocumentLength)
        return QStringLiteral("the %1 document is too long (%2 characters)").arg(rootName).arg(text.size());
    QDomDocument doc;
    if (!ParseXmlDocument(text, doc))
        return QStringLiteral("the %1 document is not well-formed XML").arg(rootName);
    if (doc.documentElement().tagName() != rootName)
        return QStringLiteral("the %1 document has the root element \"%2\"").arg(rootName, doc.documentElement().tagName());
    return {};
}

// Reading an element only logs when it holds a patient field while clinical login is off. The bits
// come back the same with or without printing services.
quint16 LabelPrintJob::Hasfield(QObject* element)
{
    const QString text = elementText(element);
    const quint16 bits = FieldKindBitsOfText(text);
    if ((bits & PatientFieldBit) && printing_ && !printing_->host().DoClinicalLogin())
        printing_->host().EventLog(QStringLiteral("FDW login disabled and non appointment field found - ") + text);
    return bits;
}

// The scan stops once bits reach 3 (patient and appointment). An AppointmentNHSNoBit on a later
// element is then not added.
quint16 LabelPrintJob::FieldKinds()
{
    quint16 bits = 0;
    for (Control* element : document_.Elements()) {
        bits |= Hasfield(element);
        if (bits == (PatientFieldBit | AppointmentFieldBit))
            break;
    }
    return bits;
}

bool LabelPrintJob::HasPatientFields()
{
    return FieldKinds() & PatientFieldBit;
}

// Counts only TELabel elements whose text holds "[AP", and only indexes 1 to 3. Indexes 2, 5 and 1
// give 2, because 5 is out of range.
int LabelPrintJob::AppointmentCapacity() const
{
    int capacity = 0;
    for (Control* element : document_.Elements()) {
        const auto* label = qobject_cast<const TELabel*>(element);
        if (!label || !label->Text().contains(QLatin1String("[AP"), Qt::CaseInsensitive))
            continue;
        const int index = label->ApptIndex();
        if (index >= 1 && index <= 3 && index > capacity)
            capacity = index;
    }
    return capacity;
}

bool LabelPrintJob::showsAppointmentFields(const Control* element)
{
    // Hasfield takes a non-const QObject*, hence the cast.
    return (Hasfield(const_cast<Control*>(element)) & AppointmentFieldBit) != 0;
}

// Unlike AppointmentCapacity, this takes every TELabel, whatever its text, and does not cap the
// index.
int LabelPrintJob::highestApptIndex() const
{
    int highest = 0;
    for (Control* element : document_.Elements())
        if (const auto* label = qobject_cast<const TELabel*>(element))
            highest = std::max(highest, int(label->ApptIndex()));
    return highest;
}
