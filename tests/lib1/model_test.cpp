/*
 * Exercises the patient, appointment-list and user models through table-driven gtest cases: NHS
 * number grouping, address and name formatting, the appointment list's cursor steps and Enabled
 * flags, its two sorts, and the users list's lookup. Appointment lists are built by the fill
 * helper. The cursor tests place the cursor with First followed by repeated Next before each step.
 * The sort fixture swaps the process-wide default format settings for the UK ones around each sort
 * test, then restores them.
 */
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/users.h"
#include "platform/datetime.h"

#include <QStringList>

#include <ctime>

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace {

// --- NHS numbers, names and addresses ----------------------------------------

TEST(NHSNumber, IsStoredWithoutBlanksAndShownGrouped)
{
    struct Case {
        const char* given;
        const char* shown;
    };
    // Each given text is stored with blanks removed and shown in groups of three, three and four.
    // The blanks appear even when digits are missing, so empty input shows two blanks and 1234567
    // shows as 123 456 7. Digits past the tenth are dropped.
    const Case cases[] = {
        {"943 476 5919", "943 476 5919"},
        {"9434765919", "943 476 5919"},
        {" 94 34 76 59 19 ", "943 476 5919"},
        {"", "  "},
        {"1234567", "123 456 7"},
        {"123456789012", "123 456 7890"},
        {"12", "12  "},
    };
    for (const Case& c : cases) {
        TPatient p;
        p.SetNHSNo(QString::fromLatin1(c.given));
        EXPECT_EQ(p.NHSNo(), QString::fromLatin1(c.shown)) << c.given;
        TAppointments a;
        a.SetNHSNo(QString::fromLatin1(c.given));
        EXPECT_EQ(a.NHSNo(), QString::fromLatin1(c.shown)) << c.given;
    }
}

// One address per case: the five lines and postcode given, then the expected CRLF-joined,
// comma-joined and four-line renderings.
struct AddressCase {
    const char* name;
    QStringList lines; // Address1..Address5
    const char* postcode;
    const char* shortAddress;
    const char* shortAddress1;
    const char* shortAddress4;
};

TEST(PatientAddress, FormattersJoinTheNonEmptyParts)
{
    // ShortAddress and ShortAddress1 skip empty parts. ShortAddress4 squeezes the non-empty parts
    // into at most four lines by joining pairs with a comma and blank. Six parts merge lines three
    // and four, and also line five with the postcode. Five parts merge only the last two. Four
    // lines without a postcode end with a bare comma. Only ShortAddress4 trims a trailing blank.
    const AddressCase cases[] = {
        {"five lines and postcode", {"1 High St", "Flat 2", "Lower Town", "Borough", "Shire"}, "AB1 2CD",
         "1 High St\r\nFlat 2\r\nLower Town\r\nBorough\r\nShire\r\nAB1 2CD",
         "1 High St,Flat 2,Lower Town,Borough,Shire,AB1 2CD",
         "1 High St\r\nFlat 2\r\nLower Town, Borough\r\nShire, AB1 2CD"},
        {"four lines, no postcode", {"1 High St", "Flat 2", "Lower Town", "Borough", ""}, "",
         "1 High St\r\nFlat 2\r\nLower Town\r\nBorough", "1 High St,Flat 2,Lower Town,Borough",
         "1 High St\r\nFlat 2\r\nLower Town\r\nBorough,"},
        {"four lines with a gap", {"1 High St", "", "Lower Town", "Borough", "Shire"}, "AB1 2CD",
         "1 High St\r\nLower Town\r\nBorough\r\nShire\r\nAB1 2CD", "1 High St,Lower Town,Borough,Shire,AB1 2CD",
         "1 High St\r\nLower Town\r\nBorough\r\nShire, AB1 2CD"},
        {"two lines and postcode", {"1 High St", "Town", "", "", ""}, "AB1 2CD", "1 High St\r\nTown\r\nAB1 2CD",
         "1 High St,Town,AB1 2CD", "1 High St\r\nTown\r\nAB1 2CD"},
        {"three lines, no postcode", {"a", "b", "c", "", ""}, "", "a\r\nb\r\nc", "a,b,c", "a\r\nb\r\nc"},
        {"postcode only", {"", "", "", "", ""}, "AB1 2CD", "AB1 2CD", "AB1 2CD", "AB1 2CD"},
        {"nothing", {"", "", "", "", ""}, "", "", "", ""},
        {"trailing blanks trimmed", {"a", "b ", "", "", ""}, "", "a\r\nb ", "a,b ", "a\r\nb"},
    };
    for (const AddressCase& c : cases) {
        TPatient p;
        p.SetTitle(QStringLiteral("Mrs"));
        p.SetForename(QStringLiteral("Ann"));
        p.SetSurname(QStringLiteral("Smith"));
        p.SetAddress1(c.lines[0]);
        p.SetAddress2(c.lines[1]);
        p.SetAddress3(c.lines[2]);
        p.SetAddress4(c.lines[3]);
        p.SetAddress5(c.lines[4]);
        p.SetPostcode(QString::fromLatin1(c.postcode));
        EXPECT_EQ(p.ShortAddress(), QString::fromLatin1(c.shortAddress)) << c.name;
        EXPECT_EQ(p.ShortAddress1(), QString::fromLatin1(c.shortAddress1)) << c.name;
        EXPECT_EQ(p.ShortAddress4(), QString::fromLatin1(c.shortAddress4)) << c.name;
        // The full forms are the title, forename and surname followed by the matching short form,
        // joined with that short form's own separator.
        EXPECT_EQ(p.FullAddress(), QStringLiteral("Mrs Ann Smith\r\n") + QString::fromLatin1(c.shortAddress))
            << c.name;
        EXPECT_EQ(p.FullAddress1(), QStringLiteral("Mrs Ann Smith,") + QString::fromLatin1(c.shortAddress1))
            << c.name;
    }
}

TEST(PatientName, EmptyPartsKeepTheirBlanks)
{
    TPatient p;
    // FullName puts a blank between title, forename and surname even when a part is empty, so a
    // blank patient yields two blanks and a missing title leaves a leading one.
    EXPECT_EQ(p.FullName(), QStringLiteral("  "));
    p.SetForename(QStringLiteral("Ann"));
    p.SetSurname(QStringLiteral("Smith"));
    EXPECT_EQ(p.FullName(), QStringLiteral(" Ann Smith"));
    p.SetTitle(QStringLiteral("Dr"));
    EXPECT_EQ(p.FullName(), QStringLiteral("Dr Ann Smith"));
}

TEST(Patient, ClearEmptiesEveryFieldAndSetsIdToZero)
{
    TPatient p;
    // A fresh patient has no valid ID, whereas Clear sets it to 0, so the two states can be told
    // apart.
    EXPECT_FALSE(p.ID().isValid());
    p.SetSurname(QStringLiteral("S"));
    p.SetMobTelNo(QStringLiteral("07700 900000"));
    p.SetNHSNo(QStringLiteral("9434765919"));
    p.SetRegisteredGP(QStringLiteral("Dr Reg"));
    p.SetID(42);
    p.Clear();
    EXPECT_EQ(p.Surname(), QString());
    EXPECT_EQ(p.MobTelNo(), QString());
    EXPECT_EQ(p.NHSNo(), QStringLiteral("  "));
    EXPECT_EQ(p.ID(), QVariant(0));
    // After Clear the GP fields are variants holding an empty string, not invalid variants.
    EXPECT_EQ(p.RegisteredGP(), QVariant(QString()));
    EXPECT_EQ(p.UsualGP(), QVariant(QString()));
}

TEST(Patient, UsualGpFallsBackToRegisteredGp)
{
    TPatient p;
    p.SetRegisteredGP(QStringLiteral("Dr Reg"));
    EXPECT_EQ(p.UsualGP().toString(), QStringLiteral("Dr Reg"));
    // An empty usual GP counts as unset, so the registered GP still shows through.
    p.SetUsualGP(QStringLiteral(""));
    EXPECT_EQ(p.UsualGP().toString(), QStringLiteral("Dr Reg"));
    p.SetUsualGP(QStringLiteral("Dr Usual"));
    EXPECT_EQ(p.UsualGP().toString(), QStringLiteral("Dr Usual"));
}

// --- Appointment cursor ------------------------------------------------------

// A list whose Enabled flags follow the pattern, e.g. "1010".
void fill(TAppointments& list, const char* enabled)
{
    // Adds one appointment per pattern character, with sites numbered from Site0, and sets its
    // Enabled flag from whether the character is '1'.
    for (int i = 0; enabled[i]; ++i) {
        list.Add(QStringLiteral("Site%1").arg(i), QStringLiteral("1/1/2024"), QStringLiteral("9:00"),
                 QStringLiteral("Dr"), QStringLiteral("R"));
        list.Nth(i)->SetEnabled(enabled[i] == '1');
    }
}

struct CursorCase {
    const char* enabled;  // the list's Enabled flags
    int start;            // cursor before the step (reached with First and Next)
    // The cases show step 2 moving forward, 3 back, 4 to the last item, 5 yielding the current
    // item without moving, and 6 moving to the next enabled item.
    int step;             // 1 First .. 7 Firstenabled
    int cursor;           // cursor after
    int yielded;          // position of the appointment yielded, -1 nothing
    // These flags are checked after the step. The cases expect Islastenabled to be true when the
    // cursor sits on an enabled item with no enabled item after it.
    bool islast;
    bool islastenabled;
};

TEST(AppointmentCursor, StepsClampAndYield)
{
    // On an empty list every step yields null, leaves the cursor at 0 and reports neither last
    // flag. Firstenabled on a list with nothing enabled lands on the last item and yields it,
    // though it is disabled.
    const CursorCase cases[] = {
        {"", 0, 1, 0, -1, false, false},
        {"", 0, 2, 0, -1, false, false},
        {"", 0, 3, 0, -1, false, false},
        {"", 0, 4, 0, -1, false, false},
        {"", 0, 6, 0, -1, false, false},
        {"", 0, 7, 0, -1, false, false},
        {"111", 0, 2, 1, 1, false, false},
        {"111", 2, 2, 2, 2, true, true},   // Next clamps at the end
        {"111", 0, 3, 0, 0, false, false}, // Prior clamps at the start
        {"111", 1, 3, 0, 0, false, false},
        {"111", 0, 4, 2, 2, true, true},
        {"111", 1, 5, 1, 1, false, false},
        {"1001", 0, 6, 3, 3, true, true},  // Nextenabled skips disabled ones
        {"1010", 0, 6, 2, 2, false, true},
        {"1010", 2, 6, 3, 3, true, false}, // ...and stops on the last even when disabled
        {"0011", 0, 7, 2, 2, false, false},
        {"1000", 3, 7, 0, 0, false, true},
        {"000", 0, 7, 2, 2, true, false},  // all disabled: the last, disabled
        {"0", 0, 7, 0, 0, true, false},
        {"1", 0, 6, 0, 0, true, true},
    };
    for (const CursorCase& c : cases) {
        TAppointments list;
        fill(list, c.enabled);
        list.First();
        for (int i = 0; i < c.start; ++i)
            list.Next();
        // An empty list keeps its cursor at 0 whatever First and Next do, so the start index only
        // holds when there are items.
        ASSERT_EQ(list.Index(), list.Count() ? c.start : 0);
        const TAppointment* got = list.GetAppt(c.step);
        const std::string where = std::string(c.enabled) + " from " + std::to_string(c.start) + " step "
            + std::to_string(c.step);
        EXPECT_EQ(list.Index(), c.cursor) << where;
        EXPECT_EQ(got, c.yielded < 0 ? nullptr : list.Nth(c.yielded)) << where;
        EXPECT_EQ(list.Islast(), c.islast) << where;
        EXPECT_EQ(list.Islastenabled(), c.islastenabled) << where;
    }
}

TEST(AppointmentCursor, WalkOfEnabledAppointmentsEndsOnIslastenabled)
{
    // The way a print walks the chosen appointments.
    TAppointments list;
    fill(list, "01101");
    QList<int> visited;
    // The walk stops on a null or disabled item and breaks on Islastenabled. Without the break,
    // Nextenabled on the last item would clamp and yield it again, looping forever. With 01101 the
    // walk visits 1, 2 and 4.
    for (TAppointment* a = list.Firstenabled(); a && a->Enabled(); a = list.Nextenabled()) {
        visited << list.Index();
        if (list.Islastenabled())
            break;
    }
    EXPECT_EQ(visited, (QList<int>{1, 2, 4}));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.EnabledCount(), 3);
    EXPECT_TRUE(list.HasAppointments());
}

TEST(AppointmentCursor, EnableallEnablesEveryItemAndEndsOnTheLast)
{
    TAppointments empty;
    empty.Enableall();
    EXPECT_EQ(empty.Index(), 0);
    EXPECT_FALSE(empty.HasAppointments());

    for (const char* pattern : {"0", "000", "0101", "1111"}) {
        TAppointments list;
        fill(list, pattern);
        list.First();
        list.Enableall();
        EXPECT_EQ(list.EnabledCount(), list.Count()) << pattern;
        // Enableall leaves the cursor on the last item, which is also the last enabled one once
        // every item is enabled.
        EXPECT_EQ(list.Index(), list.Count() - 1) << pattern;
        EXPECT_TRUE(list.Islastenabled()) << pattern;
    }
}

TEST(Appointments, ClearKeepsNhsNumberAndCursorButDropsName)
{
    TAppointments list;
    fill(list, "111");
    list.SetPatientname(QStringLiteral("Ann Smith"));
    list.SetNHSNo(QStringLiteral("9434765919"));
    list.Last();
    // Clear is called with the cursor on the last item to show that it does not reset the cursor.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Patientname(), QString());
    EXPECT_EQ(list.NHSNo(), QStringLiteral("943 476 5919"));
    // The stale index 2 remains right after Clear. It must be checked before Current, which finds
    // no item, returns null and sets the cursor back to 0.
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(list.Nth(0), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Index(), 0);
}

// --- Sorting -----------------------------------------------------------------

class AppointmentSort : public ::testing::Test {
protected:
    // The default format settings are process-wide. The UK ones, under which dates below such as
    // 28/2/2024 parse day first, are installed here and the previous ones are put back in
    // TearDown.
    void SetUp() override
    {
        saved = defaultFormatSettings();
        setDefaultFormatSettings(FormatSettings::uk());
    }
    void TearDown() override { setDefaultFormatSettings(saved); }

    // Renders each item as site, bar, date, blank and time in list order, so an expected order
    // reads as one string list.
    static QStringList order(TAppointments& list)
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            const TAppointment* a = list.Nth(i);
            out << a->Site() + QLatin1Char('|') + a->Date() + QLatin1Char(' ') + a->Time();
        }
        return out;
    }

    FormatSettings saved;
};

TEST_F(AppointmentSort, BySiteIgnoringCaseThenByMoment)
{
    TAppointments list;
    list.Add(QStringLiteral("Zeta"), QStringLiteral("2/3/2024"), QStringLiteral("9:05"), {}, {});
    list.Add(QStringLiteral("Main"), QStringLiteral("2/3/2024"), QStringLiteral("10:00"), {}, {});
    list.Add(QStringLiteral("branch"), QStringLiteral("5/3/2024"), QStringLiteral("8:00"), {}, {});
    list.Add(QStringLiteral("Main"), QStringLiteral("2/3/2024"), QStringLiteral("9:05"), {}, {});
    list.Add(QStringLiteral("Main"), QStringLiteral("28/2/2024"), QStringLiteral("16:30"), {}, {});
    list.Add(QStringLiteral("Branch"), QStringLiteral("4/3/2024"), QStringLiteral("17:00"), {}, {});
    // Sites compare without regard to case, so Branch and branch stay together and their dates
    // decide. Within Main, 28/2 sorts before 2/3 and 9:05 before 10:00, which shows that dates and
    // times are compared as moments, not text.
    list.Sortsitedate();
    EXPECT_EQ(order(list), (QStringList{"Branch|4/3/2024 17:00", "branch|5/3/2024 8:00", "Main|28/2/2024 16:30",
                                        "Main|2/3/2024 9:05", "Main|2/3/2024 10:00", "Zeta|2/3/2024 9:05"}));
}

TEST_F(AppointmentSort, ByMomentAcrossMonthsAndYears)
{
    TAppointments list;
    list.Add(QStringLiteral("A"), QStringLiteral("1/1/2025"), QStringLiteral("08:00"), {}, {});
    list.Add(QStringLiteral("B"), QStringLiteral("31/12/2024"), QStringLiteral("23:59"), {}, {});
    list.Add(QStringLiteral("C"), QStringLiteral("10/12/2024"), QStringLiteral("10:00"), {}, {});
    list.Add(QStringLiteral("D"), QStringLiteral("10/12/2024"), QStringLiteral("9:05"), {}, {});
    list.Add(QStringLiteral("E"), QStringLiteral("9/12/2024"), QStringLiteral("17:00"), {}, {});
    list.Sortdate();
    EXPECT_EQ(order(list), (QStringList{"E|9/12/2024 17:00", "D|10/12/2024 9:05", "C|10/12/2024 10:00",
                                        "B|31/12/2024 23:59", "A|1/1/2025 08:00"}));
    // The comparers can be called directly: by moment E precedes D, while by site E follows D,
    // giving a positive result.
    EXPECT_LT(TAppointments::CompareByDateTime(*list.Nth(0), *list.Nth(1)), 0);
    EXPECT_GT(TAppointments::CompareBySiteAndDate(*list.Nth(0), *list.Nth(1)), 0);
}

TEST_F(AppointmentSort, TimesInsideTheClockChangeGapStillOrder)
{
    // 01:00-02:00 on 31 March 2024 does not exist on a UK clock; a practice
    // machine in that zone must still order such times by the wall clock.
    const QByteArray savedTz = qgetenv("TZ");
    // Setting TZ has no effect on the C library's local-time functions until tzset rereads it.
    qputenv("TZ", "Europe/London");
    tzset();
    TAppointments list;
    list.Add(QStringLiteral("A"), QStringLiteral("31/3/2024"), QStringLiteral("3:00"), {}, {});
    list.Add(QStringLiteral("A"), QStringLiteral("31/3/2024"), QStringLiteral("1:40"), {}, {});
    list.Add(QStringLiteral("A"), QStringLiteral("31/3/2024"), QStringLiteral("1:10"), {}, {});
    list.Add(QStringLiteral("A"), QStringLiteral("31/3/2024"), QStringLiteral("0:50"), {}, {});
    list.Sortdate();
    const QStringList byDate = order(list);
    list.Sortsitedate();
    const QStringList bySite = order(list);
    // TZ is put back, or removed if it was unset, before any check, so later tests run in the zone
    // they started with.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
    // Times inside the missing hour, 1:10 and 1:40, must fall between 0:50 and 3:00 in both sorts.
    const QStringList expected{"A|31/3/2024 0:50", "A|31/3/2024 1:10", "A|31/3/2024 1:40", "A|31/3/2024 3:00"};
    EXPECT_EQ(byDate, expected);
    EXPECT_EQ(bySite, expected);
}

TEST_F(AppointmentSort, AMomentThatDoesNotConvertRaisesAndLosesNothing)
{
    for (int which = 0; which < 2; ++which) {
        TAppointments list;
        list.Add(QStringLiteral("B"), QStringLiteral("2/3/2024"), QStringLiteral("9:00"), {}, {});
        list.Add(QStringLiteral("A"), QStringLiteral("not a date"), QStringLiteral("9:00"), {}, {});
        list.Add(QStringLiteral("C"), QStringLiteral("1/3/2024"), QStringLiteral("9:00"), {}, {});
        if (which == 0)
            EXPECT_THROW(list.Sortdate(), EConvertError);
        else
            EXPECT_THROW(list.Sortsitedate(), EConvertError);
        ASSERT_EQ(list.Count(), 3);
        // After the throw the list still holds all three items, with A in second place.
        EXPECT_EQ(list.Nth(1)->Site(), QStringLiteral("A"));
    }
}

// --- Users -------------------------------------------------------------------

TEST(Users, ClinicianNameLookupAndCursor)
{
    // An empty users list gives empty names and null from its cursor moves.
    TUsers users;
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("x")), QString());
    EXPECT_EQ(users.First(), nullptr);
    EXPECT_EQ(users.Nextenabled(), nullptr);

    users.Add(QStringLiteral("jsmith"), QStringLiteral("Dr J Smith"));
    // Two usernames differing only in case are both kept, and the lookup of the capitalised one
    // yields the second entry.
    users.Add(QStringLiteral("JSMITH"), QStringLiteral("Nurse J Smith"));
    users.Add(QStringLiteral("abrown"), QStringLiteral("Dr A Brown"));
    EXPECT_EQ(users.Count(), 3);
    EXPECT_EQ(users.EnabledCount(), 3);
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("JSMITH")), QStringLiteral("Nurse J Smith"));
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("abrown")), QStringLiteral("Dr A Brown"));
    // A lookup leaves the cursor on the last item whether or not a name was found.
    EXPECT_TRUE(users.Islast());
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("nobody")), QString());
    EXPECT_TRUE(users.Islast());

    EXPECT_EQ(users.First()->Username(), QStringLiteral("jsmith"));
    EXPECT_EQ(users.Firstenabled(), users.Nth(2)); // users have no Enabled flag: straight to the last
    // Prior and Nextenabled then move by one between the second and third items. Nth outside 0 to
    // Count minus one gives null.
    EXPECT_EQ(users.Prior(), users.Nth(1));
    EXPECT_EQ(users.Nextenabled(), users.Nth(2));
    EXPECT_EQ(users.Nth(3), nullptr);
    EXPECT_EQ(users.Nth(-1), nullptr);
}

} // namespace
