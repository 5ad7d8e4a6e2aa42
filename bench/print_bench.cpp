// The whole print in a running program: the label of two lines of text, a
// Code 128 and a PDF417 (tests/fixtures/print/codes.lbl) printed with its
// data through the label window's road (patient fetched from an answering
// bridge, fields filled, elements drawn, the page recorded and played onto
// the built-in PDF printer, the file written and named), as the hot key
// prints once the clinical system has answered.
//
//   Print/OneCopy       one copy
//   Print/Copies100     100 copies, one document
//   Print/Job10         a label job of ten such labels, one document each
//
// Each reports pages and bytes per page; afterwards ms per page, and what a
// further copy costs in time and in bytes (Copies100 against OneCopy).

#include "bench_report.h"

#include "label/document/labelclasses.h"
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/fieldhost.h"
#include "label/fields.h"
#include "label/jobs/headlessdocuments.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "label/stream/classregistry.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The main window as the label windows see it: a program folder with the
// placeholder pictures and a printer set-up, and the built-in PDF printer.
class BenchLabelHost : public LabelWindowHost, public LabelWindowDialogs {
public:
    BenchLabelHost()
    {
        QImage face(16, 8, QImage::Format_RGB32);
        face.fill(Qt::white);
        face.save(dir_.filePath(QStringLiteral("Barcode.bmp")), "BMP");
        face.save(dir_.filePath(QStringLiteral("pdf417.bmp")), "BMP");
        RegisterLabelClasses(classes_, ProgDir());
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(PdfFolder()));
        printer_ = std::make_unique<Printer>(std::move(devices), 0);
        setup_ = std::make_unique<PrinterSetup>(*printer_);
        // The label's printer: a 100 by 50 mm label at 600 dots per inch.
        PrinterSettings s;
        s.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        s.resolutionX = s.resolutionY = 600;
        printer_->SetPrinter(0, s);
        SavePrinterSetup(*printer_, PrinterSetupFileName(ProgDir(), 1));
    }

    QString PdfFolder() const { return dir_.filePath(QStringLiteral("pdf")); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    QString ProgDir() const override { return dir_.path() + QLatin1Char('/'); }
    const ComponentClassRegistry& Classes() const override { return classes_; }
    PrinterSetup* PrinterSetupComponent() override { return setup_.get(); }
    void EventLog(const QString&) override {}
    void UpdateUi() override {}
    void ShowInInspector(QObject*) override {}
    bool InspectorEditing() const override { return false; }
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString&, const QString&) override {}
    void AddRecentFile(const QString&) override {}

    bool ExecuteSaveDialog(QString&, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    bool ExecuteTextEditor(QStringList&) override { return false; }

private:
    QTemporaryDir dir_;
    ComponentClassRegistry classes_;
    std::unique_ptr<Printer> printer_;
    std::unique_ptr<PrinterSetup> setup_;
};

// A logged-in clinical system with patient 7 open, answering at once.
class BenchPrintHost : public PrintHost {
public:
    void EventLog(const QString&) override {}
    bool EnsureClinicalLogin(bool) override { return true; }
    bool DoClinicalLogin() const override { return false; }
    bool ClinicalLoggedIn() const override { return true; }
    int CSType() const override { return 7; }
    qint32 GetPatientID() override { return 7; }
    QString GetPatientfromID(qint32) override
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Patient><PatientData><ID>7</ID>"
                              "<Title>Mrs</Title><Surname>Smith</Surname><Forename>Jane</Forename>"
                              "<DOB>01/02/1950</DOB><NHSNo>9434765919</NHSNo></PatientData></Patient>");
    }
    QString GetAppts(qint32, qint16) override { return {}; }
    bool separate_sites() const override { return false; }
    int DefaultHKaction() const override { return 1; }
    bool ReasonAllowed(const QString&) override { return true; }
    bool HotkeyScopeAllows() override { return true; }
    void ClearPromptValuesForPrint() override {}
    void RaiseAndReport(const QString& text) override { failure = text; }

    QString failure;
};

// The user answers the label count; anything else shown is a failure.
class BenchPrintUi : public PrintUi {
public:
    void ExecuteLabelCount(TLabelcountform& dialog) override { dialog.SetValue(count); }
    bool ExecuteMultiApp(TMultiappfrm&) override { return true; }
    void ExecutePreview(TPreviewfrm&) override {}
    void ShowWarning(const QString& message) override { failure = message; }
    bool AskErrorYesNo(const QString& message) override
    {
        failure = message;
        return false;
    }
    void ShowTopMostMessage(const QString&) override {}
    void Beep() override {}
    void BringApplicationToFront() override {}

    int count = 1;
    QString failure;
};

class BenchFieldHost : public FieldHost {
public:
    explicit BenchFieldHost(PrintState& state) : state_(state) {}
    TPatient& patient() override { return state_.Patient; }
    TAppointments& appointments() override { return state_.Appointments; }
    bool suppressampm() const override { return false; }
    bool enforcereasonlookup() const override { return false; }
    QString fixedVariable(const QString&) const override { return {}; }
    QString AliasLookup(const QString& value, const QString&, bool) override { return value; }
    QString ResolvePromptVariable(TEFieldtype, const QString&) override { return {}; }
    bool hasClinicalInterface() const override { return true; }
    QVariant GetCurrentUserID() override { return {}; }
    QString WindowsUserName() override { return {}; }
    void EventLog(const QString&) override {}

private:
    PrintState& state_;
};

// One running program with the label (or job) open.
struct Program {
    BenchLabelHost labelHost;
    PrintState state;
    BenchPrintHost host;
    BenchPrintUi ui;
    BenchFieldHost fieldHost{state};
    FieldEngine fields{fieldHost};
    LabelPrinting printing{state, host, ui, fields};
    HeadlessDocuments documents{labelHost, labelHost};

    Program() { documents.SetPrinting(&printing); }

    // The fixture label, asking for its count, under the given name.
    QString writeLabel(const QString& name)
    {
        QFile in(QStringLiteral(STAVORA_FIXTURES_DIR "/print/codes.lbl"));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = in.readAll();
        text.replace("  Labels = 1\n", "  Labels = 0\n");
        const QString path = labelHost.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return {};
        return path;
    }

    // Prints the window's document; the bytes of PDF it made, -1 on failure.
    qint64 print(TMDILabel& window, QString& error)
    {
        window.Kind() == 0 ? window.PrintWithData() : window.PrintLabel();
        if (!host.failure.isEmpty() || !ui.failure.isEmpty()) {
            error = host.failure + ui.failure;
            return -1;
        }
        qint64 bytes = 0;
        QDir folder(labelHost.PdfFolder());
        const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString& f : files) {
            bytes += QFileInfo(folder.filePath(f)).size();
            folder.remove(f);
        }
        if (files.isEmpty())
            error = QStringLiteral("nothing was printed");
        return files.isEmpty() ? -1 : bytes;
    }
};

void Print(benchmark::State& state, int copies, int labels)
{
    Program program;
    program.ui.count = copies;
    TMDILabel* window = nullptr;
    try {
        if (labels == 1) {
            window = program.documents.OpenDocument(program.writeLabel(QStringLiteral("codes.lbl")), 0);
        } else {
            QStringList lines;
            for (int i = 1; i <= labels; ++i)
                lines << program.writeLabel(QStringLiteral("codes%1.lbl").arg(i));
            const QString job = program.labelHost.filePath(QStringLiteral("ten.lbj"));
            QFile f(job);
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the job file");
            for (const QString& line : lines + QStringList{QStringLiteral("None")})
                f.write((line + QStringLiteral("\r\n")).toUtf8());
            f.close();
            window = program.documents.OpenDocument(job, 1);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    qint64 bytes = 0;
    QString error;
    try {
        for (auto _ : state) {
            bytes = program.print(*window, error);
            if (bytes < 0)
                break;
        }
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const int pages = copies * labels;
    state.counters["pages"] = pages;
    state.counters["bytes/page"] = double(bytes) / pages;
}

void Derive(const BenchFigures& f, std::ostream& out)
{
    for (const char* name : {"Print/OneCopy", "Print/Copies100", "Print/Job10"}) {
        const double pages = f.counter(name, "pages");
        if (f.has(name) && pages > 0)
            out << name << ": " << f.seconds.at(name) * 1000 / pages << " ms/page, "
                << f.counter(name, "bytes/page") / 1024 << " KB/page\n";
    }
    if (f.has("Print/OneCopy") && f.has("Print/Copies100")) {
        const double one = f.seconds.at("Print/OneCopy");
        const double hundred = f.seconds.at("Print/Copies100");
        const double bytesOne = f.counter("Print/OneCopy", "bytes/page");
        const double bytesHundred = f.counter("Print/Copies100", "bytes/page") * 100;
        out << "each further copy: " << (hundred - one) * 1000 / 99 << " ms, " << (bytesHundred - bytesOne) / 99 / 1024
            << " KB\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("Print/OneCopy", Print, 1, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Print/Copies100", Print, 100, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Print/Job10", Print, 1, 10)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter(Derive);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
