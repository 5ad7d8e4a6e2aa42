// Label jobs and appointment jobs printed end to end: stavora-print opens a
// job file in a program folder whose demonstration bridge serves a patient
// with five coming appointments; the scripted user ticks some of them; the
// PDF files the built-in printer writes are read back with pdftotext and
// pdfinfo to see which label came out, with which appointments.
#include "print_road.h"

#include "temp_prog_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Five appointments on five days, each with its own clinician.
QList<ExchangeAppointment> fiveAppointments()
{
    QList<ExchangeAppointment> list;
    const char* const clinicians[] = {"Dr One", "Dr Two", "Dr Three", "Dr Four", "Dr Five"};
    for (int i = 0; i < 5; ++i)
        list << ExchangeAppointment{QStringLiteral("%1/04/2030").arg(10 + i), QStringLiteral("10:15:00"),
                                    QLatin1String(clinicians[i]), QStringLiteral("Main")};
    return list;
}

class JobPrint : public ::testing::Test {
protected:
    void SetUp() override { road.useDemoBridge(fiveAppointments()); }

    // A fixture label copied into the program folder; its path.
    QString label(const QString& name)
    {
        const QString path = road.filePath(name);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::copy(TempProgDir::fixturesDir() + QStringLiteral("/jobs/") + name, path)) << qPrintable(name);
        }
        return path;
    }
    // An appointment-job line for a fixture label.
    QString line(const QString& name, int capacity)
    {
        return label(name) + QStringLiteral("    [%1]").arg(capacity);
    }
    // A job file of these lines and the hot-key line.
    QString job(const QString& name, const QStringList& lines, const QString& hotKeyLine = QStringLiteral("None"))
    {
        QFile f(road.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines + QStringList{hotKeyLine})
            f.write((l + QStringLiteral("\r\n")).toUtf8());
        return f.fileName();
    }

    static QString show(const RoadRun& run)
    {
        return run.transcript.join('\n') + QStringLiteral("\n--- log\n") + run.log.join('\n') + QStringLiteral("\n") +
               run.errors;
    }

    PrintRoad road;
};

// Capacities 1, 2 and 3 in that order: the label that prints is the first
// with room for every ticked appointment, the last when none has. Through
// the Print command and through the job's hot-key action (from the tray's
// Print menu) alike.
TEST_F(JobPrint, AnAppointmentJobPrintsTheFirstLabelWithRoomForTheTickedAppointments)
{
    const QString file = job(QStringLiteral("clinic.lba"), {line(QStringLiteral("cap1.lbl"), 1),
                                                            line(QStringLiteral("cap2.lbl"), 2),
                                                            line(QStringLiteral("cap3.lbl"), 3)});
    const struct {
        const char* tick;
        bool trayMenu;
        const char* label;
        // Each printed document: the slots' texts that must be there.
        std::vector<std::vector<const char*>> pages;
    } cases[] = {
        {"2", false, "cap1", {{"Cap1 label for Smith", "Cap1 slot1 Dr Two"}}},
        {"1,4", false, "cap2", {{"Cap2 label for Smith", "Cap2 slot1 Dr One", "Cap2 slot2 Dr Four"}}},
        {"1,2,3", true, "cap3", {{"Cap3 slot1 Dr One", "Cap3 slot2 Dr Two", "Cap3 slot3 Dr Three"}}},
        {"all", false, "cap3",
         {{"Cap3 slot1 Dr One", "Cap3 slot2 Dr Two", "Cap3 slot3 Dr Three"}, {"Cap3 slot1 Dr Four", "Cap3 slot2 Dr Five"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        QStringList arguments{QStringLiteral("--tick"), QLatin1String(c.tick), file};
        if (c.trayMenu)
            arguments.prepend(QStringLiteral("--menu"));
        const RoadRun run = road.run(arguments);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(show(run));
        EXPECT_EQ(run.transcript.filter(QStringLiteral("Appointments for Mrs Jane Smith: ")).size(), 1)
            << qPrintable(show(run));
        EXPECT_TRUE(run.logged(QStringLiteral("Printing job")));
        EXPECT_TRUE(run.logged(QStringLiteral("Getting Label: ") + road.filePath(QLatin1String(c.label) + QStringLiteral(".lbl"))))
            << qPrintable(show(run));

        ASSERT_EQ(run.printed.size(), c.pages.size()) << qPrintable(show(run));
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const QString text = PdfText(run.printed[i]);
            EXPECT_EQ(PdfPages(run.printed[i]), 1);
            for (const char* expected : c.pages[i])
                EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(text);
            // Only the chosen label, and no appointment it was not given.
            for (const char* other : {"Cap1", "Cap2", "Cap3"}) {
                if (QLatin1String(other) != QString::fromLatin1(c.label).replace('c', 'C')) {
                    EXPECT_FALSE(text.contains(QLatin1String(other))) << other << "\n" << qPrintable(text);
                }
            }
        }
        if (QLatin1String(c.tick) == QLatin1String("2")) {
            EXPECT_FALSE(PdfText(run.printed[0]).contains(QLatin1String("Dr One")));
        }
    }
}

// The first label that fits wins, even when a smaller one follows it.
TEST_F(JobPrint, AnAppointmentJobTakesTheFirstFitNotTheSmallest)
{
    const QString file = job(QStringLiteral("big-first.lba"),
                             {line(QStringLiteral("cap3.lbl"), 3), line(QStringLiteral("cap1.lbl"), 1)},
                             QStringLiteral("Ctrl+F10"));
    const RoadRun run = road.run({QStringLiteral("--tick"), QStringLiteral("3"), file});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(show(run));
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(show(run));
    const QString text = PdfText(run.printed[0]);
    EXPECT_TRUE(text.contains(QLatin1String("Cap3 slot1 Dr Three"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("Cap3 slot2"))) << "one appointment fills one slot";
    EXPECT_FALSE(text.contains(QLatin1String("Cap1")));
}

TEST_F(JobPrint, CancelInTheChoicePrintsNothing)
{
    const QString file = job(QStringLiteral("clinic.lba"), {line(QStringLiteral("cap1.lbl"), 1),
                                                            line(QStringLiteral("cap3.lbl"), 3)});
    const RoadRun run = road.run({QStringLiteral("--cancel-choice"), file});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(show(run));
    EXPECT_TRUE(run.said(QStringLiteral("-> Cancel"))) << qPrintable(show(run));
    EXPECT_TRUE(run.printed.isEmpty());
    EXPECT_TRUE(run.logged(QStringLiteral("Printing job")));
    EXPECT_FALSE(run.log.join('\n').contains(QLatin1String("Getting Label: "))) << qPrintable(show(run));
}

// A line without its capacity ends the job with the conversion error, once
// the walk reaches it; nothing is printed and nothing is left busy.
TEST_F(JobPrint, ABrokenAppointmentLineStopsTheJobWithItsError)
{
    const QString file = job(QStringLiteral("broken.lba"), {line(QStringLiteral("cap1.lbl"), 1),
                                                            label(QStringLiteral("cap3.lbl")) + QStringLiteral(" [3]")});
    const RoadRun run = road.run({QStringLiteral("--tick"), QStringLiteral("1,2"), file});
    ASSERT_EQ(run.exitCode, 3) << qPrintable(show(run));
    EXPECT_TRUE(run.errors.contains(QLatin1String("is not a valid integer value"))) << qPrintable(run.errors);
    EXPECT_TRUE(run.printed.isEmpty());
    EXPECT_TRUE(run.saidStarting(QStringLiteral("Error box"))) << qPrintable(show(run));
    EXPECT_TRUE(run.log.join('\n').contains(QLatin1String("is not a valid integer value"))) << qPrintable(show(run));
    EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
}

// A label job prints its labels in list order, each with its own data. A
// missing label, a file of no document kind and an appointment-job line are
// reported as not printed, naming the file and the reason, and the rest
// prints; the job's own file in its list is not printed again inside itself.
TEST_F(JobPrint, ALabelJobPrintsItsListInOrderAndSurvivesOddLines)
{
    const QString self = road.filePath(QStringLiteral("morning.lbj"));
    const QString notes = road.writeFile(QStringLiteral("notes.txt"), "not a label");
    const QString gone = road.filePath(QStringLiteral("gone.lbl"));
    const QString apptLine = line(QStringLiteral("cap1.lbl"), 1);
    const QString file = job(QStringLiteral("morning.lbj"),
                             {label(QStringLiteral("name.lbl")), gone, notes, self, label(QStringLiteral("date.lbl")), apptLine});
    const RoadRun run = road.run({file});
    ASSERT_EQ(run.exitCode, 3) << qPrintable(show(run));
    const struct {
        QString path;
        const char* why;
    } notPrinted[] = {{gone, "the file does not exist"},
                      {notes, "it is not a label file"},
                      {self, "it is a job that is printing already (the job itself, or one that lists it)"},
                      {apptLine, "the file does not exist"}};
    for (const auto& n : notPrinted) {
        const QString reason = QStringLiteral("The label %1 of the job %2 was not printed: %3").arg(n.path, file, QLatin1String(n.why));
        EXPECT_TRUE(run.said(QStringLiteral("Error box (Stavora): ") + reason)) << qPrintable(show(run));
        EXPECT_TRUE(run.errors.contains(reason)) << qPrintable(run.errors);
    }
    // Both labels on one printer with the same settings: one document, a page each, in order.
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(show(run));
    EXPECT_EQ(PdfPages(run.printed[0]), 2);
    const QStringList pages = PdfText(run.printed[0]).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Name label Smith, Jane"))) << qPrintable(pages[0]);
    EXPECT_TRUE(pages[1].contains(QLatin1String("Date label printed"))) << qPrintable(pages[1]);
    EXPECT_TRUE(run.printed[0].endsWith(QLatin1String(" morning.pdf"))) << qPrintable(run.printed[0]);
    EXPECT_TRUE(run.logged(QStringLiteral("Job already printing: ") + self)) << qPrintable(show(run));
    // One snapshot for the whole job, checked again before the second label.
    EXPECT_EQ(run.loggedCount(QStringLiteral("Getdata - getting patient ID")), 1) << qPrintable(show(run));
    EXPECT_EQ(run.loggedCount(QStringLiteral("GetData  Fieldtypes = 1")), 1) << qPrintable(show(run));
    EXPECT_FALSE(run.transcript.join('\n').contains(QLatin1String("Appointments for"))) << "a label job chooses nothing";
}

// A job prints each of its labels as that label prints alone, however long
// the job: jobs of 1 and of 200 labels (200 files, so 200 windows open) give
// the same pages, page for page, as the labels printed one by one, in one
// document (one printer, one set-up).
TEST_F(JobPrint, JobsOfOneAndTwoHundredLabelsPrintTheLabelsPagesUnchanged)
{
    const QStringList sources{QStringLiteral("name.lbl"), QStringLiteral("date.lbl")};
    QStringList alone;
    for (const QString& source : sources) {
        const RoadRun run = road.run({label(source)});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(show(run));
        ASSERT_EQ(run.printed.size(), 1);
        ASSERT_EQ(PdfPages(run.printed[0]), 1);
        alone << PdfText(run.printed[0]);
    }
    ASSERT_TRUE(alone[0].contains(QLatin1String("Name label Smith, Jane"))) << qPrintable(alone[0]);

    for (const int size : {1, 200}) {
        SCOPED_TRACE(size);
        QStringList lines;
        for (int i = 0; i < size; ++i) {
            const QString copy = road.filePath(QStringLiteral("job%1-%2.lbl").arg(size).arg(i));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(label(sources[i % 2]), copy));
            lines << copy;
        }
        const RoadRun run = road.run({job(QStringLiteral("long%1.lbj").arg(size), lines)});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(show(run));
        ASSERT_EQ(run.printed.size(), 1);
        const QString all = run.printed[0];
        EXPECT_EQ(PdfPages(all), size);
        QStringList pages = PdfText(all).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        ASSERT_EQ(pages.size(), size);
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(pages[i] + QLatin1Char('\f'), alone[i % 2]) << "page " << i + 1;
    }
}

} // namespace
