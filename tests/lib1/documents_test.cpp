// The exchange documents are checked against Qt XML's own parser (QDomDocument)
// as the oracle, and byte for byte where the form is fixed.

#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/referrals.h"
#include "lib1/xmlutils.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace {

// Every document written in the exchange form must begin with exactly this declaration and CR LF,
// and the helpers compare against it character for character. It is 40 characters long: the 38 of
// the declaration plus CR and LF.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

// Parses the UTF-8 bytes of a document with QDomDocument.
QDomDocument oracleParse(const QString& text)
{
    QDomDocument doc;
    QString error;
    // Namespace processing is off, so tag names are compared exactly as written. A parse error is
    // recorded as a test failure, but the document is still returned, possibly empty, so the
    // caller's own checks then fail too.
    EXPECT_TRUE(doc.setContent(text.toUtf8(), false, &error)) << qPrintable(error) << " in "
                                                               << qPrintable(text.left(300));
    return doc;
}

// The child element names of an element, in order, and their texts.
QStringList childNames(const QDomElement& e)
{
    QStringList names;
    // Only element children are listed, in document order. Text, comments and whitespace between
    // them are skipped, and grandchildren are never visited.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

// The fixed parts of the form: declaration, CR LF, one line of content, CR LF,
// no attributes, no self-closing tags, no bare markup characters in text.
void expectExchangeForm(const QString& text)
{
    // An ASSERT in a void helper returns from the helper only: the remaining form checks are
    // skipped, but the calling test carries on.
    ASSERT_TRUE(text.startsWith(kDeclaration)) << qPrintable(text.left(80));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The body lies between the declaration and the final CR LF. For a 142-character text it is
    // mid(40, 100), the 100 characters in between.
    const QString body = text.mid(kDeclaration.size(), text.size() - kDeclaration.size() - 2);
    EXPECT_FALSE(body.contains(QLatin1Char('\r')));
    EXPECT_FALSE(body.contains(QLatin1Char('\n')));
    EXPECT_FALSE(body.contains(QStringLiteral("/>")));
    // A letter run followed by a space straight after '<' is an opening tag carrying an attribute.
    // Text cannot produce this pattern, because a literal '<' in text must already be written as a
    // reference.
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("<[A-Za-z]+ "))));
    // Any whitespace between one tag's '>' and the next '<' is refused, which rules out
    // indentation. An element whose whole text is whitespace would match as well, so this check is
    // only applied to documents without such fields.
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral(">\\s+<"))));
}

// Every character that needs care in a document, and some that do not.
const QString kSpecial = QStringLiteral("<A&B> 'q' \"dq\" &amp; ]]> caf\u00e9 \u20ac \U0001F600 \tend");

// Every field is filled with a distinct value, so an element written in the wrong order or with
// the wrong value shows up in the pairwise comparison below.
TEST(PatientDocument, WritesEveryFieldInOrderAndQtReadsThemBack)
{
    TPatient p;
    p.SetID(QStringLiteral("4711"));
    p.SetTitle(QStringLiteral("Mrs"));
    p.SetSurname(QStringLiteral("Smith"));
    p.SetForename(QStringLiteral("Ann"));
    p.SetPreviousName(QStringLiteral("Jones"));
    p.SetSex(QStringLiteral("F"));
    p.SetTelNo(QStringLiteral("01632 960000"));
    p.SetMobTelNo(QStringLiteral("07700 900000"));
    p.SetDOB(QStringLiteral("1/2/1950"));
    p.SetNHSNo(QStringLiteral("943 476 5919"));
    p.SetAddress1(QStringLiteral("a1"));
    p.SetAddress2(QStringLiteral("a2"));
    p.SetAddress3(QStringLiteral("a3"));
    p.SetAddress4(QStringLiteral("a4"));
    p.SetAddress5(QStringLiteral("a5"));
    p.SetPostcode(QStringLiteral("AB1 2CD"));
    p.SetRegisteredGP(QStringLiteral("Dr Reg"));
    // RegDate is set, but the expected element list has no RegDate: the writer leaves it out.
    // UsualGP is never set, yet it is written with the registered GP's value.
    p.SetRegDate(QStringLiteral("never written"));

    const QString text = p.GetXML();
    expectExchangeForm(text);
    const QDomDocument doc = oracleParse(text);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Patient"));
    EXPECT_EQ(childNames(root), QStringList{QStringLiteral("PatientData")});
    const QDomElement data = root.firstChildElement();
    EXPECT_EQ(childNames(data),
              (QStringList{"ID", "Title", "Surname", "Forename", "PreviousName", "Sex", "TelNo", "MobTelNo", "DOB",
                           "NHSNo", "Address1", "Address2", "Address3", "Address4", "Address5", "Postcode",
                           "RegisteredGP", "UsualGP"}));
    // NHSNo is written with its spaces removed, so "943 476 5919" comes out as "9434765919". Every
    // other value comes out exactly as it was set.
    const QStringList values{"4711", "Mrs", "Smith", "Ann", "Jones", "F", "01632 960000", "07700 900000",
                             "1/2/1950", "9434765919", "a1", "a2", "a3", "a4", "a5", "AB1 2CD", "Dr Reg", "Dr Reg"};
    int i = 0;
    // i advances together with each sibling, so each element is paired with the value at the same
    // position in the list.
    for (QDomElement c = data.firstChildElement(); !c.isNull(); c = c.nextSiblingElement(), ++i)
        EXPECT_EQ(c.text(), values.at(i)) << qPrintable(c.tagName());
}

TEST(PatientDocument, ClearedPatientHasIdZeroAndEveryElementWithStartAndEndTag)
{
    TPatient p;
    p.Clear();
    // The result must hold the ID written as 0 and all 18 elements as start and end tag pairs,
    // never self-closing, ending with CR LF.
    const QString expected = kDeclaration
        + QStringLiteral("<Patient><PatientData><ID>0</ID><Title></Title><Surname></Surname><Forename></Forename>"
                         "<PreviousName></PreviousName><Sex></Sex><TelNo></TelNo><MobTelNo></MobTelNo><DOB></DOB>"
                         "<NHSNo></NHSNo><Address1></Address1><Address2></Address2><Address3></Address3>"
                         "<Address4></Address4><Address5></Address5><Postcode></Postcode>"
                         "<RegisteredGP></RegisteredGP><UsualGP></UsualGP></PatientData></Patient>\r\n");
    EXPECT_EQ(p.GetXML(), expected);
    // A patient never filled has no identifier yet, which counts as 0.
    TPatient fresh;
    EXPECT_EQ(fresh.GetXML(), expected);
}

TEST(PatientDocument, IdentifierThatIsNoWholeNumberLeavesTheRecordEmpty)
{
    struct Case {
        QVariant id;
        const char* written; // nullptr: no fields at all
    };
    // The ID is a variant. An empty string or "12a" is no whole number, so the whole record is
    // written empty. An integer string, an int and a qint64 beyond 32 bits are written in decimal.
    // The double 2.5 is written as "2".
    const Case cases[] = {
        {QVariant(QString()), nullptr},
        {QVariant(QStringLiteral("12a")), nullptr},
        {QVariant(QStringLiteral("123")), "123"},
        {QVariant(7), "7"},
        {QVariant(qint64(9876543210)), "9876543210"},
        {QVariant(2.5), "2"},
    };
    for (const Case& c : cases) {
        TPatient p;
        p.SetSurname(QStringLiteral("Smith"));
        p.SetID(c.id);
        const QDomElement data = oracleParse(p.GetXML()).documentElement().firstChildElement(QStringLiteral("PatientData"));
        ASSERT_FALSE(data.isNull());
        if (!c.written) {
            // With an unusable ID, even the surname set before is not written: PatientData has no
            // children at all.
            EXPECT_FALSE(data.hasChildNodes()) << qPrintable(c.id.toString());
            // ...which reads back as a patient with every field empty.
            TPatient reader;
            // The reader is filled beforehand so the test can show that an empty PatientData
            // clears old values instead of leaving them in place.
            reader.SetSurname(QStringLiteral("old"));
            reader.SetXML(p.GetXML());
            EXPECT_EQ(reader.Surname(), QString());
            // Here the ID reads back as an empty value. By contrast, clearing the reader with
            // empty text gives the integer 0.
            EXPECT_EQ(reader.ID().toString(), QString());
        } else {
            EXPECT_EQ(data.firstChildElement(QStringLiteral("ID")).text(), QString::fromLatin1(c.written));
        }
    }
}

// Sets every text field of a patient to a value built from its name.
void fillPatient(TPatient& p, const QString& tail)
{
    // ID is fixed at "1", so patients filled with different tails differ only in their text
    // fields. NHSNo and RegDate are left unset.
    p.SetID(QStringLiteral("1"));
    p.SetTitle(QStringLiteral("Title") + tail);
    p.SetSurname(QStringLiteral("Surname") + tail);
    p.SetForename(QStringLiteral("Forename") + tail);
    p.SetPreviousName(QStringLiteral("PreviousName") + tail);
    p.SetSex(QStringLiteral("Sex") + tail);
    p.SetTelNo(QStringLiteral("TelNo") + tail);
    p.SetMobTelNo(QStringLiteral("MobTelNo") + tail);
    p.SetDOB(QStringLiteral("DOB") + tail);
    p.SetAddress1(QStringLiteral("Address1") + tail);
    p.SetAddress2(QStringLiteral("Address2") + tail);
    p.SetAddress3(QStringLiteral("Address3") + tail);
    p.SetAddress4(QStringLiteral("Address4") + tail);
    p.SetAddress5(QStringLiteral("Address5") + tail);
    p.SetPostcode(QStringLiteral("Postcode") + tail);
    p.SetRegisteredGP(QStringLiteral("RegisteredGP") + tail);
    p.SetUsualGP(QStringLiteral("UsualGP") + tail);
}

QStringList patientFields(const TPatient& p)
{
    // Lists the sixteen text fields in a fixed order, so two patients can be compared with one
    // list equality. The GP getters return variants and are turned into strings. ID and NHSNo are
    // checked separately where a test needs them.
    return {p.Title(), p.Surname(), p.Forename(), p.PreviousName(), p.Sex(), p.TelNo(), p.MobTelNo(), p.DOB(),
            p.Address1(), p.Address2(), p.Address3(), p.Address4(), p.Address5(), p.Postcode(),
            p.RegisteredGP().toString(), p.UsualGP().toString()};
}

TEST(PatientDocument, SpecialCharactersInEveryFieldSurviveWriteAndRead)
{
    // The tails cover every markup character, raw CR and LF, and trailing spaces. The body may
    // hold no raw CR or LF, so the writer must escape them, and the reader must give them back
    // exactly.
    for (const QString& tail : {kSpecial, QStringLiteral(" two\r\nlines\n"), QStringLiteral("  ")}) {
        TPatient written;
        fillPatient(written, tail);
        const QString text = written.GetXML();
        expectExchangeForm(text);
        if (tail == kSpecial) {
            // Markup characters become decimal character references, not named entities. An
            // "&amp;" already in a value has its ampersand escaped again, so it reads back as five
            // characters, not as "&".
            EXPECT_TRUE(text.contains(QStringLiteral("&#60;A&#38;B&#62; &#39;q&#39; &#34;dq&#34; &#38;amp;")));
        }

        // Qt XML reads what we wrote...
        const QDomElement data = oracleParse(text).documentElement().firstChildElement(QStringLiteral("PatientData"));
        EXPECT_EQ(data.firstChildElement(QStringLiteral("Address3")).text(), QStringLiteral("Address3") + tail);

        // ...and so does our reader, field by field.
        TPatient read;
        read.SetXML(text);
        EXPECT_EQ(patientFields(read), patientFields(written));
        // The ID reads back as the string "1", as it was set, not as an integer.
        EXPECT_EQ(read.ID(), QVariant(QStringLiteral("1")));
    }
}

TEST(PatientDocument, CharactersXmlCannotCarryAreDroppedNotTheDocument)
{
    TPatient written;
    // This time the ID is set as an int rather than a string.
    written.SetID(1);
    // Control characters 0x01 and 0x1F, a lone high surrogate and U+FFFF cannot appear in an XML
    // 1.0 document. The writer drops just those characters, leaving "Smith", and the rest of the
    // document still parses.
    written.SetSurname(QStringLiteral("Sm\x01it\x1Fh") + QChar(0xD800) + QChar(0xFFFF));
    written.SetForename(QStringLiteral("Ann"));
    TPatient read;
    read.SetXML(written.GetXML());
    EXPECT_EQ(read.Surname(), QStringLiteral("Smith"));
    EXPECT_EQ(read.Forename(), QStringLiteral("Ann"));
}

TEST(PatientDocument, OlderLayoutWritesNoMobileNumberAndReadsBackEmpty)
{
    TPatient older(DataLayout::Older);
    fillPatient(older, QStringLiteral("x"));
    const QString text = older.GetXML();
    const QDomElement data = oracleParse(text).documentElement().firstChildElement(QStringLiteral("PatientData"));
    EXPECT_TRUE(data.firstChildElement(QStringLiteral("MobTelNo")).isNull());
    // 17 is the current layout's 18 elements minus MobTelNo.
    EXPECT_EQ(childNames(data).size(), 17);

    TPatient read;
    // Presetting the mobile number shows that a document without the element clears the field
    // rather than keeping the old value.
    read.SetMobTelNo(QStringLiteral("07700 900000"));
    read.SetXML(text);
    EXPECT_EQ(read.MobTelNo(), QString());
    EXPECT_EQ(read.Surname(), QStringLiteral("Surnamex"));
}

TEST(PatientReader, SameTextTwiceChangesNothingAndEmptyTextClears)
{
    TPatient source;
    fillPatient(source, QStringLiteral("1"));
    const QString text = source.GetXML();

    TPatient p;
    p.SetXML(text);
    EXPECT_EQ(p.Surname(), QStringLiteral("Surname1"));
    // LastXML holds the text most recently given to SetXML.
    EXPECT_EQ(p.LastXML(), text);
    p.SetSurname(QStringLiteral("changed by a caller"));
    // This is the same text as LastXML, so the reader skips it, and the caller's change to the
    // surname survives.
    p.SetXML(text);
    EXPECT_EQ(p.Surname(), QStringLiteral("changed by a caller"));

    // Empty text empties every field, sets the ID to 0 and forgets the last text. Reading the
    // earlier text again afterwards is therefore applied in full.
    p.SetXML(QString());
    EXPECT_EQ(p.Surname(), QString());
    EXPECT_EQ(p.ID(), QVariant(0));
    EXPECT_EQ(p.LastXML(), QString());
    p.SetXML(text);
    EXPECT_EQ(p.Surname(), QStringLiteral("Surname1"));
}

TEST(PatientReader, ReadsOtherWritersFormsAndKeepsTheNumberAsGiven)
{
    // Pretty-printed, attributes, comments, CDATA, a self-closing element,
    // unknown elements, the fields in another order, RegDate present.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- from elsewhere -->\n"
        "<Patient version=\"2\">\n  <Other><Surname>wrong</Surname></Other>\n  <PatientData>\n"
        "    <Surname>O&apos;Brien</Surname>\n    <Forename><![CDATA[A&B]]></Forename>\n"
        "    <NHSNo>943 476 5919</NHSNo>\n    <Title/>\n    <Unknown>x</Unknown>\n"
        "    <RegDate>1/1/2000</RegDate><RecordsStart>2/2/2000</RecordsStart>\n"
        "    <ID>17</ID>\n  </PatientData>\n</Patient>\n");
    TPatient p;
    // Title is preset so the test shows that the self-closing <Title/> reads as empty and
    // overwrites it.
    p.SetTitle(QStringLiteral("old"));
    p.SetXML(text);
    // The named entity &apos; is decoded, and CDATA is taken literally. The Surname inside <Other>
    // is ignored because only PatientData is read.
    EXPECT_EQ(p.Surname(), QStringLiteral("O'Brien"));
    EXPECT_EQ(p.Forename(), QStringLiteral("A&B"));
    EXPECT_EQ(p.Title(), QString());
    // The reader keeps the ID as the string "17" and NHSNo with its spaces. It also reads RegDate
    // and RecordsStart, even though the writer never writes RegDate.
    EXPECT_EQ(p.ID(), QVariant(QStringLiteral("17")));
    EXPECT_EQ(p.RegDate(), QStringLiteral("1/1/2000"));
    EXPECT_EQ(p.RecordsStart(), QStringLiteral("2/2/2000"));
    EXPECT_EQ(p.NHSNo(), QStringLiteral("943 476 5919"));
}

TEST(PatientReader, BrokenOrForeignDocumentsNeverRaise)
{
    struct Case {
        const char* name;
        QString text;
        bool keepsFields; // false: every field emptied
    };
    // The first five texts are refused as a whole and leave the fields as they were. A well-formed
    // Patient without PatientData is accepted and empties every field.
    const Case cases[] = {
        {"not xml", QStringLiteral("hello"), true},
        {"truncated", QStringLiteral("<Patient><PatientData><Surname>X</Surname>"), true},
        {"mismatched tags", QStringLiteral("<Patient><PatientData></Patient></PatientData>"), true},
        {"other root", QStringLiteral("<Appointments><PatientData><Surname>X</Surname></PatientData></Appointments>"),
         true},
        {"undeclared entity", QStringLiteral("<Patient><PatientData><Surname>&nbsp;</Surname></PatientData></Patient>"),
         true},
        {"no PatientData", QStringLiteral("<Patient><Surname>X</Surname></Patient>"), false},
    };
    for (const Case& c : cases) {
        TPatient p;
        p.SetSurname(QStringLiteral("kept"));
        p.SetXML(c.text);
        EXPECT_EQ(p.Surname(), c.keepsFields ? QStringLiteral("kept") : QString()) << c.name;
        // Whether the text was refused or used, LastXML holds exactly the text given.
        EXPECT_EQ(p.LastXML(), c.text) << c.name;
    }
}

// --- Appointments --------------------------------------------------------------

TEST(AppointmentsDocument, WritesPatientThenEveryAppointmentAndReadsBack)
{
    TAppointments list;
    list.SetPatientname(QStringLiteral("Mrs Ann Smith"));
    list.SetNHSNo(QStringLiteral("9434765919"));
    list.Add(QStringLiteral("Main") + kSpecial, QStringLiteral("2/3/2024"), QStringLiteral("9:05"),
             QStringLiteral("Dr <Who> & Co"), QStringLiteral("Flu \"jab\""));
    list.Add(QStringLiteral("Branch"), QStringLiteral("3/3/2024"), QStringLiteral("10:00"), QStringLiteral("Nurse"),
             kSpecial);
    // The disabled second appointment is still written: two Appointment elements are expected, and
    // on reading every appointment comes back enabled.
    list.Nth(1)->SetEnabled(false);

    const QString text = list.GetXML();
    expectExchangeForm(text);
    // The appointment writer escapes markup with the same decimal references as the patient
    // writer.
    EXPECT_TRUE(text.contains(QStringLiteral("<Clinician>Dr &#60;Who&#62; &#38; Co</Clinician>")));
    const QDomElement root = oracleParse(text).documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Appointments"));
    EXPECT_EQ(childNames(root), (QStringList{"Patient", "Appointment", "Appointment"}));
    const QDomElement patient = root.firstChildElement();
    EXPECT_EQ(childNames(patient), (QStringList{"PatientName", "NHSNo"}));
    // Unlike the patient writer, this writer groups the number with spaces, so "9434765919" is
    // written as "943 476 5919".
    EXPECT_EQ(patient.firstChildElement(QStringLiteral("NHSNo")).text(), QStringLiteral("943 476 5919"));
    const QDomElement second = root.lastChildElement();
    EXPECT_EQ(childNames(second), (QStringList{"Site", "Date", "Time", "Clinician", "Reason"}));
    EXPECT_EQ(second.firstChildElement(QStringLiteral("Reason")).text(), kSpecial);

    TAppointments read;
    read.SetXML(text);
    EXPECT_EQ(read.Patientname(), QStringLiteral("Mrs Ann Smith"));
    EXPECT_EQ(read.NHSNo(), QStringLiteral("943 476 5919"));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.EnabledCount(), 2); // every appointment read is chosen
    for (int i = 0; i < 2; ++i) {
        const TAppointment* a = list.Nth(i);
        const TAppointment* b = read.Nth(i);
        EXPECT_EQ(QStringList({b->Site(), b->Date(), b->Time(), b->Clinician(), b->Reason()}),
                  QStringList({a->Site(), a->Date(), a->Time(), a->Clinician(), a->Reason()}));
    }
}

TEST(AppointmentsDocument, EmptyListStillCarriesThePatient)
{
    TAppointments list;
    // With no number set, NHSNo is written as two spaces. This matches splitting the digits into
    // groups of 3, 3 and the rest joined by spaces; the reader case below turns "1 2 3" into "123
    // " in the same way.
    EXPECT_EQ(list.GetXML(), kDeclaration
                                 + QStringLiteral("<Appointments><Patient><PatientName></PatientName>"
                                                  "<NHSNo>  </NHSNo></Patient></Appointments>\r\n"));
    TAppointments read;
    read.SetNHSNo(QStringLiteral("9434765919"));
    read.SetXML(list.GetXML());
    // The two spaces that were read replace the number set before.
    EXPECT_EQ(read.NHSNo(), QStringLiteral("  "));
    EXPECT_EQ(read.Count(), 0);
}

TEST(AppointmentsDocument, OlderLayoutWritesNoReasonAndReadsBackEmpty)
{
    TAppointments older(DataLayout::Older);
    // This Add call passes four arguments, so the reason is optional and defaults to empty.
    older.Add(QStringLiteral("Main"), QStringLiteral("2/3/2024"), QStringLiteral("9:05"), QStringLiteral("Dr"));
    // Under the older layout, a reason set afterwards is still left out of the written
    // appointment.
    older.Nth(0)->SetReason(QStringLiteral("ignored"));
    const QString text = older.GetXML();
    EXPECT_EQ(childNames(oracleParse(text).documentElement().lastChildElement()),
              (QStringList{"Site", "Date", "Time", "Clinician"}));
    TAppointments read;
    read.SetXML(text);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Nth(0)->Reason(), QString());
    EXPECT_EQ(read.Nth(0)->Clinician(), QStringLiteral("Dr"));
}

TEST(AppointmentsReader, EdgesOfTheDocument)
{
    struct Case {
        const char* name;
        QString text;
        int count;
        const char* patientName;
        const char* nhsNo;
    };
    // Empty, broken and wrong-root texts clear the appointments and the patient name but keep the
    // number set before, shown grouped as "111 222 3333". A document with no Patient element gives
    // an empty name and two spaces. Unknown siblings are skipped, and an Appointment nested in
    // Group is not counted.
    const Case cases[] = {
        {"empty text", QString(), 0, "", "111 222 3333"},
        {"broken", QStringLiteral("<Appointments><Appointment>"), 0, "", "111 222 3333"},
        {"no Appointments", QStringLiteral("<Other><Patient><PatientName>X</PatientName></Patient></Other>"), 0, "",
         "111 222 3333"},
        {"no Patient",
         QStringLiteral("<Appointments><Appointment><Site>S</Site></Appointment></Appointments>"), 1, "", "  "},
        {"unknown and nested siblings",
         QStringLiteral("<Appointments><Patient><PatientName>N</PatientName><NHSNo>1 2 3</NHSNo></Patient>"
                        "<Appointment><Site>A</Site></Appointment><Note>x</Note>"
                        "<Group><Appointment><Site>inner</Site></Appointment></Group>"
                        "<Appointment><Site>B</Site><Site>second</Site></Appointment></Appointments>"),
         2, "N", "123  "},
    };
    for (const Case& c : cases) {
        TAppointments list;
        list.SetPatientname(QStringLiteral("old"));
        list.SetNHSNo(QStringLiteral("1112223333"));
        // Add is called with three empty dates, times and clinicians, so every case starts with
        // one appointment that a read must remove.
        list.Add(QStringLiteral("old"), {}, {}, {});
        list.SetXML(c.text);
        EXPECT_EQ(list.Count(), c.count) << c.name;
        EXPECT_EQ(list.Patientname(), QString::fromLatin1(c.patientName)) << c.name;
        EXPECT_EQ(list.NHSNo(), QString::fromLatin1(c.nhsNo)) << c.name;
    }
    TAppointments list;
    // A fresh read checks which sites were taken: the nested "inner" and the repeated "second" are
    // not, and the first Site of each appointment wins.
    list.SetXML(cases[4].text);
    EXPECT_EQ(list.Nth(0)->Site(), QStringLiteral("A"));
    EXPECT_EQ(list.Nth(1)->Site(), QStringLiteral("B"));
}

TEST(AppointmentsReader, LargeDocumentReadsEveryAppointment)
{
    TAppointments list;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        list.Add(QStringLiteral("Site %1").arg(i), QStringLiteral("1/1/2024"), QStringLiteral("9:00"),
                 QStringLiteral("Dr & Co"), QStringLiteral("r"));
    const QString text = list.GetXML();
    // Confirms the input really exceeds two million characters, so the read covers a large
    // document. The last entry also shows that "Dr & Co" comes back from its escaped form.
    ASSERT_GT(text.size(), 2'000'000);
    TAppointments read;
    read.SetXML(text);
    ASSERT_EQ(read.Count(), n);
    EXPECT_EQ(read.Nth(n - 1)->Site(), QStringLiteral("Site %1").arg(n - 1));
    EXPECT_EQ(read.Nth(n - 1)->Clinician(), QStringLiteral("Dr & Co"));
}

TEST(DocumentReader, DeepNestingKeepsTheTextAndTheFieldsAround)
{
    // Far deeper than any exchange document: the reader must neither recurse
    // per level nor lose the text inside.
    const int depth = 200000;
    // The surname text is split around 200000 nested <b> elements. Reading "Smith" shows that the
    // text of all descendants is joined in document order: "Sm" + "i" + "th".
    QString text = QStringLiteral("<Patient><PatientData><Surname>Sm");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<b>");
    text += QStringLiteral("i");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</b>");
    text += QStringLiteral("th</Surname><Forename>Ann</Forename></PatientData></Patient>");
    TPatient p;
    p.SetXML(text);
    EXPECT_EQ(p.Surname(), QStringLiteral("Smith"));
    EXPECT_EQ(p.Forename(), QStringLiteral("Ann"));
}

// Qt's reader compares every attribute with the ones before it; one element
// with 50,000 of them took seconds. Such a text is no document, while the
// attributes real documents carry (and '=' in values, comments and CDATA) pass.
TEST(DocumentReader, ElementWithThousandsOfAttributesIsRefused)
{
    // Builds a Surname element with the given number of attributes. Each value holds '=' and '>',
    // so the limit is tested on real attributes and not on those characters inside quoted values.
    auto element = [](int attributes) {
        QString e = QStringLiteral("<Surname");
        for (int i = 0; i < attributes; ++i)
            e += QStringLiteral(" a%1=\"x=y>\"").arg(i);
        return e + QStringLiteral(">Smith</Surname>");
    };
    const struct {
        QString body;
        bool parses;
    } cases[] = {
        {element(64), true},
        {element(65), false},
        {element(50000), false},
        {QStringLiteral("<!-- ") + QString(5000, QLatin1Char('=')) + QStringLiteral(" --><Surname>Smith</Surname>"), true},
        {QStringLiteral("<Surname><![CDATA[") + QString(5000, QLatin1Char('=')) + QStringLiteral("]]></Surname>"), true},
    };
    for (const auto& c : cases) {
        QDomDocument doc;
        const QString text = QStringLiteral("<Patient><PatientData>") + c.body + QStringLiteral("</PatientData></Patient>");
        // On refusal ParseXmlDocument returns false and leaves the document null. On success the
        // document is filled.
        EXPECT_EQ(ParseXmlDocument(text, doc), c.parses) << qPrintable(c.body.left(80));
        EXPECT_EQ(doc.isNull(), !c.parses);
    }
}

// --- Referrals and helpers -------------------------------------------------------

TEST(ReferralsDocument, WritesEveryReferralWithNumbersInDecimal)
{
    TReferrals refs;
    // An empty list still writes its root as a start and end tag pair with the usual declaration
    // and CR LF.
    EXPECT_EQ(refs.GetXML(), kDeclaration + QStringLiteral("<Referrals></Referrals>\r\n"));
    refs.Add(QStringLiteral("R1"), QStringLiteral("1/2/2024"), QStringLiteral("Mr X"), QStringLiteral("General & Co"),
             QStringLiteral("Ortho"), QStringLiteral("Knee <left>"), 2, -1);
    refs.Add(QStringLiteral("R2"), {}, {}, {}, {}, {}, 0, 3);
    const QString text = refs.GetXML();
    expectExchangeForm(text);
    const QDomElement root = oracleParse(text).documentElement();
    EXPECT_EQ(childNames(root), (QStringList{"Referral", "Referral"}));
    const QDomElement first = root.firstChildElement();
    EXPECT_EQ(childNames(first),
              (QStringList{"UniqueID", "Date", "Consultant", "Hospital", "Dept", "Problem", "RefType", "Urgency"}));
    EXPECT_EQ(first.firstChildElement(QStringLiteral("Hospital")).text(), QStringLiteral("General & Co"));
    EXPECT_EQ(first.firstChildElement(QStringLiteral("Problem")).text(), QStringLiteral("Knee <left>"));
    EXPECT_EQ(first.firstChildElement(QStringLiteral("Urgency")).text(), QStringLiteral("-1"));
    // Add creates each referral enabled.
    EXPECT_TRUE(refs.Nth(0)->Enabled());
    refs.Clear();
    EXPECT_EQ(refs.Count(), 0);
}

TEST(XmlHelpers, GetXmlTextCoversMissingNodesAndNestedText)
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("R"));
    QDomElement rec = QuickRecordCreate(doc, QStringLiteral("Rec"));
    QuickElementCreate(doc, rec, QStringLiteral("A"), QStringLiteral("one"));
    // There are two A elements, and getXMLtext returns only the first one's text.
    QuickElementCreate(doc, rec, QStringLiteral("A"), QStringLiteral("two"));
    QDomElement nested = QuickElementCreate(doc, rec, QStringLiteral("B"), QStringLiteral("x"));
    QuickElementCreate(doc, nested, QStringLiteral("C"), QStringLiteral("y"));
    // B now holds the text "x", a child C with "y", then the text "z". getXMLtext joins all of
    // these in document order to give "xyz".
    nested.appendChild(doc.createTextNode(QStringLiteral("z")));

    EXPECT_EQ(getXMLtext(rec, QStringLiteral("A")), QStringLiteral("one"));
    EXPECT_EQ(getXMLtext(rec, QStringLiteral("B")), QStringLiteral("xyz"));
    EXPECT_EQ(getXMLtext(rec, QStringLiteral("Missing")), QString());
    // A null node gives empty text rather than failing.
    EXPECT_EQ(getXMLtext(QDomNode(), QStringLiteral("A")), QString());
    // The serializer writes the same fixed form as the document writers: no indentation, only
    // start and end tags, and CR LF after the root.
    EXPECT_EQ(XmlDocumentText(doc),
              kDeclaration + QStringLiteral("<R><Rec><A>one</A><A>two</A><B>x<C>y</C>z</B></Rec></R>\r\n"));
}

} // namespace
