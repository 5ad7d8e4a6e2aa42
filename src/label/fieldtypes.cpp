/*
 * Links each field kind to three things: the token text written into an element, the name a label
 * file stores, and the keyword a token head is matched by. Names come from the Qt meta-enum of
 * TEFieldtype, read in both directions. Token texts come from a table indexed by the kind's
 * number. Keyword matching walks FieldKeywords in order and takes the first keyword the head
 * begins with, so the order of that table decides which kind wins.
 */
#include "label/fieldtypes.h"

#include <array>

namespace {

using K = TEFieldtype;

// Indexed by the kind's number.
const std::array<const char*, FieldTypeCount> TokenTexts = {
    "",                              // None
    "[ID]",
    "[TITLE]",
    "[SURNAME]",
    "[FORENAME]",
    "[PREVIOUSNAME]",
    "[INITS]",
    "[ADDRESS1]",
    "[ADDRESS2]",
    "[ADDRESS3]",
    "[ADDRESS4]",
    "[ADDRESS5]",
    "[POSTCODE]",
    "[TELNO]",
    "[DOB]",
    "[NHSNo]",
    "[FULLNAME]",
    "[FULLADDRESS]",
    "[SHORTADDRESS]",
    "[FULLADDRESS1]",
    "[SHORTADDRESS1]",
    "[SHORTADDRESS4]",
    "[DATE]",
    "[TIME]",
    "[DATETIME]",
    "[SEX]",
    "[AGE]",
    "[REGGP]",
    "[USUALGP]",
    "[CURRENTUSER]",
    "[HOSPNUM \"Hospital Name\"]",
    "[WINUSER]",
    "[LVAR1]",
    "[LVAR2]",
    "[LVAR3]",
    "[SVAR1]",
    "[SVAR2]",
    "[SVAR3]",
    "[PVAR1]",
    "[PVAR2]",
    "[PVAR3]",
    "[APPATNAME]",
    "[APSITE]",
    "[APDATE]",
    "[APTIME]",
    "[APCLINICIAN]",
    "[APNHSNO]",
    "[APREASON]",
};

} // namespace

// Matching compares only the start of the head, so order matters. FULLADDRESS1 must stand before
// FULLADDRESS and DATETIME before DATE; otherwise a head of "DATETIME" would be taken as DATE.
const FieldKeyword FieldKeywords[] = {
    {"SURNAME", K::Surname},
    {"FORENAME", K::Forename},
    {"PREVIOUSNAME", K::Previousname},
    {"INITS", K::Inits},
    {"ID", K::ID},
    {"FULLNAME", K::FullName},
    {"FULLADDRESS1", K::FullAddress1Line},
    {"SHORTADDRESS1", K::ShortAddress1Line},
    {"SHORTADDRESS4", K::ShortAddress4Lines},
    {"FULLADDRESS", K::FullAddress},
    {"SHORTADDRESS", K::ShortAddress},
    {"TITLE", K::Title},
    {"ADDRESS1", K::Address1},
    {"ADDRESS2", K::Address2},
    {"ADDRESS3", K::Address3},
    {"ADDRESS4", K::Address4},
    {"ADDRESS5", K::Address5},
    {"POSTCODE", K::PostCode},
    {"TELNO", K::PhoneNo},
    {"DOB", K::DOB},
    {"NHSNO", K::NHSNo},
    {"TIME", K::Time},
    {"DATETIME", K::Datetime},
    {"DATE", K::Date},
    {"SEX", K::Sex},
    {"AGE", K::Age},
    {"REGGP", K::RegisteredGP},
    {"USUALGP", K::UsualGP},
    {"LVAR1", K::LVAR1},
    {"LVAR2", K::LVAR2},
    {"LVAR3", K::LVAR3},
    {"SVAR1", K::SVAR1},
    {"SVAR2", K::SVAR2},
    {"SVAR3", K::SVAR3},
    {"PVAR1", K::PVAR1},
    {"PVAR2", K::PVAR2},
    {"PVAR3", K::PVAR3},
    {"WINUSER", K::WINUSER},
    {"APPATNAME", K::ApPatname},
    {"APNHSNO", K::APNHSNo},
    {"APSITE", K::ApSite},
    {"APDATE", K::ApDate},
    {"APTIME", K::ApTime},
    {"APCLINICIAN", K::ApClinician},
    {"APREASON", K::APReason},
    {"CURRENTUSER", K::CurrentUser},
    {"HOSPNUM", K::HospNumber},
};
const int FieldKeywordCount = int(sizeof(FieldKeywords) / sizeof(FieldKeywords[0]));

QString fieldTypeName(TEFieldtype kind)
{
    const QMetaEnum me = QMetaEnum::fromType<TEFieldtype>();
    return QString::fromLatin1(me.valueToKey(int(kind)));
}

bool fieldTypeFromName(const QString& name, TEFieldtype& kind)
{
    const QMetaEnum me = QMetaEnum::fromType<TEFieldtype>();
    bool ok = false;
    // keyToValue compares the enumerator name as spelt, so "surname" is refused where "Surname" is
    // accepted.
    const int value = me.keyToValue(name.toLatin1().constData(), &ok);
    // keyToValue also accepts "TEFieldtype::Surname"; a file holds the bare name.
    if (!ok || name.contains(QLatin1Char(':')))
        return false;
    kind = TEFieldtype(value);
    return true;
}

QString fieldTokenText(TEFieldtype kind)
{
    const int i = int(kind);
    // Guards the table index, so a kind cast from an integer outside the 48 kinds gives empty text
    // instead of reading past the table.
    if (i < 0 || i >= FieldTypeCount)
        return {};
    return QString::fromLatin1(TokenTexts[size_t(i)]);
}

bool matchFieldKeyword(const QString& head, TEFieldtype& kind)
{
    for (const FieldKeyword& k : FieldKeywords) {
        // Only the start is compared, so options after the keyword do not stop the match: the head
        // HOSPNUM "Hospital Name" still finds HOSPNUM.
        if (head.startsWith(QLatin1String(k.keyword), Qt::CaseInsensitive)) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}
