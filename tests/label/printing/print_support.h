/*
 * Provides the in-process scaffolding for the printing tests. FakePrintHost answers patient and
 * appointment requests from preset XML strings and counts each call. ScriptedPrintUi records every
 * dialog in `shown` and answers from preset values or callbacks. PrintFieldHost pins the date and
 * time formats. PrintFixture joins these into one PrintState, FieldEngine and LabelPrinting that
 * every window it opens shares. A test sets the host's documents, opens a label, calls a print
 * method, then checks `host.log`, `ui.shown` and the PDFs that `printed()` lists; `PdfText` and
 * `DarkPixels` read those PDFs back with the pdftotext and pdftoppm tools.
 */
#pragma once
// A scripted shell and user around label windows that print: the bridge's
// answers, the settings the road reads, the user's answers to each dialog,
// and a transcript of everything shown. Windows print on PDF printers in a
// temporary folder (see label_doc_support.h).

#include "../document/label_doc_support.h"
#include "label/fields.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "label/standalonehost.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace printtest {

// The shell as the printing road sees it.
class FakePrintHost : public StandaloneHost {
public:
    // Every event line is kept, so tests can count messages such as "Error in Label Print" or
    // "Finished printing label".
    void EventLog(const QString& line) override { log << line; }
    // The requested mode is ignored: the answer is whatever `loggedIn` holds.
    bool EnsureClinicalLogin(bool) override { return loggedIn; }
    bool DoClinicalLogin() const override { return useLogin; }
    bool ClinicalLoggedIn() const override { return loggedIn; }
    int CSType() const override { return csType; }
    qint32 GetPatientID() override { return patientId; }
    // The id is ignored and the preset document is returned; the counter lets a test prove that a
    // path fetched no patient, as the disabled-login case expects 0.
    QString GetPatientfromID(qint32) override
    {
        ++patientFetches;
        return patientDocument;
    }
    QString GetAppts(qint32, qint16 days) override
    {
        // Every appointment fetch must ask for a 90-day window; any other value fails the calling
        // test, though the document is still returned.
        EXPECT_EQ(days, 90);
        ++appointmentFetches;
        return appointmentsDocument;
    }
    bool separate_sites() const override { return separateSites; }
    int DefaultHKaction() const override { return defaultAction; }
    // An empty reason always passes; any other reason passes only when `excluded` does not list
    // it.
    bool ReasonAllowed(const QString& reason) override { return reason.isEmpty() || !excluded.contains(reason); }
    bool HotkeyScopeAllows() override { return inScope; }
    // Only counted: the no-patient test expects 2 after one print and one preview.
    void ClearPromptValuesForPrint() override { ++promptClears; }
    void RaiseAndReport(const QString& text) override { reports << text; }

    // The defaults describe a logged-in shell with patient 7, one site and hot keys in scope;
    // tests change single fields before printing.
    bool useLogin = true;
    bool loggedIn = true;
    int csType = 7;
    qint32 patientId = 7;
    QString patientDocument;
    QString appointmentsDocument;
    bool separateSites = false;
    int defaultAction = 1;
    QStringList excluded;
    bool inScope = true;

    QStringList log;
    QStringList reports;
    int patientFetches = 0;
    int appointmentFetches = 0;
    int promptClears = 0;
};

class ScriptedPrintUi : public PrintUi {
public:
    // "count" is recorded and the hook runs before the answer is set, so a hook can act while the
    // count dialog is open; the dialog itself keeps the value within 1 to 128.
    void ExecuteLabelCount(TLabelcountform& dialog) override
    {
        shown << QStringLiteral("count");
        if (duringCount)
            duringCount();
        dialog.SetValue(count);
    }
    bool ExecuteMultiApp(TMultiappfrm& dialog) override
    {
        shown << dialog.Caption();
        if (choose)
            return choose(dialog);
        return true;
    }
    void ExecutePreview(TPreviewfrm& dialog) override
    {
        shown << QStringLiteral("preview");
        // Both images are taken before the hook runs. `previewPage` is the unscaled page that the
        // barcode-position test compares with the printed page.
        previewImage = dialog.Picture().Image();
        previewPage = dialog.Page();
        // The hook runs while the preview counts as open, so a test can press Print or fire hot
        // keys inside it.
        if (duringPreview)
            duringPreview(dialog);
    }
    void ShowWarning(const QString& message) override { shown << QStringLiteral("warning: ") + message; }
    bool AskErrorYesNo(const QString& message) override
    {
        shown << QStringLiteral("error question: ") + message;
        return yes;
    }
    void ShowTopMostMessage(const QString& message) override { shown << QStringLiteral("on top: ") + message; }
    void Beep() override { shown << QStringLiteral("beep"); }
    void BringApplicationToFront() override { shown << QStringLiteral("to front"); }

    // Scripted answers: one label, "no" to every error question, and no hooks.
    int count = 1;
    bool yes = false;
    std::function<void()> duringCount;
    std::function<bool(TMultiappfrm&)> choose;
    std::function<void(TPreviewfrm&)> duringPreview;
    QStringList shown;
    QImage previewImage;
    QImage previewPage; // the page the preview was scaled from
};

// The shell as the field tokens see it: a clinical interface bound, pinned UK
// regional settings, nothing else.
class PrintFieldHost : public StandaloneFieldHost {
public:
    // Starts from the UK settings, then sets separators and formats explicitly, so dates render
    // like 10/04/2030 whatever `uk()` provides.
    PrintFieldHost()
    {
        fs = FormatSettings::uk();
        fs.DateSeparator = QLatin1Char('/');
        fs.TimeSeparator = QLatin1Char(':');
        fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        fs.ShortTimeFormat = QStringLiteral("hh:nn");
        fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    }
    bool hasClinicalInterface() const override { return true; }
    const FormatSettings& formatSettings() const override { return fs; }

    FormatSettings fs;
};

// ID 7 matches the host's default `patientId`, and the default NHS number matches
// `AppointmentsDocument`'s, so patient and appointments agree unless a test passes another number.
inline QString PatientDocument(const QString& surname, const QString& nhsNo = QStringLiteral("9434765919"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Patient><PatientData><ID>7</ID><Title>Mrs</Title>"
                          "<Surname>%1</Surname><Forename>Jane</Forename><NHSNo>%2</NHSNo></PatientData></Patient>")
        .arg(surname, nhsNo);
}

// Appointments on the 7th, 8th... of March 2030 with the given clinicians.
inline QString AppointmentsDocument(const QStringList& clinicians, const QString& nhsNo = QStringLiteral("9434765919"))
{
    // One Patient header, then one Appointment per clinician, all at 09:30 at "Main" with reason
    // "Review".
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Appointments><Patient><PatientName>Mrs Jane "
                                 "Smith</PatientName><NHSNo>%1</NHSNo></Patient>")
                      .arg(nhsNo);
    // The day is 7 plus the index, padded to two digits: index 0 gives "07/03/2030" and index 2
    // gives "09/03/2030".
    for (int i = 0; i < clinicians.size(); ++i)
        doc += QStringLiteral("<Appointment><Site>Main</Site><Date>%1/03/2030</Date><Time>09:30</Time>"
                              "<Clinician>%2</Clinician><Reason>Review</Reason></Appointment>")
                   .arg(7 + i, 2, 10, QLatin1Char('0'))
                   .arg(clinicians[i]);
    return doc + QStringLiteral("</Appointments>");
}

// A shell, a user and a printing road; windows load the print fixtures.
struct PrintFixture {
    // The label host gets a single printer named "PDF"; the patient is Smith until a test replaces
    // the document.
    PrintFixture() : labelHost(QStringList{QStringLiteral("PDF")})
    {
        host.patientDocument = PatientDocument(QStringLiteral("Smith"));
    }

    // The fixture folder comes from STAVORA_FIXTURES. The shared printing road is attached after
    // loading, so every window a fixture opens uses the same host, user and state.
    std::unique_ptr<TMDILabel> open(const QString& fixture)
    {
        auto window = std::make_unique<TMDILabel>(labelHost, dialogs);
        window->LoadFromFile(qEnvironmentVariable("STAVORA_FIXTURES") + QStringLiteral("/print/") + fixture);
        window->SetPrinting(&printing);
        return window;
    }

    // The PDF files printed so far, in printing order.
    QStringList printed() const
    {
        // Files are sorted by name, and tests read that order as printing order.
        QStringList files;
        for (const QString& name : QDir(labelHost.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << labelHost.dir.filePath(name);
        return files;
    }

    // Declaration order is construction order: `fields` needs `fieldHost` and `state`, and
    // `printing` needs `state`, `host`, `ui` and `fields`, so those members must be declared above
    // them.
    FakeLabelHost labelHost;
    ScriptedDialogs dialogs;
    PrintState state;
    FakePrintHost host;
    ScriptedPrintUi ui;
    PrintFieldHost fieldHost;
    FieldEngine fields{fieldHost, state};
    LabelPrinting printing{state, host, ui, fields};
};

inline QString PdfText(const QString& file)
{
    // `-layout` keeps the page's columns, "-" sends the text to standard output, and pages are
    // separated by form feeds. A run longer than 60 seconds gives an empty string, so `contains`
    // checks fail rather than hang.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Dark pixels on the first page rendered at 100 dots per inch.
inline int DarkPixels(const QString& file)
{
    // pdftoppm writes the first page as a grey PGM at `prefix.pgm`; a timeout gives -1.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), file, prefix});
    if (!p.waitForFinished(60000))
        return -1;
    const QImage page = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    // A pixel counts as dark below mid-grey (128). If rendering failed, the image is null with
    // height 0, so the count is 0.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            dark += line[x] < 128;
    }
    return dark;
}

} // namespace printtest
