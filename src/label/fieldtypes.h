#pragma once
// The field kinds a label element can show, with the token text an element
// writes for each and the keywords the substitution recognises. Label files
// store a kind by its name, so the names below are part of the file format.

#include <QMetaEnum>
#include <QObject>
#include <QString>

namespace FieldKinds {
Q_NAMESPACE

enum class TEFieldtype {
    None,
    ID,
    Title,
    Surname,
    Forename,
    Previousname,
    Inits,
    Address1,
    Address2,
    Address3,
    Address4,
    Address5,
    PostCode,
    PhoneNo,
    DOB,
    NHSNo,
    FullName,
    FullAddress,
    ShortAddress,
    FullAddress1Line,
    ShortAddress1Line,
    ShortAddress4Lines,
    Date,
    Time,
    Datetime,
    Sex,
    Age,
    RegisteredGP,
    UsualGP,
    CurrentUser,
    HospNumber,
    WINUSER,
    LVAR1,
    LVAR2,
    LVAR3,
    SVAR1,
    SVAR2,
    SVAR3,
    PVAR1,
    PVAR2,
    PVAR3,
    ApPatname,
    ApSite,
    ApDate,
    ApTime,
    ApClinician,
    APNHSNo,
    APReason,
};
Q_ENUM_NS(TEFieldtype)

} // namespace FieldKinds

using FieldKinds::TEFieldtype;

inline constexpr int FieldTypeCount = 48;

// The name a label file stores ("Surname", "APNHSNo"...); empty for a value
// outside the enumeration.
QString fieldTypeName(TEFieldtype kind);
// The kind stored under a name (exact spelling); false when no kind has it.
bool fieldTypeFromName(const QString& name, TEFieldtype& kind);

// The text that choosing a field for an element writes into it ("[SURNAME]",
// "[HOSPNUM \"Hospital Name\"]"); empty for None.
QString fieldTokenText(TEFieldtype kind);

// The keywords in the order the substitution tries them: a keyword that is a
// prefix of another comes after it, so the longer one wins.
struct FieldKeyword {
    const char* keyword;
    TEFieldtype kind;
};
extern const FieldKeyword FieldKeywords[];
extern const int FieldKeywordCount;

// The first keyword that begins the token head (letter case ignored); false
// when none does.
bool matchFieldKeyword(const QString& head, TEFieldtype& kind);
