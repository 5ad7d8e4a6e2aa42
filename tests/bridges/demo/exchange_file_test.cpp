// The exchange file as the emulator leaves it, read back with the ini unit.
#include "emulator/exchange/exchange_file.h"
#include "platform/ini.h"
#include "small_disk.h"
#include "temp_prog_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds n appointments numbered from 1. Appointment i gets date "0i/03/2014", time 09:(i*10):00,
// and a clinician and site labelled with i, so appointments(3) ends with "03/03/2014" and
// "09:30:00".
QList<ExchangeAppointment> appointments(int n)
{
    QList<ExchangeAppointment> list;
    for (int i = 1; i <= n; ++i)
        list.append({QStringLiteral("0%1/03/2014").arg(i), QStringLiteral("09:%1:00").arg(i * 10),
                     QStringLiteral("Dr %1").arg(i), QStringLiteral("Site %1").arg(i)});
    return list;
}

ExchangePatient samplePatient()
{
    ExchangePatient p;
    p.ID = 7;
    p.Title = QStringLiteral("Mrs");
    p.Surname = QStringLiteral("Smith");
    p.Forename = QStringLiteral("Jane");
    p.Address1 = QStringLiteral("1 High Street");
    p.Postcode = QStringLiteral("AB1 2CD");
    p.NHSNo = QStringLiteral("943 476 5919");
    p.DOB = QStringLiteral("01/02/1950");
    p.RegGP = QStringLiteral("Dr Reg");
    p.Sex = QStringLiteral("F");
    return p;
}

TEST(ExchangeFile, OpenPatientThenAppointmentRewritesThenClosePatient)
{
    TempProgDir dir;
    // inFolder places the exchange file under the fixed name ZIDA.ini in the given folder.
    ExchangeFile file = ExchangeFile::inFolder(dir.path());
    EXPECT_EQ(file.path(), dir.filePath(QStringLiteral("ZIDA.ini")));
    file.writeOpenPatient(samplePatient(), QStringLiteral("user42"), appointments(3));

    // The same IniFile is queried again after each later write, so these checks rely on each read
    // seeing the file as it stands at that call.
    const IniFile ini(file.path());
    EXPECT_EQ(ini.ReadSections(), (QStringList{"patient", "appointments"}));
    // Every patient key is written in this fixed order, including the ones the sample leaves
    // empty, and CURRENTUSER comes last from the user argument.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("patient")),
              (QStringList{"ID", "TITLE", "SURNAME", "FORENAME", "ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4",
                           "ADDRESS5", "POSTCODE", "TELNO", "NHSNO", "DOB", "REGISTEREDGP", "SEX", "PREVIOUSNAME",
                           "CURRENTUSER"}));
    EXPECT_EQ(ini.ReadString("patient", "ID", {}), "7");
    EXPECT_EQ(ini.ReadString("patient", "NHSNO", {}), "943 476 5919");
    EXPECT_EQ(ini.ReadString("patient", "CURRENTUSER", {}), "user42");
    // Count comes first, then four keys per appointment numbered from 1, so three appointments
    // give 1 + 3 × 4 = 13 keys.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("appointments")),
              (QStringList{"Count", "Date1", "Time1", "Clinician1", "Site1", "Date2", "Time2", "Clinician2", "Site2",
                           "Date3", "Time3", "Clinician3", "Site3"}));
    // Appointment 2 has time 09:(2*10):00.
    EXPECT_EQ(ini.ReadString("appointments", "Time2", {}), "09:20:00");

    // Deleting one of three leaves exactly two numbered groups.
    file.writeAppointments(appointments(2));
    // A shorter list must also remove the numbered keys of the dropped group, not just lower
    // Count.
    EXPECT_EQ(ini.ReadInteger("appointments", "Count", -1), 2);
    EXPECT_FALSE(ini.ValueExists("appointments", "Date3"));
    EXPECT_FALSE(ini.ValueExists("appointments", "Site3"));

    // No appointments: the section holds only the count.
    file.writeAppointments({});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("appointments")), QStringList{"Count"});
    EXPECT_EQ(ini.ReadString("appointments", "Count", {}), "0");

    // One appointment is written first so that closing is seen to remove a non-empty section.
    file.writeAppointments(appointments(1));
    file.writeClosePatient();
    EXPECT_FALSE(ini.SectionExists("appointments"));
    // After closing, every patient key stays present but blank, except CURRENTUSER, which keeps
    // the last user.
    for (const QString& key : ini.ReadSection(QStringLiteral("patient"))) {
        if (key == QLatin1String("CURRENTUSER"))
            EXPECT_EQ(ini.ReadString("patient", key, {}), "user42");
        else
            EXPECT_TRUE(ini.ValueExists("patient", key) && ini.ReadString("patient", key, "x").isEmpty())
                << qPrintable(key);
    }

    // The current user can be changed on its own while no patient is open.
    file.writeCurrentUser(QStringLiteral("user43"));
    // Section and key are given in other letter cases, so this also checks that lookups ignore
    // case.
    EXPECT_EQ(ini.ReadString("PATIENT", "currentuser", {}), "user43");
}

} // namespace

namespace {

// The emulator switching between two patients while the bridge reads: every
// reading sees one whole patient with that patient's appointments, never a
// mixture.
TEST(ExchangeFile, ReaderNeverSeesHalfAPatient)
{
    TempProgDir dir;
    // The second patient differs from the first in ID, surname and forename, so any read that
    // mixes the two shows up in the joined string.
    ExchangePatient one = samplePatient(), two = samplePatient();
    two.ID = 8;
    two.Surname = QStringLiteral("Jones");
    two.Forename = QStringLiteral("Tom");
    const QString path = ExchangeFile::inFolder(dir.path()).path();
    // Seeding the file before the writer starts means the first read finds a whole patient rather
    // than no file.
    ExchangeFile::inFolder(dir.path()).writeOpenPatient(one, QStringLiteral("u"), appointments(1));

    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The writer opens the file by path on its own thread, apart from the object used above.
        ExchangeFile file(path);
        for (int i = 0; i < 300; ++i) {
            // Odd passes write the first patient with one appointment and even passes the second
            // with three, so Count tells which patient the appointments came from.
            if (i % 2)
                file.writeOpenPatient(one, QStringLiteral("u"), appointments(1));
            else
                file.writeOpenPatient(two, QStringLiteral("u"), appointments(3));
        }
        done = true;
    });
    QStringList mixed;
    int reads = 0;
    // The reads == 0 condition guarantees at least one read even if the writer finishes first.
    while (!done || reads == 0) {
        // Each pass takes one snapshot and reads all four values from it, so they come from a
        // single state of the file. The mixed-case names rely on lookups ignoring case.
        const IniSnapshot s = IniFile(path).Snapshot();
        ++reads;
        const QString seen = s.ReadString(QStringLiteral("patient"), QStringLiteral("ID"), QString()) + QLatin1Char(' ')
            + s.ReadString(QStringLiteral("Patient"), QStringLiteral("Surname"), QString()) + QLatin1Char(' ')
            + s.ReadString(QStringLiteral("Patient"), QStringLiteral("FORENAME"), QString()) + QLatin1Char(' ')
            + s.ReadString(QStringLiteral("Appointments"), QStringLiteral("Count"), QString());
        if (seen != QLatin1String("7 Smith Jane 1") && seen != QLatin1String("8 Jones Tom 3"))
            mixed << seen;
    }
    writer.join();
    // The streamed message is evaluated only when the expectation fails, so first() is called only
    // on a non-empty list.
    EXPECT_TRUE(mixed.isEmpty()) << mixed.size() << " of " << reads << ": " << qPrintable(mixed.first());
}

} // namespace

// A full disk: the emulator's change is refused and said, and the exchange
// file Stavora reads keeps the patient it had.
TEST(ExchangeFile, AFullDiskRefusesTheChangeAndKeepsTheOldFile)
{
    SmallDisk disk(64);
    // problem() is non-empty when SmallDisk could not be set up, and the test then stops.
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    ExchangeFile file = ExchangeFile::inFolder(disk.path());
    file.writeOpenPatient(samplePatient(), QStringLiteral("user42"), appointments(1));
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact bytes are kept to compare with after the refused write.
    const QByteArray before = f.readAll();
    f.close();
    // With the disk filled, sixty appointments cannot fit, so the write has to fail.
    disk.fill();
    // The refusal surfaces as EIniFileException from writeAppointments.
    EXPECT_THROW(file.writeAppointments(appointments(60)), EIniFileException);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
