// The field-token language against a fixed clock (Saturday 15 June 2024,
// 14:05:09), pinned UK regional settings and a fixture patient with three
// appointments. Expected texts are written out by hand.

#include "fake_field_host.h"
#include "label/fields.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Setup = std::function<void(FakeFieldHost&)>;

// One row of the token table: the label text to parse, the exact output expected, how many "Error
// in Decodefield" lines the host's log must hold afterwards, and an optional setup that edits the
// fake host before the engine is built.
struct TokenCase {
    const char* text;
    const char* expected;
    int errorsLogged = 0;
    Setup setup = {};
};

// Google Test calls this to describe a parameter, so a failing row is named by its label text
// rather than by the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

// Each row gets a fresh host and engine, so prompt answers, log lines and cursor moves never leak
// from one row into the next.
TEST_P(TokenTable, SubstitutesTextAsTheLanguageSays)
{
    const TokenCase& c = GetParam();
    FakeFieldHost host;
    // Setup runs before the engine exists; setups that edit the fixture documents must call load()
    // themselves, because the patient and appointments are only rebuilt from patientFields and
    // apptRows there.
    if (c.setup)
        c.setup(host);
    FieldEngine engine(host, host.data);

    QString out;
    engine.ParseFields(QString::fromUtf8(c.text), TEFieldtype::None, out);

    EXPECT_EQ(out, QString::fromUtf8(c.expected));
    // With errorsLogged at zero the expected log is empty, so a row that should succeed quietly
    // fails if any value logs an error.
    const QStringList expectedLog(c.errorsLogged, QStringLiteral("Error in Decodefield"));
    EXPECT_EQ(host.log, expectedLog);
    // The busy flag must be clear after every row, including those that end on a syntax error, or
    // the next substitution on this engine would return at once.
    EXPECT_FALSE(engine.SubstitutionBusy());
}

// The date of birth is stored as text, so impossible dates such as 31/02/2024 reach the age code
// unchanged; load() also puts the cursor back on the first appointment.
Setup withDob(const char* dob)
{
    return [dob](FakeFieldHost& h) {
        h.setPatientField("DOB", dob);
        h.load();
    };
}
// The extra edit runs before load so that its field changes are part of the rebuilt documents;
// load(i) then steps i times from the first appointment, so onAppointment(1) lands on the Branch
// row at 14:45.
Setup onAppointment(int i, std::function<void(FakeFieldHost&)> more = {})
{
    return [i, more](FakeFieldHost& h) {
        if (more)
            more(h);
        h.load(i);
    };
}
// With no rows, load leaves the cursor on an empty list; the row that uses this expects every
// appointment token to give nothing and log nothing.
const Setup noAppointments = [](FakeFieldHost& h) {
    h.apptRows.clear();
    h.load();
};

// Rows whose expected text stops short show a syntax error ending the whole text at the bad token
// while keeping what came before it.
const TokenCase tokenCases[] = {
    // Keywords are prefixes, case ignored; the longer keyword wins.
    {"[SURNAME]|[surname]|[SurnameXYZ]", "Smith|Smith|Smith"},
    {"[NHSNo]", "401 023 2137"},
    {"[DATETIME]", "15/06/2024 14:05"},
    {"[DATE] [TIME]", "15/06/2024 14:05"},
    {"[FULLADDRESS1]", "Mrs Jane Smith,1 High Street,Headingley,Leeds,West Yorkshire,LS6 1AA"},
    {"[FULLADDRESS]", "Mrs Jane Smith\r\n1 High Street\r\nHeadingley\r\nLeeds\r\nWest Yorkshire\r\nLS6 1AA"},
    {"[SHORTADDRESS1]", "1 High Street,Headingley,Leeds,West Yorkshire,LS6 1AA"},
    {"[SHORTADDRESS4]", "1 High Street\r\nHeadingley\r\nLeeds\r\nWest Yorkshire, LS6 1AA"},
    {"[FULLNAME]", "Mrs Jane Smith"},
    {"[INITS][PREVIOUSNAME][ID]", "JJones12345"},
    {"[INITS]", "", 0, [](FakeFieldHost& h) { h.setPatientField("Forename", ""); h.load(); }},
    {"[ADDRESS1]/[ADDRESS4]/[ADDRESS5]/[POSTCODE]", "1 High Street/West Yorkshire//LS6 1AA"},

    // New line and character codes.
    {"a[NL]b[nl]c", "a\rb\rc"},
    {"a[NL ]b", "a"},
    {"[#65][#321]", "AA"},
    {"[#128][#163]", "\u20AC\u00A3"},
    {"x[#x]y", "x"},
    {"x[X#65]y", "x"},
    {"x[#]y", "x"},
    {"[#$41][#0x41][# 65][#-191]", "AAAA"},
    // Negative hexadecimal codes wrap; the lowest one has no positive twin.
    {"[#-$FFFFFFBF][#-$80000041]", "A\u00BF"},
    {"x[#65 ]y", "x"},

    // Syntax errors end the text quietly; a stray "]" is just text.
    {"Name: [SURNAME] [FOO] more", "Name: Smith "},
    {"abc [SURNAME", "abc "},
    {"a]b", "a]b"},
    {"x[]y", "x"},
    {"x[ADDRESS]y", "x"},
    {"[FORENAME, anything \"\\U\"] [SURNAME]", "Jane Smith"},

    // Day offsets and format pictures.
    {"[DATE \"\\D1\\\"]", "16/06/2024"},
    {"[DATE \"\\d-7\"]", "08/06/2024"},
    {"[DATE \"\\Dx\\\"]", "15/06/2024"},
    {"[DATETIME \"\\D-1\\Fyyyy-mm-dd hh:nn\\\"]", "2024-06-14 14:05"},
    {"[TIME \"\\D5\\Fdd hh:nn:ss\\\"]", "15 14:05:09"},
    {"[DATE \"\\Fdd, mmmm\\\"]", "15"},
    {"[DATE \"\\Fdddd d mmmm yyyy\"]", "Saturday 15 June 2024"},
    {"[DATE \"\\D99999999\"]|[SURNAME]", "|Smith", 1},
    // The lowest offset negated: it wraps rather than overflowing.
    {"[DATE \"\\D-$80000000\"]|[SURNAME]", "|Smith", 1},
    {"[DATE \"\\D-2147483648\"]|[SURNAME]", "|Smith", 1},

    // Switches.
    {"[TELNO]/[TELNO \"\\C\"]", "0113 496 0000/07700 900123"},
    {"[POSTCODE \"\\S\"]", "LS61AA"},
    {"[SURNAME \"\\U\\L\"]", "smith"},
    {"[SURNAME \"\\u]", "SMITH"},
    {"[TITLE \"\\S\\U\"] [FORENAME]", "MRS Jane"},

    // Age.
    {"[DOB] [AGE]", "02/03/1950 74 yrs"},
    {"[AGE]", "3 mths", 0, withDob("13/03/2024")},
    {"[AGE]", "", 0, withDob("15/06/2024")},
    {"[AGE]", "", 0, withDob("")},
    {"[AGE]x", "x", 0, withDob("31/02/2024")},

    // Aliases, with the suffix switch.
    {"[SEX] [SEX \"\\MX\"]", "Female FX"},
    {"[REGGP]/[USUALGP]", "Dr Jones/Dr Brown"},
    {"[USUALGP]", "Dr Jones", 0, [](FakeFieldHost& h) { h.setPatientField("UsualGP", ""); h.load(); }},
    {"[SURNAME \"\\MGP\"]", "Smith"},
    {"[CURRENTUSER]", "Dr Who"},
    {"[CURRENTUSER \"\\MX\"].", ".", 0, [](FakeFieldHost& h) { h.clinicalBound = false; }},
    // A print shows the user read with its patient, not whoever is logged in
    // by the time a later page draws; without an interface, nobody.
    {"[CURRENTUSER]", "Smith (GP)", 0, [](FakeFieldHost& h) { h.takeSnapshotUser(QStringLiteral("smithgp")); }},
    {"[CURRENTUSER].", ".", 0, [](FakeFieldHost& h) { h.takeSnapshotUser(QStringLiteral("smithgp")); h.clinicalBound = false; }},
    {"[WINUSER \"\\U\"]", "JSMITH"},
    {"[SEX]|[SURNAME]", "|Smith", 1, [](FakeFieldHost& h) { h.setPatientField("Sex", "BADMASK"); h.load(); }},
    // Which kinds go through the alias table, and with enforce off for all
    // but the reason.
    {"[WINUSER]|[REGGP]|[USUALGP]|[LVAR1]|[SVAR2]|[DOB]|[SURNAME]", "Jo|Jones GP|Brown GP|Surgery A|Leeds|02/03/1950|Smith",
     0, [](FakeFieldHost& h) {
         // These rows are appended after the fixture's rows, and the fake returns the first match
         // in table order, so they only apply to values no earlier row already matches.
         h.aliases.append({{"jsmith", "Jo"}, {"Dr Jones", "Jones GP"}, {"Dr Brown", "Brown GP"}});
         // Each of these values is mapped to "aliased", yet the row expects them printed as
         // stored, so the row fails if LVAR, SVAR, DOB or SURNAME start going through the alias
         // table.
         for (const char* v : {"Surgery A", "Leeds", "02/03/1950", "Smith"})
             h.aliases.append({QString::fromUtf8(v), QStringLiteral("aliased")});
     }},
    {"[APSITE]/[APCLINICIAN]/[CURRENTUSER]/[APREASON].", "Branch/Nurse Ann/nobody/.", 0,
     onAppointment(1, [](FakeFieldHost& h) { h.currentUser = QStringLiteral("nobody"); })},

    // Fixed and prompt variables, the empty hospital number.
    {"[LVAR1]|[LVAR3]|[SVAR2]|[SVAR3 \"\\S\"]", "Surgery A||Leeds|xy"},
    {"[PVAR1]/[PVAR3]", "Answer1/Answer3"},
    {"[HOSPNUM \"Hospital Name\"] after", " after"},

    // The appointment under the cursor.
    {"[APPATNAME]/[APNHSNO]", "Mrs Jane Smith/401 023 2137"},
    {"[APSITE] [APDATE] [APTIME] [APCLINICIAN] [APREASON]", "Main 17/06/2024 09:30 Dr Who Influenza"},
    {"[APDATE \"\\Fdddd d mmmm\\\"]", "Monday 17 June"},
    {"[APTIME \"\\Fh:nn am/pm\\\"]", "9:30 am"},
    {"[APTIME \"\\Fh:nn am/pm\\\"]|", "9:30 |", 0, [](FakeFieldHost& h) { h.suppress = true; }},
    {"[APTIME \"\\Fh:nn ampm\"]|", "2:45 |", 0, onAppointment(1, [](FakeFieldHost& h) { h.suppress = true; })},
    {"[APDATE]", "01/07/2024", 0, onAppointment(1)},
    {"[APREASON].", ".", 0, onAppointment(1)},
    {"[APREASON].", "Dressing.", 0, onAppointment(1, [](FakeFieldHost& h) { h.enforceReason = false; })},
    {"[APDATE]|[APTIME]|[APSITE]|[SURNAME]", "||Main|Smith", 2, onAppointment(2)},
    {"[APDATE]x[APSITE]y[APTIME]z[APREASON]", "xyz", 0, noAppointments},
};

// Creates one test per table row, named through PrintTo.
INSTANTIATE_TEST_SUITE_P(Fields, TokenTable, ::testing::ValuesIn(tokenCases));

// Negating the hexadecimal code 80000000 in 32 bits gives the same bit pattern back, so the
// character code comes out as nought; the test expects a NUL character followed by x, with nothing
// logged.
TEST(CharacterCode, TheLowestHexadecimalCodeNegatedWrapsToCodeNought)
{
    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    QString out;
    engine.ParseFields(QStringLiteral("[#-$80000000]x"), TEFieldtype::None, out);
    EXPECT_EQ(out, QString(QChar(0)) + QLatin1Char('x'));
    EXPECT_TRUE(host.log.isEmpty());
}

// When a kind other than None is passed, only that kind's value is produced and the text is not
// used: a syntax error is ignored, and a \D1 offset does not move the date to the 16th.
TEST(FieldKindPath, ValueOfTheKindAloneWithoutOptions)
{
    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    struct {
        TEFieldtype kind;
        const char* text;
        const char* expected;
    } const cases[] = {
        {TEFieldtype::Surname, "[FORENAME] [FOO", "Smith"},
        {TEFieldtype::Date, "[DATE \"\\D1\"]", "15/06/2024"},
        {TEFieldtype::Datetime, "", "15/06/2024 14:05"},
        {TEFieldtype::HospNumber, "[SURNAME]", ""},
        {TEFieldtype::APReason, "", "Influenza"},
    };
    // One engine and host serve every case here, so any prompt answers it stores would carry over;
    // the log must still be empty at the end.
    for (const auto& c : cases) {
        QString out;
        engine.ParseFields(QString::fromUtf8(c.text), c.kind, out);
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << fieldTypeName(c.kind).toStdString();
    }
    EXPECT_TRUE(host.log.isEmpty());
}

// Every kind's own token text, written into a label and parsed, must give
// what the kind gives as an element's field: this catches a keyword tried in
// the wrong order or bound to the wrong kind.
TEST(FieldKindPath, TokenTextOfEveryKindParsesToTheSameValue)
{
    // Emptying the alias table means lookups without enforce give back the raw value and enforced
    // ones give nothing, so both roads compare plain values.
    FakeFieldHost host;
    host.aliases.clear();
    FieldEngine engine(host, host.data);
    QStringList distinct;
    // Kind 0 is None, whose token text is empty, so the loop starts at 1 and slot i-1 of distinct
    // holds kind i.
    for (int i = 1; i < FieldTypeCount; ++i) {
        const auto kind = TEFieldtype(i);
        QString byKind, byText;
        engine.ParseFields(QString(), kind, byKind);
        // fieldTokenText gives the token as a label file would hold it, for example "[NHSNo]", or
        // the HOSPNUM token with its quoted hospital name.
        engine.ParseFields(fieldTokenText(kind), TEFieldtype::None, byText);
        EXPECT_EQ(byText, byKind) << fieldTokenText(kind).toStdString();
        distinct << byKind;
    }
    // The fixture makes the values of look-alike kinds differ.
    for (auto pair : {std::pair{TEFieldtype::FullAddress, TEFieldtype::FullAddress1Line},
                      {TEFieldtype::ShortAddress, TEFieldtype::ShortAddress1Line},
                      {TEFieldtype::ShortAddress, TEFieldtype::ShortAddress4Lines},
                      {TEFieldtype::Date, TEFieldtype::Datetime},
                      {TEFieldtype::NHSNo, TEFieldtype::ID}}) {
        // Subtracting one maps a kind to its slot in distinct; if two look-alike kinds gave equal
        // values, a keyword bound to the wrong one would still pass the loop above.
        EXPECT_NE(distinct[int(pair.first) - 1], distinct[int(pair.second) - 1]);
    }
    EXPECT_TRUE(host.log.isEmpty());
}

// The names are listed in enum order and must round-trip exactly; matching is case-sensitive and
// takes neither lower-case forms nor the qualified enum spelling.
TEST(FieldTypes, NamesAsLabelFilesStoreThem)
{
    const char* names[FieldTypeCount] = {
        "None", "ID", "Title", "Surname", "Forename", "Previousname", "Inits",
        "Address1", "Address2", "Address3", "Address4", "Address5", "PostCode", "PhoneNo",
        "DOB", "NHSNo", "FullName", "FullAddress", "ShortAddress", "FullAddress1Line",
        "ShortAddress1Line", "ShortAddress4Lines", "Date", "Time", "Datetime", "Sex", "Age",
        "RegisteredGP", "UsualGP", "CurrentUser", "HospNumber", "WINUSER", "LVAR1", "LVAR2",
        "LVAR3", "SVAR1", "SVAR2", "SVAR3", "PVAR1", "PVAR2", "PVAR3", "ApPatname", "ApSite",
        "ApDate", "ApTime", "ApClinician", "APNHSNo", "APReason"};
    for (int i = 0; i < FieldTypeCount; ++i) {
        EXPECT_EQ(fieldTypeName(TEFieldtype(i)), QString::fromLatin1(names[i]));
        TEFieldtype back = TEFieldtype::None;
        ASSERT_TRUE(fieldTypeFromName(QString::fromLatin1(names[i]), back)) << names[i];
        EXPECT_EQ(int(back), i);
    }
    // Only the false return is checked for unknown names, not what happens to k.
    TEFieldtype k = TEFieldtype::Surname;
    EXPECT_FALSE(fieldTypeFromName(QStringLiteral("surname"), k));
    EXPECT_FALSE(fieldTypeFromName(QStringLiteral("TEFieldtype::Surname"), k));
    EXPECT_FALSE(fieldTypeFromName(QStringLiteral("Nobody"), k));
    EXPECT_EQ(fieldTokenText(TEFieldtype::HospNumber), QStringLiteral("[HOSPNUM \"Hospital Name\"]"));
    EXPECT_EQ(fieldTokenText(TEFieldtype::NHSNo), QStringLiteral("[NHSNo]"));
    EXPECT_EQ(fieldTokenText(TEFieldtype::None), QString());
}

// The options are what lies between the first two double quotes: with no closing quote the rest of
// the head is taken, with no quote the result is empty, and "X \"a\" \"b\"" gives "a".
TEST(QuotedOptionsTest, TextBetweenTheFirstTwoQuotes)
{
    const struct {
        const char* head;
        const char* options;
    } cases[] = {
        {"DATE \"\\D1\\\"", "\\D1\\"},
        {"DATE \"\\Fdd", "\\Fdd"},
        {"DATE", ""},
        {"X \"a\" \"b\"", "a"},
        {"\"\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedOptions(QString::fromUtf8(c.head)), QString::fromUtf8(c.options)) << c.head;
}

// Ages are whole years if at least one, else whole months, else days; a zero difference or an
// unreadable or impossible date gives empty text. For 20/05 to 15/06, 15 minus 20 borrows May's 31
// days, giving 26 days.
TEST(FormatAgeTest, CalendarDifferenceWithTheLastDayOfAMonthAsDayNought)
{
    // The settings come from a temporary fake host, so the date of birth is read with the same
    // pinned dd/mm/yyyy format the token tests use.
    const FormatSettings fs = FakeFieldHost().fs;
    const struct {
        const char* dob;
        QDate today;
        const char* age;
    } cases[] = {
        {"13/03/2024", {2024, 6, 15}, "3 mths"},
        {"16/06/2023", {2024, 6, 15}, "11 mths"},
        {"15/06/2023", {2024, 6, 15}, "1 yrs"},
        {"10/06/2024", {2024, 6, 15}, "5 days"},
        {"20/06/2024", {2024, 6, 15}, "5 days"},   // a future date counts forwards
        {"20/05/2024", {2024, 6, 15}, "26 days"},  // borrows May's 31 days
        {"31/01/2024", {2024, 2, 29}, "1 mths"},   // both on the last day of their month
        {"31/01/2024", {2024, 2, 28}, "28 days"},
        {"29/02/2020", {2021, 2, 28}, "1 yrs"},
        {"30/04/2024", {2024, 5, 15}, "15 days"},
        {"31/12/2023", {2024, 1, 31}, "1 mths"},
        {"15/06/2024", {2024, 6, 15}, ""},
        {"", {2024, 6, 15}, ""},
        {"not a date", {2024, 6, 15}, ""},
        {"31/02/2024", {2024, 6, 15}, ""},
    };
    // A failure message gives the date of birth and the day in ISO form, since the expected age
    // alone does not say which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(FormatAge(QString::fromUtf8(c.dob), c.today, fs), QString::fromUtf8(c.age))
            << c.dob << " on " << c.today.toString(Qt::ISODate).toStdString();
}

} // namespace
