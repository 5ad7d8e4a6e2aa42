// The whole print in a running program: the label of two lines of text, a
// Code 128 and a PDF417 (tests/fixtures/print/codes.lbl) printed with its
// data through the label window's road (patient fetched from an answering
// bridge, fields filled, elements drawn, the page recorded and played onto
// the built-in PDF printer, the file written and named), as the hot key
// prints once the clinical system has answered. The program is the headless
// shell with the headless label host, as stavora-print runs it, over a
// bridge that answers at once.
//
//   Print/OneCopy       one copy
//   Print/Copies100     100 copies, one document
//   Print/Job10         a label job of ten such labels, one document each
//   Job/N               a label job of N such labels (1, 10, 50, 100, 200),
//                       each label opened by the job as it prints
//   EventLog/Write      one entry of the enciphered event log
//
// The program's event log is the real one, in the bench's program folder.
// Each reports pages and bytes per page; afterwards ms per page, what a
// further copy costs in time and in bytes (Copies100 against OneCopy), the
// cost per label in a job and how a job's time grows with its labels.
//
// --check_job_growth=BOUND (for the test command) runs only jobs of 50 and
// 100 labels, each three times in turn, and fails when the 100 take more than
// BOUND times the processor time of the 50 (the least of each): a job that
// grows with the square of its labels shows as about 3, a linear one as at
// most 2.
//
// The peer, when Debian's glabels-3-batch is installed (scripts/bench asks for
// it): gLabels 3 printing a label of the same two lines and Code 128 (no
// PDF417) merged with 1 and with 100 patient records into one PDF, each a
// whole run of the program; what each further label adds is set against
// what each further copy adds here.
//
//   Peer/Glabels/1      one merged label
//   Peer/Glabels/100    100 merged labels

#include "bench_report.h"

#include "app/core/eventlog.h"
#include "app/core/headlessshell.h"
#include "app/core/scripteduser.h"
#include "label/document/mdilabel.h"
#include "label/headless/headlessdocuments.h"
#include "label/headless/headlesshost.h"
#include "platform/com/comobject.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>

namespace {

const QString BenchPatient = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Patient><PatientData><ID>7</ID>"
    "<Title>Mrs</Title><Surname>Smith</Surname><Forename>Jane</Forename>"
    "<DOB>01/02/1950</DOB><NHSNo>9434765919</NHSNo></PatientData></Patient>");

// The clinical system: the demonstration type with Mrs Jane Smith open,
// answering at once, so that only the program's own work is measured.
class BenchBridge : public ComObject<IDTUI> {
public:
    HRESULT Login(const QString&, const QString&, const QString&, QVariant*) override { return 0; }
    HRESULT Initialise(VersionInfo* version) override
    {
        version->Clinicalsystem = QStringLiteral("Bench");
        version->CSType = CSTypes::Demonstration;
        return 0;
    }
    HRESULT Terminate() override { return 0; }
    int32_t GetPatientID() override { return 7; }
    void GetPatientfromID(QString* result, int32_t) override { *result = BenchPatient; }
    void GetCurrentUserID(QVariant*) override {}
    void GetAppts(QString*, int32_t, int16_t) override {}
    void GetReferrals(QString*) override {}
};

// The user answers the label count; an error or warning shown is a failure.
class BenchUser : public ScriptedUser {
public:
    explicit BenchUser(int count) : ScriptedUser(answers(count)) {}

    void ShowWarning(const QString& message) override { failure = message; }
    bool AskErrorYesNo(const QString& message) override
    {
        failure = message;
        return false;
    }
    void ShowErrorBox(const QString&, const QString& message) override { failure = message; }

    QString failure;

protected:
    void tell(const QString&) override {}

private:
    static ScriptedAnswers answers(int count)
    {
        ScriptedAnswers a;
        a.counts = {count};
        return a;
    }
};

// One running program, headless, in a program folder of its own: the
// label's printer is the built-in PDF printer with 100 by 50 mm labels at
// 600 dots per inch, and the program's event log is the real one.
struct Program {
    QTemporaryDir dir;
    ::EventLog log{ProgDir()};
    BenchUser user;
    HeadlessShell shell{ProgDir(), PdfFolder(), log, {user, &user, &user, &user},
                        [] { return ComPtr<IDTUI>(new BenchBridge); }};
    HeadlessLabelHost labelHost{hostOptions(), shell.setup};
    HeadlessDocuments documents{labelHost, labelHost};

    explicit Program(int copies = 1) : user(copies)
    {
        log.Rotate();
        PrinterSettings s;
        s.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        s.resolutionX = s.resolutionY = 600;
        shell.printer.SetPrinter(0, s);
        SavePrinterSetup(shell.printer, PrinterSetupFileName(ProgDir(), 1));
        shell.Start({}, QStringLiteral("1.0.0.0"));
        documents.SetPrinting(shell.printing());
    }
    ~Program() { shell.session.Terminate(); }

    QString ProgDir() const { return dir.path() + QLatin1Char('/'); }
    QString PdfFolder() const { return dir.filePath(QStringLiteral("pdf")); }

    HeadlessHostOptions hostOptions()
    {
        HeadlessHostOptions o(ProgDir(), [this](const QString& line) { log.Write(line); });
        o.placeholderPictures = true;
        return o;
    }

    // What went wrong in the last print; empty when nothing did.
    QString failure() const { return user.failure + shell.state.Failures.join(QLatin1Char('\n')); }

    // The fixture label, asking for its count, under the given name.
    QString writeLabel(const QString& name)
    {
        QFile in(QStringLiteral(STAVORA_FIXTURES_DIR "/print/codes.lbl"));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = in.readAll();
        text.replace("  Labels = 1\n", "  Labels = 0\n");
        const QString path = dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return {};
        return path;
    }

    // A job file listing `labels` copies of the fixture label, each a file of its own.
    QString writeJob(int labels)
    {
        QStringList lines;
        for (int i = 1; i <= labels; ++i)
            lines << writeLabel(QStringLiteral("codes%1.lbl").arg(i));
        const QString job = dir.filePath(QStringLiteral("job%1.lbj").arg(labels));
        QFile f(job);
        if (lines.contains(QString()) || !f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the job's files");
        for (const QString& line : lines + QStringList{QStringLiteral("None")})
            f.write((line + QStringLiteral("\r\n")).toUtf8());
        return job;
    }

    // Prints the window's document; the bytes of PDF it made, -1 on failure.
    qint64 print(TMDILabel& window, QString& error)
    {
        window.Kind() == 0 ? window.PrintWithData() : window.PrintLabel();
        if (!user.failure.isEmpty()) {
            error = user.failure;
            return -1;
        }
        qint64 bytes = 0;
        QDir folder(PdfFolder());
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
    Program program(copies);
    TMDILabel* window = nullptr;
    try {
        if (labels == 1) {
            window = program.documents.OpenDocument(program.writeLabel(QStringLiteral("codes.lbl")), 0);
        } else {
            window = program.documents.OpenDocument(program.writeJob(labels), 1);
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

// One print of a job of `labels` labels in a program that has just opened
// the job: the job opens each label as it prints it. The seconds the print
// took, on the clock and of the process's processor time (which other
// programs on a loaded machine hardly move); raises on failure.
struct JobTimes {
    double wall = 0;
    double cpu = 0;
};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

JobTimes TimeJobPrint(int labels)
{
    Program program;
    TMDILabel* window = program.documents.OpenDocument(program.writeJob(labels), 1);
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    window->PrintLabel();
    JobTimes t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = ProcessCpuSeconds() - cpu0;
    const QStringList printed = QDir(program.PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (const QString failure = program.failure(); !failure.isEmpty())
        throw std::runtime_error(qPrintable(failure));
    if (printed.size() < 1)
        throw std::runtime_error("the job printed nothing");
    // A label printed without the patient costs less than the real one: read
    // what reached paper (outside the time measured).
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QDir(program.PdfFolder()).filePath(printed.first()), QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        throw std::runtime_error("pdftotext could not read the job's first label");
    if (!text.readAllStandardOutput().contains("Name: Smith, Jane"))
        throw std::runtime_error("the job's first label does not carry the patient's name");
    return t;
}

void Job(benchmark::State& state, int labels)
{
    double cpu = 0;
    try {
        // Only the print is timed, not making the program and its files.
        for (auto _ : state) {
            const JobTimes t = TimeJobPrint(labels);
            state.SetIterationTime(t.wall);
            cpu += t.cpu;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["labels"] = labels;
    state.counters["cpu_ms"] = cpu * 1000 / double(state.iterations());
}

void EventLogWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    ::EventLog log(dir.path() + QLatin1Char('/'));
    log.Rotate();
    int n = 0;
    for (auto _ : state) {
        log.Write(QStringLiteral("Printing copies: ") + QString::number(++n % 128));
        if (n % 100000 == 0) {
            state.PauseTiming();
            log.Clear();
            state.ResumeTiming();
        }
    }
    if (!log.LastError().isEmpty())
        state.SkipWithError(qPrintable(log.LastError()));
}

// The test command's growth check: jobs of 50 and 100 labels, twice each in
// turn, the least processor time of each kept. 0 when the ratio stays
// within the bound.
int CheckJobGrowth(double bound)
{
    double fifty = 1e9;
    double hundred = 1e9;
    try {
        for (int round = 0; round < 3; ++round) {
            fifty = std::min(fifty, TimeJobPrint(50).cpu);
            hundred = std::min(hundred, TimeJobPrint(100).cpu);
        }
    } catch (const std::exception& e) {
        std::printf("job growth check: the job failed: %s\n", e.what());
        return 1;
    }
    const double ratio = hundred / fifty;
    std::printf("job of 50 labels: %.1f ms, of 100: %.1f ms of processor time, ratio %.2f (bound %.2f)\n",
                fifty * 1000, hundred * 1000, ratio, bound);
    if (ratio > bound) {
        std::printf("FAILED: a job of 100 labels takes more than %.2f times one of 50\n", bound);
        return 1;
    }
    return 0;
}

// A gLabels document of the label (100 by 50 mm: two lines of text and a
// Code 128 of the NHS number) merged with `records` patients.
QString WriteGlabelsDocument(const QTemporaryDir& dir, int records)
{
    QFile csv(dir.filePath(QStringLiteral("patients%1.csv").arg(records)));
    if (!csv.open(QIODevice::WriteOnly))
        return {};
    csv.write("Surname,Forename,DOB,NHSNo\n");
    for (int i = 0; i < records; ++i)
        csv.write(QStringLiteral("Smith,Jane,01/02/1950,94347659%1\n").arg(i % 100, 2, 10, QLatin1Char('0')).toUtf8());
    csv.close();
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
        "<Template brand=\"Stavora\" part=\"Bench\" size=\"Other\" width=\"283.465pt\" height=\"141.732pt\" "
        "description=\"100 x 50 mm\"><Label-rectangle id=\"0\" width=\"283.465pt\" height=\"141.732pt\" round=\"0pt\" "
        "x_waste=\"0pt\" y_waste=\"0pt\"><Markup-margin size=\"0pt\"/><Layout nx=\"1\" ny=\"1\" x0=\"0pt\" y0=\"0pt\" "
        "dx=\"283.465pt\" dy=\"141.732pt\"/></Label-rectangle></Template>\n<Objects id=\"0\" rotate=\"False\">\n"
        "<Object-text x=\"6pt\" y=\"6pt\" w=\"270pt\" h=\"18pt\" justify=\"Left\" valign=\"Top\" auto_shrink=\"False\" "
        "a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"><Span font_family=\"Liberation Sans\" font_size=\"12\" "
        "font_weight=\"Regular\" font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">Name: ${Surname}, "
        "${Forename}</Span></Object-text>\n"
        "<Object-text x=\"6pt\" y=\"30pt\" w=\"270pt\" h=\"18pt\" justify=\"Left\" valign=\"Top\" auto_shrink=\"False\" "
        "a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"><Span font_family=\"Liberation Sans\" font_size=\"12\" "
        "font_weight=\"Regular\" font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">Born ${DOB}</Span>"
        "</Object-text>\n"
        "<Object-barcode x=\"30pt\" y=\"55pt\" w=\"150pt\" h=\"60pt\" style=\"code128\" text=\"True\" checksum=\"True\" "
        "backend=\"gnu-barcode\" color=\"0x000000ff\" field=\"NHSNo\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" "
        "a5=\"0\"/>\n</Objects>\n<Merge type=\"Text/Comma/Line1Keys\" src=\"%1\"/>\n</Glabels-document>\n")
                             .arg(csv.fileName());
    QFile doc(dir.filePath(QStringLiteral("label%1.glabels").arg(records)));
    if (!doc.open(QIODevice::WriteOnly) || doc.write(text.toUtf8()) < 0)
        return {};
    return doc.fileName();
}

void Glabels(benchmark::State& state, const QString& program, int records)
{
    QTemporaryDir dir;
    const QString document = WriteGlabelsDocument(dir, records);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    for (auto _ : state) {
        QProcess p;
        p.start(program, {QStringLiteral("-o"), pdf, document});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("glabels-3-batch failed");
            return;
        }
    }
    state.counters["pages"] = records;
    state.counters["bytes/page"] = double(QFileInfo(pdf).size()) / records;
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
        if (f.has("Peer/Glabels/1") && f.has("Peer/Glabels/100")) {
            const double peer = (f.seconds.at("Peer/Glabels/100") - f.seconds.at("Peer/Glabels/1")) / 99;
            const double peerBytes = (f.counter("Peer/Glabels/100", "bytes/page") * 100 -
                                      f.counter("Peer/Glabels/1", "bytes/page")) / 99;
            out << "gLabels, each further merged label: " << peer * 1000 << " ms, " << peerBytes / 1024 << " KB\n";
            if (peer > 0)
                out << "ratio each further copy / gLabels' each further label: " << (hundred - one) / 99 / peer
                    << '\n';
        }
    }
    for (int n : {1, 10, 50, 100, 200}) {
        const std::string name = "Job/" + std::to_string(n) + "/manual_time";
        if (f.has(name))
            out << "job of " << n << " labels: " << f.seconds.at(name) * 1000 << " ms, "
                << f.seconds.at(name) * 1000 / n << " ms per label; processor " << f.counter(name, "cpu_ms")
                << " ms, " << f.counter(name, "cpu_ms") / n << " ms per label\n";
    }
    const auto jobRatio = [&](int a, int b) {
        const std::string na = "Job/" + std::to_string(a) + "/manual_time";
        const std::string nb = "Job/" + std::to_string(b) + "/manual_time";
        if (f.has(na) && f.has(nb) && f.counter(na, "cpu_ms") > 0)
            out << "ratio job of " << b << " / job of " << a << ": " << f.seconds.at(nb) / f.seconds.at(na)
                << ", processor " << f.counter(nb, "cpu_ms") / f.counter(na, "cpu_ms") << '\n';
    };
    jobRatio(50, 100);
    jobRatio(100, 200);
    if (f.has("Job/100/manual_time") && f.has("Peer/Glabels/100"))
        out << "ratio job of 100 labels / gLabels' 100-record merge: "
            << f.seconds.at("Job/100/manual_time") / f.seconds.at("Peer/Glabels/100") << '\n';
    if (f.has("EventLog/Write"))
        out << "event-log line: " << f.seconds.at("EventLog/Write") * 1e6 << " us\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<double> growthBound = TakeBoundOption(argc, argv, "--check_job_growth=");
    if (growthBound)
        return CheckJobGrowth(*growthBound);
    benchmark::RegisterBenchmark("Print/OneCopy", Print, 1, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Print/Copies100", Print, 100, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Print/Job10", Print, 1, 10)->Unit(benchmark::kMillisecond);
    for (int n : {1, 10, 50, 100, 200})
        benchmark::RegisterBenchmark(("Job/" + std::to_string(n)).c_str(), Job, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EventLog/Write", EventLogWrite);
    const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (!glabels.isEmpty()) {
        benchmark::RegisterBenchmark("Peer/Glabels/1", Glabels, glabels, 1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Peer/Glabels/100", Glabels, glabels, 100)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter(Derive);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
