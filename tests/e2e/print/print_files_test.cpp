// The printing road against the files of a real practice: a settings file
// that another program holds locked, or that this user cannot read.
#include "foreign_lock.h"
#include "print_road.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

TEST(PrintFiles, AForeignLockOnTheSettingsFileDoesNotHoldUpThePrint)
{
    PrintRoad road;
    road.useDemoBridge({{QStringLiteral("07/03/2030"), QStringLiteral("09:30:00"), QStringLiteral("Dr One"),
                         QStringLiteral("Main")}});
    road.setDefaults({QStringLiteral("separate_sites=0")});
    const QString label = road.label(QStringLiteral("patient.lbl"));
    const QString settings = road.filePath(QStringLiteral("Stavora.ini"));
    ForeignLock lock;
    ASSERT_TRUE(lock.hold(settings));

    // Well inside the time: the old reader waited 20 s at each of a
    // thousand reads.
    const RoadRun run = road.run({label}, 90000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    ASSERT_EQ(run.printed.size(), 1);
    EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Name: Smith, Jane")));
    const QString notice = QStringLiteral("The file \"%1\" is locked by another program. Stavora goes on with the "
                                          "values it has read, and changes to the file fail until the lock is "
                                          "released.")
                               .arg(settings);
    EXPECT_EQ(run.loggedCount(notice), 1) << qPrintable(run.log.join('\n'));
}

TEST(PrintFiles, AnUnreadableSettingsFileIsSaidWithItsPath)
{
    PrintRoad road;
    road.useDemoBridge({});
    const QString label = road.label(QStringLiteral("patient.lbl"));
    const QString settings = road.filePath(QStringLiteral("Stavora.ini"));
    // The tests may run as root, who reads any file: a folder in its place
    // is a settings file no one can read.
    QFile::remove(settings);
    ASSERT_EQ(::mkdir(QFile::encodeName(settings).constData(), 0755), 0);
    const RoadRun run = road.run({label});
    EXPECT_TRUE(run.errors.contains(QStringLiteral("The settings file \"%1\" cannot be read by this user").arg(settings)))
        << qPrintable(run.errors);
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("The settings file \"%1\" cannot be read").arg(settings));
    })) << qPrintable(run.log.join('\n'));
}

// A damaged set-up file (here zeroed, as a full disk or a crash may leave
// it) never stops the label from opening; the print says what is wrong.
TEST(PrintFiles, ADamagedPrinterSetUpIsReportedAtPrintAndTheLabelStillOpens)
{
    PrintRoad road;
    road.useDemoBridge({});
    const QString label = road.label(QStringLiteral("patient.lbl"));
    QFile::remove(road.filePath(QStringLiteral("printersetup1.cfg")));
    road.writeFile(QStringLiteral("printersetup1.cfg"), QByteArray(800, '\0'));
    const RoadRun run = road.run({label});
    EXPECT_NE(run.exitCode, 1) << "the label opened: " << qPrintable(run.errors);
    EXPECT_TRUE(run.saidStarting(QStringLiteral("Error question: Error loading printer configuration file ")
                                 + road.filePath(QStringLiteral("printersetup1.cfg"))))
        << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(run.loggedContaining(QStringLiteral("cannot be read: it names no printer")))
        << qPrintable(run.log.join('\n'));
}

} // namespace
