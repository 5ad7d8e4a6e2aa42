// PDF417 encoding against libzint on the same texts (patient blocks of about
// 200 and 1,000 characters), and one rendering at printer resolution. After
// the run each of our times is given as a ratio to libzint's (below 1: ours
// is faster).
//
// Two set-ups: "Fit", the control by itself with automatic size and level,
// as large as its symbol on screen; "Label", the label element's settings
// (8 columns, level 2, module width 1, rows sharing a height of 50) with
// libzint given the same columns and level.
//
//   Ours/S/Code/N           a Code assignment: encoding plus the on-screen layout
//   Ours/S/Encode/N         the encoding part alone (codewords, level, size,
//                           error correction), without the layout
//   Ours/S/CodeRender600/N  a Code assignment plus one RenderAtResolution at 600 dpi:
//                           the 1-bit picture of the symbol a preview keeps
//   Zint/S/Encode/N         libzint's PDF417 encode
//   Ours/S/CodeDraw600/N    a Code assignment plus DrawOnCanvasAtResolution at
//                           600 dpi onto a page picture: the print path, with
//                           its fresh picture and its copy onto the page
//   Ours/S/CodeDrawPrint600/N a Code assignment plus DrawOnCanvasAtResolution at
//                           600 dpi onto a page of the built-in PDF printer:
//                           what a print does before the file is written
//   Zint/S/EncodeBuffer600/N  libzint's encode plus its raster with our module
//                             width at 600 dpi, for the rendering

#include "bench_report.h"

#include "barcode/pdf417barcode.h"
#include "platform/canvas.h"
#include "platform/printing/pdf_printer.h"

#include <QTemporaryDir>

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QString PatientBlock(int length, const QString& name)
{
    const QString one = QStringLiteral("Mrs %1 Elizabeth O'NEIL-SMITH\r\n"
                                       "Flat 3, 12 Acacia Avenue\r\n"
                                       "Little Wittering, Oxon. OX14 3QT\r\n"
                                       "NHS No: 943 476 5919  DOB: 01/02/1934\r\n"
                                       "Tel: (01865) 123456; Dr A. Patel & Partners #21\r\n")
                            .arg(name);
    QString s;
    while (s.size() < length)
        s += one;
    return s.left(length);
}

struct Content {
    std::string name;
    // Two texts of one form, set in turn so that every assignment encodes.
    QString a;
    QString b;
};

const std::vector<Content>& Contents()
{
    static const std::vector<Content> contents = {
        {"Patient200", PatientBlock(200, QStringLiteral("Jane")), PatientBlock(200, QStringLiteral("Joan"))},
        {"Patient1000", PatientBlock(1000, QStringLiteral("Jane")), PatientBlock(1000, QStringLiteral("Joan"))},
    };
    return contents;
}

struct Setup {
    std::string name;
    std::function<void(TStPDF417Barcode&)> apply;
    int zintColumns; // 0: automatic
    int zintLevel;   // -1: automatic
    float zintScale; // half the module width in pixels at 600 dpi
};

const std::vector<Setup>& Setups()
{
    static const std::vector<Setup> setups = {
        {"Fit", [](TStPDF417Barcode&) {}, 0, -1, 6.0f},
        {"Label",
         [](TStPDF417Barcode& bc) {
             bc.SetAlignment(TStCustom2DBarcode::taLeftJustify);
             bc.SetRelativeBarHeight(true);
             bc.SetBarWidth(1);
             bc.SetNumColumns(8);
             bc.SetECCLevel(TStPDF417Barcode::ecLevel2);
         },
         8, 2, 3.0f},
    };
    return setups;
}

void Prepare(TStPDF417Barcode& bc, const Setup& setup, const QString& code)
{
    setup.apply(bc);
    bc.SetCode(code);
    if (setup.name == "Fit") // as large as its whole symbol on screen
        bc.SetBounds(0, 0, bc.SymbolPixelWidth(0) + 2 * bc.QuietZone(), bc.SymbolPixelHeight(0) + 2 * bc.QuietZone());
    else
        bc.SetBounds(0, 0, bc.SymbolPixelWidth(0) + 2 * bc.QuietZone(), 50);
}

void OursCode(benchmark::State& state, const Setup& setup, const Content& c)
{
    TStPDF417Barcode bc;
    Prepare(bc, setup, c.a);
    bool flip = false;
    for (auto _ : state) {
        bc.SetCode(flip ? c.a : c.b);
        flip = !flip;
        benchmark::DoNotOptimize(bc.NumCodewords());
    }
}

void OursEncode(benchmark::State& state, const Setup& setup, const Content& c)
{
    // What the control's encoding does, step for step, through the public
    // pieces it is made of.
    TStPDF417Barcode settings;
    Prepare(settings, setup, c.a);
    const int eccLevel = settings.ECCLevel() == TStPDF417Barcode::ecAuto ? -1 : settings.ECCLevel() - 1;
    bool flip = false;
    for (auto _ : state) {
        TStPDF417Encoder encoder;
        encoder.EncodeCodewords(flip ? c.a : c.b);
        flip = !flip;
        const int count = encoder.NumCodewords();
        const int k = pdf417::ECCCodewordCount(pdf417::EffectiveECCLevel(eccLevel, count));
        const pdf417::SymbolSize size = pdf417::ComputeSize(settings.NumColumns(), settings.NumRows(), count, k);
        const int n = size.Columns * size.Rows - k;
        auto& cw = encoder.Codewords();
        cw[0] = n;
        pdf417::ComputeECC(cw.data(), n, k, cw.data() + n);
        benchmark::DoNotOptimize(cw.data());
    }
}

void OursCodeRender600(benchmark::State& state, const Setup& setup, const Content& c)
{
    TStPDF417Barcode bc;
    Prepare(bc, setup, c.a);
    bool flip = false;
    QRect symbol;
    for (auto _ : state) {
        bc.SetCode(flip ? c.a : c.b);
        flip = !flip;
        const QImage picture = bc.RenderAtResolution(600, 600, symbol);
        benchmark::DoNotOptimize(picture.constBits());
    }
    const int w = symbol.width();
    const int h = symbol.height();
    state.counters["pixels"] = double(w) * h;
}

void OursCodeDraw600(benchmark::State& state, const Setup& setup, const Content& c)
{
    TStPDF417Barcode bc;
    Prepare(bc, setup, c.a);
    // A 600-dpi page picture the symbol fits on, drawn on as a print pass does.
    QImage page(int(bc.Width() * 6.25) + 100, int(bc.Height() * 6.25) + 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    SetImageDpi(page, 600, 600);
    Canvas canvas(&page);
    bool flip = false;
    for (auto _ : state) {
        bc.SetCode(flip ? c.a : c.b);
        flip = !flip;
        bc.DrawOnCanvasAtResolution(canvas, QPoint(50, 50), 600, 600);
    }
}

void OursCodeDrawPrint600(benchmark::State& state, const Setup& setup, const Content& c)
{
    TStPDF417Barcode bc;
    Prepare(bc, setup, c.a);
    QTemporaryDir folder;
    PdfPrinterDevice device(folder.path());
    PrinterSettings settings;
    settings.resolutionX = settings.resolutionY = 600;
    std::unique_ptr<PrintJob> job;
    bool flip = false;
    int drawn = 0;
    for (auto _ : state) {
        // A fresh document now and then, untimed: a page keeps what is drawn on it.
        if (drawn++ % 64 == 0) {
            state.PauseTiming();
            if (job)
                job->Abort();
            job = device.StartJob(settings, QStringLiteral("bench"));
            state.ResumeTiming();
        }
        bc.SetCode(flip ? c.a : c.b);
        flip = !flip;
        bc.DrawOnCanvasAtResolution(job->canvas(), QPoint(50, 50), 600, 600);
    }
    if (job)
        job->Abort();
}

void ZintRun(benchmark::State& state, const Setup& setup, const Content& c, bool buffer)
{
    const QByteArray a = c.a.toLatin1();
    const QByteArray b = c.b.toLatin1();
    zint_symbol* symbol = ZBarcode_Create();
    bool flip = false;
    int pixels = 0;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = BARCODE_PDF417;
        symbol->option_1 = setup.zintLevel;
        symbol->option_2 = setup.zintColumns;
        symbol->scale = setup.zintScale;
        const QByteArray& text = flip ? a : b;
        flip = !flip;
        const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
        const int rc = buffer ? ZBarcode_Encode_and_Buffer(symbol, data, int(text.size()), 0)
                              : ZBarcode_Encode(symbol, data, int(text.size()));
        if (rc >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->width);
        pixels = symbol->bitmap_width * symbol->bitmap_height;
    }
    if (buffer)
        state.counters["pixels"] = pixels;
    ZBarcode_Delete(symbol);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Setup& s : Setups()) {
        for (const Content& c : Contents()) {
            const std::string tail = s.name + "/";
            benchmark::RegisterBenchmark(("Ours/" + tail + "Code/" + c.name).c_str(), OursCode, s, c);
            benchmark::RegisterBenchmark(("Ours/" + tail + "Encode/" + c.name).c_str(), OursEncode, s, c);
            benchmark::RegisterBenchmark(("Zint/" + tail + "Encode/" + c.name).c_str(), ZintRun, s, c, false);
            benchmark::RegisterBenchmark(("Ours/" + tail + "CodeRender600/" + c.name).c_str(), OursCodeRender600, s, c);
            benchmark::RegisterBenchmark(("Zint/" + tail + "EncodeBuffer600/" + c.name).c_str(), ZintRun, s, c, true);
            benchmark::RegisterBenchmark(("Ours/" + tail + "CodeDraw600/" + c.name).c_str(), OursCodeDraw600, s, c);
            benchmark::RegisterBenchmark(("Ours/" + tail + "CodeDrawPrint600/" + c.name).c_str(), OursCodeDrawPrint600,
                                         s, c);
        }
    }
    // "--check_ratio=BOUND": the `Code` assignment and the encoding alone
    // against libzint's encoding, and the picture of the symbol at 600 dpi
    // against libzint's encoding and raster.
    const RatioBound bound(argc, argv);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter([&reporter, &bound](const BenchFigures& f, std::ostream& out) {
        const std::pair<const char*, const char*> pairs[] = {
            {"Code", "Encode"},
            {"Encode", "Encode"},
            {"CodeRender600", "Encode"},
            {"CodeRender600", "EncodeBuffer600"},
            {"CodeDraw600", "EncodeBuffer600"},
            {"CodeDrawPrint600", "EncodeBuffer600"},
        };
        for (const Setup& setup : Setups())
            for (const Content& c : Contents())
                for (const auto& [ours, zint] : pairs) {
                    const std::string name = "Ours/" + setup.name + "/" + ours + "/" + c.name;
                    const std::optional<double> ratio
                        = PrintRatio(f, out, name, "Zint/" + setup.name + "/" + zint + "/" + c.name);
                    const std::string o(ours);
                    const std::string z(zint);
                    if ((z == "Encode" && o != "CodeRender600") || (o == "CodeRender600" && z == "EncodeBuffer600"))
                        bound.check(reporter, out, name, ratio);
                }
    }, bound.active());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
