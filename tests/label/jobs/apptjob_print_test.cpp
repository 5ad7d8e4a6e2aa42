// The appointment job's print inside one program run, with a clinical
// system that answers from a script: a second print asks for the patient
// open now, a clinical system of type 6 is not asked again by the job, and
// a label showing the appointments' NHS number asks for the patient itself
// when the login is not in use.

#include "../fake_field_host.h" // QString in failure messages
#include "../printing/print_support.h"

#include "label/fields.h"
#include "label/jobs/apjob.h"
#include "label/headless/headlessdocuments.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "label/standalonehost.h"
#include "temp_prog_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

// The clinical system: whoever is open, with their coming appointments.
class ScriptedClinic : public StandaloneHost {
public:
    void EventLog(const QString& line) override
    {
        log << line;
        if (onLog)
            onLog(line);
    }
    bool EnsureClinicalLogin(bool) override { return true; }
    bool DoClinicalLogin() const override { return useLogin; }
    bool ClinicalLoggedIn() const override { return true; }
    int CSType() const override { return type; }
    qint32 GetPatientID() override
    {
        calls << QStringLiteral("GetPatientID");
        const qint32 id = openPatient;
        if (afterPatientID)
            afterPatientID();
        return id;
    }
    // Like the demonstration bridge: the answer is for whoever is open now,
    // and says so.
    QString GetPatientfromID(qint32 id) override
    {
        calls << QStringLiteral("GetPatientfromID %1").arg(id);
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Patient><PatientData><ID>%1</ID>"
                              "<Surname>Patient%1</Surname><NHSNo>%2</NHSNo></PatientData></Patient>")
            .arg(openPatient)
            .arg(nhsOf(openPatient));
    }
    QString GetAppts(qint32 id, qint16 days) override
    {
        calls << QStringLiteral("GetAppts %1 %2").arg(id).arg(days);
        QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Appointments><Patient>"
                                     "<PatientName>Patient%1</PatientName><NHSNo>%2</NHSNo></Patient>")
                          .arg(openPatient)
                          .arg(nhsOf(openPatient));
        for (int i = 0; i < appointmentsOf.value(openPatient); ++i)
            doc += QStringLiteral("<Appointment><Site>Main</Site><Date>1%1/04/2030</Date><Time>10:00</Time>"
                                  "<Clinician>Dr %2</Clinician><Reason></Reason></Appointment>")
                       .arg(i)
                       .arg(openPatient * 10 + i);
        return doc + QStringLiteral("</Appointments>");
    }
    static QString nhsOf(qint32 id) { return id == 8 ? QStringLiteral("4010232137") : QStringLiteral("9434765919"); }
    bool separate_sites() const override { return false; }
    int DefaultHKaction() const override { return 1; }
    bool ReasonAllowed(const QString&) override { return true; }
    bool HotkeyScopeAllows() override { return true; }
    void ClearPromptValuesForPrint() override {}
    void RaiseAndReport(const QString& text) override { log << QStringLiteral("reported: ") + text; }

    bool useLogin = true;
    int type = 7;
    qint32 openPatient = 7;
    QHash<qint32, int> appointmentsOf{{7, 1}, {8, 2}};
    QStringList log;
    QStringList calls;
    // A user in the clinical system, acting while the print runs.
    std::function<void()> afterPatientID;
    std::function<void(const QString&)> onLog;
};

// The user keeps every tick.
class KeepingUser : public PrintUi {
public:
    void ExecuteLabelCount(TLabelcountform&) override {}
    bool ExecuteMultiApp(TMultiappfrm& dialog) override
    {
        shown << dialog.Caption();
        if (duringDialog)
            duringDialog();
        return true;
    }
    void ExecutePreview(TPreviewfrm& dialog) override
    {
        shown << QStringLiteral("preview");
        if (duringDialog)
            duringDialog();
        dialog.PrintButtonClick();
    }
    void ShowWarning(const QString& message) override { shown << message; }
    bool AskErrorYesNo(const QString& message) override
    {
        shown << message;
        return false;
    }
    void ShowTopMostMessage(const QString& message) override { shown << message; }
    void Beep() override { shown << QStringLiteral("beep"); }
    void BringApplicationToFront() override {}
    QStringList shown;
    std::function<void()> duringDialog;
};

class ApptJobPrint : public ::testing::Test {
protected:
    ApptJobPrint()
    {
        documents.SetPrinting(&printing);
        job.SetPrinting(&printing);
        documents.Adopt(&job);
        labelJob.SetPrinting(&printing);
        documents.Adopt(&labelJob);
    }

    QString label(const QString& name)
    {
        const QString path = host.filePath(name);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::copy(TempProgDir::fixturesDir() + QStringLiteral("/jobs/") + name, path));
        }
        return path;
    }
    void setLines(const QStringList& lines, TMDIJob* target = nullptr)
    {
        QBuffer source;
        source.setData((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nNone\r\n")).toUtf8());
        source.open(QIODevice::ReadOnly);
        (target ? *target : job).LoadJob(source);
    }
    // The text of every PDF printed, in printing order.
    QStringList printedTexts() const
    {
        QStringList texts;
        for (const QString& name : QDir(host.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            texts << printtest::PdfText(host.dir.filePath(name));
        return texts;
    }
    // The labels that went to the printer, in order.
    QStringList printedLabels() const
    {
        QStringList printed;
        for (const QString& line : clinic.log)
            if (line.startsWith(QLatin1String("Printing ")) && line.endsWith(QLatin1String(".lbl")))
                printed << QFileInfo(line.mid(9)).fileName();
        return printed;
    }

    FakeLabelHost host;
    ScriptedDialogs dialogs;
    ScriptedClinic clinic;
    KeepingUser user;
    PrintState state;
    printtest::PrintFieldHost fieldHost;
    FieldEngine fields{fieldHost, state};
    LabelPrinting printing{state, clinic, user, fields};
    HeadlessDocuments documents{host, dialogs};
    TApptJob job{host, dialogs, documents, documents};
    TMDIJob labelJob{host, dialogs, documents, documents};
};

// Printed straight from its window twice, with another patient opened in
// between: the second print is for the patient open now.
TEST_F(ApptJobPrint, EveryPrintAsksForThePatientOpenNow)
{
    setLines({label(QStringLiteral("cap1.lbl")) + QStringLiteral("    [1]"),
              label(QStringLiteral("cap2.lbl")) + QStringLiteral("    [2]")});
    job.PrintLabel();
    clinic.openPatient = 8;
    job.PrintLabel();

    EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetAppts")),
              (QStringList{QStringLiteral("GetAppts 7 90"), QStringLiteral("GetAppts 8 90")}));
    EXPECT_EQ(printedLabels(), (QStringList{QStringLiteral("cap1.lbl"), QStringLiteral("cap2.lbl")}));
    EXPECT_EQ(user.shown, QStringList{QStringLiteral("Appointments for Patient8")}) << "one appointment needs no choice";
    EXPECT_FALSE(job.Busy());
}

// Type 6 sends the appointments with every fetch: the job takes those
// already loaded and fetches nothing itself.
TEST_F(ApptJobPrint, TypeSixUsesTheAppointmentsAlreadyLoaded)
{
    clinic.type = 6;
    clinic.openPatient = 8;
    setLines({label(QStringLiteral("cap1.lbl")) + QStringLiteral("    [1]"),
              label(QStringLiteral("cap2.lbl")) + QStringLiteral("    [2]")});
    job.PrintWithData(); // its own fetch loads them
    EXPECT_EQ(clinic.log.filter(QStringLiteral("GetData  Fieldtypes")),
              QStringList{QStringLiteral("GetData  Fieldtypes = 0")});
    EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetAppts")), QStringList{QStringLiteral("GetAppts 8 90")});
    EXPECT_EQ(printedLabels(), QStringList{QStringLiteral("cap2.lbl")});
}

// Without the clinical login nothing has asked for the patient; a label
// showing the NHS number of the appointments asks for it before printing.
TEST_F(ApptJobPrint, TheNHSNumberTokenAsksForThePatientWithoutTheLogin)
{
    clinic.useLogin = false;
    setLines({label(QStringLiteral("nhs.lbl")) + QStringLiteral("    [1]")});
    job.PrintLabel();
    const QStringList expected{QStringLiteral("Getting Label: ") + host.filePath(QStringLiteral("nhs.lbl")),
                               QStringLiteral("apJob - getting patient ID"), QStringLiteral("patient ID = 7")};
    const qsizetype at = clinic.log.indexOf(expected[0]);
    ASSERT_GE(at, 0) << qPrintable(clinic.log.join('\n'));
    EXPECT_EQ(clinic.log.mid(at, 1), expected.mid(0, 1));
    EXPECT_TRUE(clinic.log.mid(at).join('\n').contains(expected.mid(1).join('\n'))) << qPrintable(clinic.log.join('\n'));
    // Appointment fields only, once the NHS-number bit is dropped: no
    // second fetch of the patient.
    EXPECT_FALSE(clinic.log.contains(QStringLiteral("GetData  Fieldtypes = 1")));
    EXPECT_EQ(printedLabels(), QStringList{QStringLiteral("nhs.lbl")});
}

// The clinical system opens another patient while the user ticks the first
// one's appointments: the label shows the first patient throughout, and
// the patient is not fetched again.
TEST_F(ApptJobPrint, APatientOpenedDuringTheChoiceLeavesThePrintWithTheFirst)
{
    clinic.openPatient = 8;
    setLines({label(QStringLiteral("cap1.lbl")) + QStringLiteral("    [1]"),
              label(QStringLiteral("cap2.lbl")) + QStringLiteral("    [2]")});
    user.duringDialog = [&] { clinic.openPatient = 7; };
    job.PrintLabel();
    ASSERT_EQ(printedLabels(), QStringList{QStringLiteral("cap2.lbl")});
    const QString text = printedTexts().value(0);
    EXPECT_TRUE(text.contains(QLatin1String("Cap2 label for Patient8"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Dr 80")) && text.contains(QLatin1String("Dr 81"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("Patient7")) || text.contains(QLatin1String("Dr 70"))) << qPrintable(text);
    EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetPatientfromID")).size(), 1) << qPrintable(clinic.calls.join('\n'));
    EXPECT_TRUE(state.Failures.isEmpty()) << qPrintable(state.Failures.join('\n'));
}

// The clinical system answers for another patient between the identifier
// and the documents: nothing prints, the user is told, both identifiers are
// logged, and nothing of either patient stays.
TEST_F(ApptJobPrint, AnswersForAnotherPatientPrintNothingAndSayWhy)
{
    setLines({label(QStringLiteral("cap1.lbl")) + QStringLiteral("    [1]")});
    clinic.afterPatientID = [&] { clinic.openPatient = 8; };
    job.PrintLabel();
    EXPECT_TRUE(printedLabels().isEmpty());
    EXPECT_TRUE(clinic.log.contains(QStringLiteral("reported: ") + TMDILabel::PatientChangedMessage()))
        << qPrintable(clinic.log.join('\n'));
    EXPECT_TRUE(clinic.log.contains(QStringLiteral("Patient changed while printing: the print began for patient ID 7, "
                                                   "the Patient document is for patient ID 8")))
        << qPrintable(clinic.log.join('\n'));
    ASSERT_EQ(state.Failures.size(), 1);
    EXPECT_TRUE(state.Failures[0].contains(QLatin1String("the patient changed in the clinical system while printing")));
    EXPECT_TRUE(state.Patient.Surname().isEmpty());
    EXPECT_EQ(state.Appointments.Count(), 0);
    EXPECT_FALSE(job.Busy());
}

// A label job is one patient: when the clinical system opens another after
// its first label, the rest are not printed and the user is told how many
// were.
TEST_F(ApptJobPrint, ALabelJobStopsWhenThePatientChangesBetweenLabels)
{
    setLines({label(QStringLiteral("name.lbl")), label(QStringLiteral("cap1.lbl")), label(QStringLiteral("nhs.lbl"))},
             &labelJob);
    clinic.onLog = [&](const QString& line) {
        if (line == QLatin1String("Finished printing label"))
            clinic.openPatient = 8;
    };
    labelJob.PrintLabel();
    EXPECT_EQ(printedLabels(), QStringList{QStringLiteral("name.lbl")});
    EXPECT_TRUE(printedTexts().value(0).contains(QLatin1String("Name label Patient7"))) << qPrintable(printedTexts().value(0));
    ASSERT_EQ(state.Failures.size(), 1) << qPrintable(state.Failures.join('\n'));
    EXPECT_TRUE(state.Failures[0].contains(QLatin1String("1 of its 3 labels were printed, 2 not")))
        << qPrintable(state.Failures[0]);
    EXPECT_TRUE(clinic.log.contains(QStringLiteral("Patient changed while printing: printing for patient ID 7, the "
                                                   "clinical system now has patient ID 8")));
    // One snapshot for the whole job, whatever its labels show.
    EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetPatientfromID")).size(), 1);
    EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetAppts")).size(), 1);

    // Without a change every label prints, all for the one patient.
    clinic.onLog = nullptr;
    clinic.openPatient = 7;
    state.Failures.clear();
    labelJob.PrintLabel();
    EXPECT_EQ(printedLabels().mid(1), (QStringList{"name.lbl", "cap1.lbl", "nhs.lbl"}));
    EXPECT_TRUE(state.Failures.isEmpty()) << qPrintable(state.Failures.join('\n'));
}

// The preview's Print prints what was previewed only while that patient is
// still open.
TEST_F(ApptJobPrint, PreviewsPrintChecksThePreviewedPatientIsStillOpen)
{
    TMDILabel* window = documents.GetLabel(label(QStringLiteral("name.lbl")), true);
    ASSERT_TRUE(window);
    user.duringDialog = [&] { clinic.openPatient = 8; };
    window->PreviewLabel();
    EXPECT_TRUE(printedLabels().isEmpty());
    EXPECT_TRUE(user.shown.contains(TMDILabel::PatientChangedMessage())) << qPrintable(user.shown.join('\n'));
    ASSERT_EQ(state.Failures.size(), 1);
    EXPECT_TRUE(state.Failures[0].contains(QLatin1String("after the preview")));

    user.duringDialog = nullptr;
    clinic.openPatient = 7;
    window->PreviewLabel();
    EXPECT_EQ(printedLabels(), QStringList{QStringLiteral("name.lbl")});
    EXPECT_TRUE(printedTexts().value(0).contains(QLatin1String("Name label Patient7")));
}

// However a job window is asked to print (its Print command, the fetch-and-
// print a job or the menu starts, a hot key, the tray), it prints its list
// with one snapshot, never itself as an empty label.
TEST_F(ApptJobPrint, EveryWayIntoAJobWindowPrintsItsList)
{
    const struct {
        const char* way;
        std::function<void(TMDIJob&)> print;
    } ways[] = {
        {"PrintLabel", [](TMDIJob& w) { w.PrintLabel(); }},
        {"PrintWithData", [](TMDIJob& w) { w.PrintWithData(); }},
        {"hot key", [](TMDIJob& w) { w.DoHotKey(TMDILabel::FromHotkey); }},
        {"tray", [](TMDIJob& w) { w.DoHotKey(TMDILabel::FromMenuItem); }},
    };
    setLines({label(QStringLiteral("name.lbl")), label(QStringLiteral("cap1.lbl"))}, &labelJob);
    setLines({label(QStringLiteral("cap1.lbl")) + QStringLiteral("    [1]")});
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        clinic.log.clear();
        clinic.calls.clear();
        way.print(labelJob);
        EXPECT_EQ(printedLabels(), (QStringList{QStringLiteral("name.lbl"), QStringLiteral("cap1.lbl")}));
        EXPECT_EQ(clinic.calls.filter(QStringLiteral("GetPatientfromID")).size(), 1);

        clinic.log.clear();
        way.print(job);
        EXPECT_EQ(printedLabels(), QStringList{QStringLiteral("cap1.lbl")});
        EXPECT_TRUE(clinic.log.contains(QStringLiteral("Printing job"))) << qPrintable(clinic.log.join('\n'));
        EXPECT_FALSE(labelJob.Busy() || job.Busy());
    }
    EXPECT_TRUE(state.Failures.isEmpty()) << qPrintable(state.Failures.join('\n'));
}

TEST_F(ApptJobPrint, AnEmptyListPrintsNothing)
{
    job.PrintLabel();
    EXPECT_TRUE(printedLabels().isEmpty());
    EXPECT_FALSE(clinic.log.join('\n').contains(QLatin1String("Getting Label")));
}

} // namespace
