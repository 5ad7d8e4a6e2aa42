// The database the build ships and the random appointment Add starts.
#include "emulator/database.h"
#include "emulator/samples.h"
#include "emulator_support.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The NHS number's modulus-11 check, written here from its definition.
bool validNhsNumber(QString text)
{
    // Spaces are dropped first, so "943 476 5919" and "9434765919" are checked alike; any other
    // length is refused.
    text.remove(QLatin1Char(' '));
    if (text.size() != 10)
        return false;
    int sum = 0;
    // Only the first nine characters are tested for digits. A non-digit tenth character gives a
    // digitValue of -1, which never equals a check digit of 0 to 9, so it is refused too.
    for (int i = 0; i < 9; ++i) {
        if (!text[i].isDigit())
            return false;
        // The weights run from 10 down to 2. For "943 476 5919" this gives
        // 90+36+24+28+42+30+20+27+2 = 299.
        sum += text[i].digitValue() * (10 - i);
    }
    // For 299, 299 % 11 = 2, so check = 9, which matches the tenth digit of 5919 and not of 5918.
    int check = 11 - sum % 11;
    if (check == 11)
        check = 0;
    return check != 10 && text[9].digitValue() == check;
}

TEST(EmulatorDatabase, ShipsPlausibleTestPatientsWithValidNhsNumbers)
{
    // The sums traced in validNhsNumber are pinned here before the check is trusted on the
    // database's rows.
    ASSERT_TRUE(validNhsNumber(QStringLiteral("943 476 5919")));
    ASSERT_FALSE(validNhsNumber(QStringLiteral("943 476 5918")));

    EmulatorRun run;
    const DbReader db(run.dbPath());
    const QVariantList numbers = db.column(QStringLiteral("SELECT NHSNo FROM Patients"));
    EXPECT_GE(numbers.size(), 25);
    QSet<QString> distinct;
    for (const QVariant& n : numbers) {
        EXPECT_TRUE(validNhsNumber(n.toString())) << qPrintable(n.toString());
        // Spaces are removed before the set insert, so the same number stored with and without
        // spaces counts once and the size comparison catches it.
        distinct.insert(n.toString().remove(QLatin1Char(' ')));
    }
    EXPECT_EQ(distinct.size(), numbers.size()) << "NHS numbers repeat";

    // A spread: titles, both sexes, previous names, patients with none,
    // one and several appointments.
    EXPECT_GE(db.column(QStringLiteral("SELECT DISTINCT Title FROM Patients")).size(), 5);
    // ORDER BY makes the result comparable with a fixed list. The sexes must be exactly F and M,
    // no others.
    EXPECT_EQ(db.column(QStringLiteral("SELECT DISTINCT Sex FROM Patients ORDER BY Sex")),
              (QVariantList{QStringLiteral("F"), QStringLiteral("M")}));
    EXPECT_GE(db.value(QStringLiteral("SELECT count(*) FROM Patients WHERE Previousname <> ''")).toInt(), 3);
    // The %1 slot takes the comparison on each patient's appointment count, so one query counts
    // patients with none, one, or two or more.
    const QString perPatient = QStringLiteral(
        "SELECT count(*) FROM Patients p WHERE (SELECT count(*) FROM Appointments a WHERE a.PatientID = p.ID) %1");
    EXPECT_GE(db.value(perPatient.arg(QLatin1String("= 0"))).toInt(), 1);
    EXPECT_GE(db.value(perPatient.arg(QLatin1String("= 1"))).toInt(), 1);
    EXPECT_GE(db.value(perPatient.arg(QLatin1String(">= 2"))).toInt(), 1);

    // PatientID is held as a number; dates and times in their stored forms.
    EXPECT_EQ(db.column(QStringLiteral("SELECT DISTINCT typeof(PatientID) FROM Appointments")),
              QVariantList{QStringLiteral("real")});
    // GLOB matches these character classes exactly. Any date not shaped as four-two-two digits
    // with dashes, or any time with seconds other than 00, is counted, and the count must be 0.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM Appointments WHERE \"Date\" NOT GLOB "
                                      "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR \"Time\" NOT GLOB "
                                      "'[0-2][0-9]:[0-5][0-9]:00'"))
                  .toInt(),
              0);
    // Both named indexes must be present, so the count is exactly 2.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                      "('Datetime', 'patientid')"))
                  .toInt(),
              2);
}

TEST(EmulatorDatabase, ReadsTheDeclaredFieldSizes)
{
    EmulatorRun run;
    const EmulatorDatabase db(run.dir.path());
    // ASSERT stops the test here, because without an open database the size checks below would
    // only add noise.
    ASSERT_TRUE(db.isOpen()) << qPrintable(db.problem());
    EXPECT_TRUE(db.problem().isEmpty());
    const QHash<QString, int> patients = db.fieldSizes(QStringLiteral("Patients"));
    const struct {
        const char* field;
        int size;
    } expected[] = {{"Surname", 50},  {"Forename", 50}, {"Address1", 50}, {"Address5", 50}, {"Postcode", 20},
                    {"TelNo", 20},    {"NHSNo", 20},    {"DOB", 20},      {"Title", 20},    {"RegGP", 20},
                    {"Sex", 20},      {"Previousname", 50}};
    for (const auto& e : expected)
        EXPECT_EQ(patients.value(QLatin1String(e.field)), e.size) << e.field;
    // The ID column must have no entry in the map of sizes.
    EXPECT_FALSE(patients.contains(QStringLiteral("ID")));
    const QHash<QString, int> appointments = db.fieldSizes(QStringLiteral("Appointments"));
    EXPECT_EQ(appointments.value(QStringLiteral("Clinician")), 50);
    EXPECT_EQ(appointments.value(QStringLiteral("Site")), 50);
}

TEST(EmulatorDatabase, OpensInAFolderWhoseNameHoldsUriCharacters)
{
    TempProgDir dir;
    // Each name holds a character with a meaning inside a URI (space, '#', '?', '%') or a
    // non-ASCII name given as UTF-8 bytes.
    for (const char* name : {"Stavora demo", "practice #1", "what?", "100% test", "caf\xc3\xa9"}) {
        SCOPED_TRACE(name);
        const QString folder = dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(TempProgDir::binDir() + QStringLiteral("/emulator.db"), folder + QStringLiteral("/emulator.db")));
        QFile::setPermissions(folder + QStringLiteral("/emulator.db"), QFileDevice::Permissions(0x6644));
        const EmulatorDatabase db(folder);
        EXPECT_TRUE(db.isOpen()) << qPrintable(db.problem());
        // The path must keep the folder's name exactly as given, not an escaped form of it.
        EXPECT_EQ(db.path(), folder + QStringLiteral("/emulator.db"));
        EXPECT_EQ(db.fieldSizes(QStringLiteral("Patients")).value(QStringLiteral("Surname")), 50);
        // Nothing made beside it under a mangled name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"emulator.db"});
    }
    // The parent folder must hold no file either, so nothing was created one level up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(EmulatorSamples, RandomAppointmentsStayInTheirRangesAndUseEverySample)
{
    // A fixed seed makes the 2000 draws the same on every run, so the coverage checks below cannot
    // fail by chance.
    std::mt19937 random(22);
    const QDate today(2026, 12, 30); // across a year end
    QSet<QString> clinicians, sites;
    QSet<int> minutes, days;
    for (int i = 0; i < 2000; ++i) {
        const NewAppointment a = RandomAppointment(today, random);
        // daysTo counts across the year end, so an offset of 2 from 30 December is 1 January.
        const qint64 day = today.daysTo(a.Date);
        ASSERT_TRUE(day >= 0 && day <= 29) << day;
        ASSERT_TRUE(a.Time >= QTime(9, 0) && a.Time <= QTime(17, 50)) << qPrintable(a.Time.toString());
        ASSERT_EQ(a.Time.minute() % 10, 0);
        ASSERT_EQ(a.Time.second(), 0);
        days.insert(int(day));
        minutes.insert(a.Time.hour() * 60 + a.Time.minute());
        clinicians.insert(a.Clinician);
        sites.insert(a.Site);
    }
    EXPECT_EQ(days.size(), 30);
    // Slots run from 09:00 to 17:50 in ten-minute steps. That is 9 hours (9 to 17) times 6 minutes
    // (0 to 50), which is 54 distinct times.
    EXPECT_EQ(minutes.size(), 9 * 6);
    // Every sample clinician and site must be drawn at least once, and nothing outside the sample
    // lists may be drawn.
    EXPECT_EQ(clinicians, QSet<QString>(SampleClinicians().begin(), SampleClinicians().end()));
    EXPECT_EQ(sites, QSet<QString>(SampleSites().begin(), SampleSites().end()));
    // The lists' order is pinned too, because the grid editors are expected to offer their items
    // in this order.
    EXPECT_EQ(SampleClinicians(), (QStringList{"Dr E Sample", "Dr B Sample", "Dr F Sample", "Sister G Sample",
                                               "The Health Care Assistant"}));
    EXPECT_EQ(SampleSites(), (QStringList{"The Health Centre", "Branch Surgery"}));
}

} // namespace
