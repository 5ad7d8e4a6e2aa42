/*
 * Keeps referrals as owned objects in the order they were added and writes them as a Referrals
 * document, one Referral record per entry with every field as text. Add copies its arguments into
 * a new referral, and Nth hands out a pointer that the list still owns.
 */
#include "lib1/referrals.h"

#include "lib1/xmlutils.h"

void TReferrals::Clear()
{
    FReferrals.clear();
}

void TReferrals::Add(const QString& aUniqueID, const QString& aDate, const QString& aConsultant,
                     const QString& aHospital, const QString& adept, const QString& aProblem, int aRefType,
                     int aUrgency)
{
    // Patname, UBRN and Enabled are not set here and keep their defaults.
    auto r = std::make_unique<TReferral>();
    r->SetUniqueID(aUniqueID);
    r->SetDate(aDate);
    r->SetConsultant(aConsultant);
    r->SetHospital(aHospital);
    r->SetDept(adept);
    r->SetProblem(aProblem);
    r->SetRefType(aRefType);
    r->SetUrgency(aUrgency);
    FReferrals.push_back(std::move(r));
}

TReferral* TReferrals::Nth(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FReferrals[size_t(index)].get();
}

QString TReferrals::GetXML() const
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("Referrals"));
    // Only the eight fields that Add sets are written; Patname, UBRN and Enabled never appear in
    // the document.
    for (const auto& r : FReferrals) {
        QDomElement rec = QuickRecordCreate(doc, QStringLiteral("Referral"));
        QuickElementCreate(doc, rec, QStringLiteral("UniqueID"), r->UniqueID());
        QuickElementCreate(doc, rec, QStringLiteral("Date"), r->Date());
        QuickElementCreate(doc, rec, QStringLiteral("Consultant"), r->Consultant());
        QuickElementCreate(doc, rec, QStringLiteral("Hospital"), r->Hospital());
        QuickElementCreate(doc, rec, QStringLiteral("Dept"), r->Dept());
        QuickElementCreate(doc, rec, QStringLiteral("Problem"), r->Problem());
        QuickElementCreate(doc, rec, QStringLiteral("RefType"), QString::number(r->RefType()));
        QuickElementCreate(doc, rec, QStringLiteral("Urgency"), QString::number(r->Urgency()));
    }
    return XmlDocumentText(doc);
}
