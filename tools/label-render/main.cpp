// label-render: reads a label file as the program opens it and draws every
// element once on a printer page, into a PNG or PDF file.
//
//   label-render [--patient FILE] [--appointments FILE] [--prog-dir DIR]
//                [--page WxH --dpi N[xM]] [--preview] [--var NAME=VALUE]...
//                LABEL OUTPUT.png|OUTPUT.pdf
//
// The page is that of the label's printer set-up file in the program folder
// (default: the folder of this tool, which also holds the barcode
// placeholder pictures); --page gives one of W by H millimetres instead, at
// --dpi dots per inch (default 600). The patient and appointments come from
// a Patient and an Appointments document. Exit codes: 0 drawn, 1 usage
// error, 2 the label could not be read or an element could not be drawn.

#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"
#include "label/document/mdilabel.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "label/fields.h"
#include "label/headless/headlesshost.h"
#include "label/printing/pageplanner.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/printing/pdf_printer.h"
#include "renderfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

// Settings that parse collects for run. pageMm keeps the invalid default size unless --page is
// given, and run uses exactly that test to choose between a page of its own and the printers of
// the set-up files.
struct Options {
    QString label, output, patient, appointments, progDir;
    QSizeF pageMm;
    // These only take effect with --page, because parse refuses --dpi without it, so 600 by 600 is
    // the resolution of any --page given alone.
    int dpiX = 600, dpiY = 600;
    bool dpiGiven = false;
    bool preview = false;
    QHash<QString, QString> variables;
};

// Thrown only by parse; main reports it with the usage text and exit code 1, apart from Exception,
// which gives exit code 2.
struct UsageError {
    QString message;
};

// Reads the whole file as UTF-8; a file that will not open raises Exception, so a missing
// --patient or --appointments file ends the run with exit code 2.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// Walks the arguments from index 1, past the program name. Options that take a value consume the
// following argument through value(), so that value is never counted as positional; anything else
// not starting with "--" is positional, and exactly two positionals are required.
Options parse(const QStringList& args)
{
    Options o;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Captures i by reference and advances it; "--page" as the last argument throws "--page
        // needs a value".
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw UsageError{a + QStringLiteral(" needs a value")};
            return args[++i];
        };
        if (a == QLatin1String("--patient")) {
            o.patient = value();
        } else if (a == QLatin1String("--appointments")) {
            o.appointments = value();
        } else if (a == QLatin1String("--prog-dir")) {
            o.progDir = value();
        } else if (a == QLatin1String("--page")) {
            // "50x25" gives 50 by 25 millimetres; "50" alone leaves okW false and is refused, as
            // are "0x25" and negative sizes.
            const QStringList wh = value().split(QLatin1Char('x'));
            bool okW = false, okH = false;
            if (wh.size() == 2)
                o.pageMm = QSizeF(wh[0].toDouble(&okW), wh[1].toDouble(&okH));
            if (!okW || !okH || o.pageMm.width() <= 0 || o.pageMm.height() <= 0)
                throw UsageError{QStringLiteral("--page wants WxH in millimetres")};
        } else if (a == QLatin1String("--dpi")) {
            const QStringList xy = value().split(QLatin1Char('x'));
            // okY starts true so that a single number passes: "300" gives 300 by 300, "300x600"
            // gives 300 by 600, and "1x2x3" is refused by the size test.
            bool okX = false, okY = true;
            o.dpiX = xy.value(0).toInt(&okX);
            o.dpiY = xy.size() > 1 ? xy[1].toInt(&okY) : o.dpiX;
            if (!okX || !okY || xy.size() > 2 || o.dpiX < 1 || o.dpiY < 1 || o.dpiX > MaxPrinterResolution
                || o.dpiY > MaxPrinterResolution)
                throw UsageError{QStringLiteral("--dpi wants N or NxM dots per inch")};
            o.dpiGiven = true;
        } else if (a == QLatin1String("--preview")) {
            o.preview = true;
        } else if (a == QLatin1String("--var")) {
            const QString v = value();
            const qsizetype eq = v.indexOf(QLatin1Char('='));
            if (eq <= 0)
                throw UsageError{QStringLiteral("--var wants NAME=VALUE")};
            // Names are upper-cased, so "lvar1=x" serves LVAR1; a repeated name keeps the last
            // value. eq <= 0 refuses both a missing '=' and an empty name such as "=x", while
            // "NAME=" stores an empty value.
            o.variables.insert(v.left(eq).toUpper(), v.mid(eq + 1));
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{QStringLiteral("unknown option ") + a};
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("give a label file and an output file")};
    o.label = positional[0];
    o.output = positional[1];
    // The suffix is compared case-insensitively, so "OUT.PNG" is accepted; run repeats the test
    // the same way to pick PDF or PNG.
    const QString ext = QFileInfo(o.output).suffix().toLower();
    if (ext != QLatin1String("png") && ext != QLatin1String("pdf"))
        throw UsageError{QStringLiteral("the output must be a .png or .pdf file")};
    // Without --page the resolution comes from the set-up printer, so a --dpi there would have no
    // effect and is refused.
    if (o.dpiGiven && !o.pageMm.isValid())
        throw UsageError{QStringLiteral("--dpi goes with --page")};
    return o;
}

// The printers the set-up files in the program folder name, each a PDF
// printer of that name (so loading a set-up finds it), and "PDF" for labels
// without one.
std::vector<std::unique_ptr<PrinterDevice>> printersOf(const QString& progDir, const QString& pdfFolder)
{
    // Set-up files 1 to 5 are tried in turn; a file that will not open or is shorter than one
    // record is skipped, and a device name already seen in any case is kept once. Every device
    // writes its PDF into pdfFolder.
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    QStringList names;
    for (int n = 1; n <= 5; ++n) {
        QFile f(PrinterSetupFileName(progDir, n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray record = f.read(PrinterSetupRecordSize);
        if (record.size() < PrinterSetupRecordSize)
            continue;
        const QString device = DecodePrinterSetupRecord(record).device;
        if (!device.isEmpty() && !names.contains(device, Qt::CaseInsensitive))
            names << device;
    }
    names << PdfPrinterName();
    for (const QString& name : names)
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder, name));
    return devices;
}

int run(const Options& o)
{
    // Always absolute and ending in '/', because later paths are built by appending to it; the
    // default is the folder of this executable.
    const QString progDir = QDir(o.progDir.isEmpty() ? QCoreApplication::applicationDirPath() : o.progDir)
                                .absolutePath() + QLatin1Char('/');
    // Removed when run returns; it receives the PDF printer's output, which is why the PDF is
    // copied out before run ends.
    QTemporaryDir work;
    if (!work.isValid())
        throw Exception(QStringLiteral("Cannot create a temporary folder"));
    // A program folder holding no set-up files, handed to the host when --page is used so that
    // loading the label finds no set-up to load over the given page.
    const QString emptyDir = work.filePath(QStringLiteral("no-setups")) + QLatin1Char('/');
    QDir().mkpath(emptyDir);

    // A given page: one printer with that page and no set-up files to load.
    // Otherwise the printers the label's set-up may name.
    std::unique_ptr<Printer> printer;
    if (o.pageMm.isValid()) {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(work.path()));
        printer = std::make_unique<Printer>(std::move(devices), 0);
        PrinterSettings s = printer->Settings();
        s.pageSize = QPageSize(o.pageMm, QPageSize::Millimeter);
        s.resolutionX = o.dpiX;
        s.resolutionY = o.dpiY;
        printer->SetSettings(s);
    } else {
        printer = std::make_unique<Printer>(printersOf(progDir, work.path()), -1);
    }
    PrinterSetup setup(*printer);
    // Nothing is asked while a file is only read and drawn; a window never
    // closes unsaved on its own.
    HeadlessHostOptions hostOptions;
    hostOptions.progDir = o.pageMm.isValid() ? emptyDir : progDir;
    // The class folder stays the real program folder even when set-ups are hidden behind emptyDir.
    hostOptions.classDir = progDir;
    hostOptions.log = [](const QString& line) { QTextStream(stderr) << "log: " << line << '\n'; };
    hostOptions.closeAnswer = LabelWindowDialogs::Answer::Cancel;
    HeadlessLabelHost host(std::move(hostOptions), setup);
    LabelWindowDialogs& dialogs = host;

    RenderFieldHost fields;
    fields.variables = o.variables;
    PrintSnapshot data;
    if (!o.patient.isEmpty())
        data.Patient.SetXML(readText(o.patient));
    if (!o.appointments.isEmpty())
        data.Appointments.SetXML(readText(o.appointments));
    // Moves the appointments to their first entry before the engine is built, whether or not an
    // appointments document was read.
    data.Appointments.First();
    FieldEngine engine(fields, data);

    TMDILabel label(host, dialogs);
    // A label that cannot be read raises here, which main turns into exit code 2.
    label.LoadFromFile(o.label);

    ElementRenderContext ctx;
    ctx.PrintMode = o.preview ? 2 : 1;
    ctx.Fields = &engine;
    ctx.ClientWidth = label.ClientWidth();
    ctx.ClientHeight = label.ClientHeight();
    ctx.PrinterPixelsPerInchX = PrinterPixelsPerInchX(*printer);
    ctx.PrinterPixelsPerInchY = PrinterPixelsPerInchY(*printer);
    // Page size in printer dots; a 100 x 50 mm page at 600 dpi comes to roughly 2362 x 1181.
    const int w = printer->PageWidth();
    const int h = printer->PageHeight();
    if (w <= 0 || h <= 0)
        throw Exception(QStringLiteral("The printer has no page"));

    int failures = 0;
    ctx.TargetWidth = w;
    ctx.TargetHeight = h;
    // The failure callback runs while an element's exception is being handled: the bare throw
    // re-raises it so that an Exception can be caught, printed with the element's name and
    // counted. Any other exception type is not caught here.
    auto drawAll = [&](Canvas& canvas) {
        PagePlanner::drawAll(label.Elements(), canvas, ctx, [&](const Control* e) {
            try {
                throw;
            } catch (const Exception& ex) {
                QTextStream(stderr) << e->objectName() << ": " << ex.className() << ": " << ex.message() << '\n';
                ++failures;
            }
        });
    };

    // QFile::copy does not overwrite an existing file, so the old output is removed first.
    if (QFileInfo(o.output).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        printer->SetTitle(QFileInfo(o.label).completeBaseName());
        printer->BeginDoc();
        drawAll(printer->canvas());
        printer->EndDoc();
        QFile::remove(o.output);
        if (!QFile::copy(printer->LastDocumentFile(), o.output))
            throw Exception(QStringLiteral("Cannot write \"%1\"").arg(o.output));
    } else {
        // QImage is null when a page this large cannot be allocated, which is reported rather than
        // drawn on.
        QImage image(w, h, QImage::Format_RGB32);
        if (image.isNull())
            throw Exception(QStringLiteral("A page of %1 x %2 dots is too large to draw").arg(w).arg(h));
        image.fill(Qt::white);
        SetImageDpi(image, ctx.PrinterPixelsPerInchX, ctx.PrinterPixelsPerInchY);
        {
            Canvas canvas(&image);
            drawAll(canvas);
        }
        if (!image.save(o.output, "PNG"))
            throw Exception(QStringLiteral("Cannot write \"%1\"").arg(o.output));
    }
    QTextStream(stdout) << "page " << w << " x " << h << " at " << ctx.PrinterPixelsPerInchX << " x "
                        << ctx.PrinterPixelsPerInchY << " dpi, label " << ctx.ClientWidth << " x "
                        << ctx.ClientHeight << ", " << label.Elements().size() << " elements\n";
    // Exit code 2 as soon as any element failed, even though the output file has been written.
    return failures ? 2 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the tool runs without a display; a value already set
    // is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(parse(app.arguments()));
    } catch (const UsageError& e) {
        QTextStream(stderr) << "label-render: " << e.message << "\n"
                            << "usage: label-render [--patient FILE] [--appointments FILE] [--prog-dir DIR]\n"
                               "                    [--page WxH --dpi N[xM]] [--preview] [--var NAME=VALUE]...\n"
                               "                    LABEL OUTPUT.png|OUTPUT.pdf\n";
        return 1;
    } catch (const Exception& e) {
        QTextStream(stderr) << "label-render: " << e.className() << ": " << e.message() << '\n';
        return 2;
    }
}
