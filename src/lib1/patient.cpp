/*
 * Keeps one patient's demographic fields as strings, with the identifier and the two GP fields
 * held as QVariants, and builds address texts from the five address lines and the postcode. GetXML
 * writes the Patient document, leaves out MobTelNo in the older layout, and writes no fields when
 * the identifier is no whole number. SetXML reads the document back and does nothing when the text
 * equals the last one read. The NHS number is stored stripped of blanks and given back grouped.
 */
#include "lib1/patient.h"

#include "lib1/nhs_number.h"
#include "lib1/utils.h"
#include "lib1/xmlutils.h"
#include "platform/numeric.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool isEmptyText(const QVariant& v)
{
    // Invalid, null and empty-text values all count as empty.
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The identifier as the whole number the document carries; nothing when it
// is not one (an empty or non-numeric text). An unassigned identifier is 0.
std::optional<qint64> wholeNumber(const QVariant& v)
{
    // An unset variant counts as identifier 0, the same value Clear stores.
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN, infinity and magnitudes from 9e18 up have no qint64 value, so they give nothing.
        // Other doubles are rounded with RoundHalfEven.
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
            return std::nullopt;
        return qint64(RoundHalfEven(d));
    }
    case QMetaType::QString: {
        bool ok = false;
        // Blanks around the digits are allowed, so " 42 " gives 42, but "42.0" and "" give
        // nothing.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        return std::nullopt;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok)
            return n;
        return std::nullopt;
    }
    }
}

} // namespace

QString TPatient::GetNHSNo() const
{
    return GroupNHSNo(FNHSNo);
}

void TPatient::SetNHSNo(const QString& Value)
{
    FNHSNo = StripNHSNo(Value);
}

QVariant TPatient::GetUsualGP() const
{
    // The usual GP falls back to the registered GP while the usual one is empty.
    return isEmptyText(FUsualGP) ? FRegisteredGP : FUsualGP;
}

void TPatient::Clear()
{
    FSurname.clear();
    FForename.clear();
    FSex.clear();
    FAddress1.clear();
    FAddress2.clear();
    FAddress3.clear();
    FAddress4.clear();
    FAddress5.clear();
    FPostcode.clear();
    FTelNo.clear();
    FMobTelNo.clear();
    FNHSNo.clear();
    FDOB.clear();
    FTitle.clear();
    FRegDate.clear();
    FRecordsStart.clear();
    FPreviousName.clear();
    // The identifier returns to 0 and the GPs to empty text, not to invalid variants.
    FID = QVariant(0);
    FRegisteredGP = QVariant(QString());
    FUsualGP = QVariant(QString());
    FXML.clear();
}

QString TPatient::GetFullname() const
{
    // Empty parts still leave their separating blanks: with no title the name starts with a blank.
    return FTitle + QLatin1Char(' ') + FForename + QLatin1Char(' ') + FSurname;
}

QString TPatient::GetShortAddress() const
{
    QString s;
    for (const QString* part : {&FAddress1, &FAddress2, &FAddress3, &FAddress4, &FAddress5, &FPostcode})
        AppendWithSeparator(s, *part, kLineBreak);
    return s;
}

QString TPatient::GetShortAddress1() const
{
    QString s;
    for (const QString* part : {&FAddress1, &FAddress2, &FAddress3, &FAddress4, &FAddress5, &FPostcode})
        AppendWithSeparator(s, *part, QStringLiteral(","));
    return s;
}

QString TPatient::GetFullAddress() const
{
    return GetFullname() + kLineBreak + GetShortAddress();
}

QString TPatient::GetFullAddress1() const
{
    return GetFullname() + QLatin1Char(',') + GetShortAddress1();
}

QString TPatient::GetShortAddress4() const
{
    // Collects the non-empty address lines, then fits them into at most four lines with the
    // postcode on the last one.
    QStringList lines;
    for (const QString* line : {&FAddress1, &FAddress2, &FAddress3, &FAddress4, &FAddress5}) {
        if (!line->isEmpty())
            lines.append(*line);
    }
    // With five lines, the third and fourth are joined: A, B, C, D, E becomes A, B, "C, D", E.
    if (lines.size() == 5) {
        lines[2] = lines[2] + QStringLiteral(", ") + lines[3];
        lines[3] = lines[4];
        lines.removeLast();
    }
    // A fourth line takes the postcode after a comma; with fewer lines the postcode becomes a line
    // of its own.
    if (lines.size() > 3)
        lines[3] = lines[3] + QStringLiteral(", ") + FPostcode;
    else
        lines.append(FPostcode);

    QString s;
    for (const QString& line : lines)
        s += line + kLineBreak;
    // Trailing blanks and line breaks are cut, so an empty postcode leaves no empty last line.
    qsizetype end = s.size();
    while (end > 0 && (s.at(end - 1) == QLatin1Char(' ') || s.at(end - 1) == QLatin1Char('\r')
                       || s.at(end - 1) == QLatin1Char('\n')))
        --end;
    s.truncate(end);
    return s;
}

QString TPatient::GetXML() const
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("Patient"));
    QDomElement data = QuickRecordCreate(doc, QStringLiteral("PatientData"));
    // An identifier that is no whole number ends the document here, with the
    // record left empty: the reader then sees a patient with no fields.
    const std::optional<qint64> id = wholeNumber(FID);
    if (id) {
        auto field = [&](const char* name, const QString& value) {
            QuickElementCreate(doc, data, QLatin1String(name), value);
        };
        field("ID", QString::number(*id));
        field("Title", FTitle);
        field("Surname", FSurname);
        field("Forename", FForename);
        field("PreviousName", FPreviousName);
        field("Sex", FSex);
        field("TelNo", FTelNo);
        if (layout_ != DataLayout::Older)
            field("MobTelNo", FMobTelNo);
        field("DOB", FDOB);
        field("NHSNo", FNHSNo);
        field("Address1", FAddress1);
        field("Address2", FAddress2);
        field("Address3", FAddress3);
        field("Address4", FAddress4);
        field("Address5", FAddress5);
        field("Postcode", FPostcode);
        field("RegisteredGP", FRegisteredGP.toString());
        field("UsualGP", GetUsualGP().toString());
    }
    return XmlDocumentText(doc);
}

void TPatient::SetXML(const QString& Value)
{
    // The same text as the last one read is not read again, so fields set since then are kept.
    if (Value == FXML)
        return;
    // An empty text clears every field, FXML included.
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    // Stored before parsing, so a text that fails to parse is still remembered, and a repeat of it
    // is skipped.
    FXML = Value;
    try {
        QDomDocument doc;
        if (!ParseXmlDocument(Value, doc))
            return;
        const QDomElement patient = doc.firstChildElement(QStringLiteral("Patient"));
        if (patient.isNull())
            return;
        const QDomElement d = patient.firstChildElement(QStringLiteral("PatientData"));
        auto text = [&d](const char* name) { return getXMLtext(d, QLatin1String(name)); };
        // The identifier is kept as the document's text; wholeNumber converts it when the document
        // is written back.
        FID = QVariant(text("ID"));
        FSurname = text("Surname");
        FForename = text("Forename");
        FSex = text("Sex");
        FAddress1 = text("Address1");
        FAddress2 = text("Address2");
        FAddress3 = text("Address3");
        FAddress4 = text("Address4");
        FAddress5 = text("Address5");
        FPostcode = text("Postcode");
        FTelNo = text("TelNo");
        FMobTelNo = text("MobTelNo");
        // Kept without blanks like every other way in: a grouped number from
        // another writer would otherwise be shown with its groups broken.
        SetNHSNo(text("NHSNo"));
        FDOB = text("DOB");
        FTitle = text("Title");
        // RegDate and RecordsStart are read, though GetXML does not write them.
        FRegDate = text("RegDate");
        FRecordsStart = text("RecordsStart");
        FPreviousName = text("PreviousName");
        FRegisteredGP = QVariant(text("RegisteredGP"));
        FUsualGP = QVariant(text("UsualGP"));
    } catch (...) {
        // A document that cannot be read leaves what was read so far.
    }
}
