// Linear barcode encoding against libzint on the same contents, one of each
// symbology, and drawing at printer resolution. After the run, the time of
// each of our encodings is given as a ratio to libzint's (below 1: ours is
// faster; the goal is 0.5 or less).

#include "bench_report.h"

#include "barcode/stbarcode.h"
#include "platform/canvas.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <exception>

namespace {

// One symbology's case: name becomes the suffix of both the "Ours/" and "Zint/" benchmark names,
// and the ratio step pairs the two by that suffix; type and subset set up TStBarCode,
// zintSymbology picks libzint's encoder, and rows other than Code 128 pass csCodeA.
struct Content {
    const char* name;
    TStBarCode::TStBarCodeType type;
    TStBarCode::TStCode128CodeSubset subset;
    int zintSymbology;
    const char* a; // two contents of one form, set in turn so every
    const char* b; // assignment really encodes
};

// Each row is registered twice in main and checked once in the reporter, so adding a row adds a
// benchmark pair and a ratio.
const Content contents[] = {
    {"NhsNumberCode128C", TStBarCode::bcCode128, TStBarCode::csCodeC, BARCODE_CODE128, "9434765919", "9434765870"},
    {"Code128BText30", TStBarCode::bcCode128, TStBarCode::csCodeB, BARCODE_CODE128B,
     "Ward 7 Specimen 42 / Jones Kay", "Ward 8 Specimen 43 / Smith Ann"},
    {"Ean13", TStBarCode::bcEAN_13, TStBarCode::csCodeA, BARCODE_EANX, "590123412345", "400638133393"},
    {"Ean8", TStBarCode::bcEAN_8, TStBarCode::csCodeA, BARCODE_EANX, "9638507", "5512345"},
    {"UpcA", TStBarCode::bcUPC_A, TStBarCode::csCodeA, BARCODE_UPCA, "03600029145", "04210000526"},
    {"UpcE", TStBarCode::bcUPC_E, TStBarCode::csCodeA, BARCODE_UPCE, "123456", "654321"},
    {"Interleaved2of5", TStBarCode::bcInterleaved2of5, TStBarCode::csCodeA, BARCODE_C25INTER, "9434765919",
     "9434765870"},
    {"Codabar", TStBarCode::bcCodabar, TStBarCode::csCodeA, BARCODE_CODABAR, "A40156B", "A94347B"},
    {"Code11", TStBarCode::bcCode11, TStBarCode::csCodeA, BARCODE_CODE11, "0123-4567", "9434-7659"},
    {"Code39", TStBarCode::bcCode39, TStBarCode::csCodeA, BARCODE_CODE39, "WARD 7 BED 12", "WARD 8 BED 14"},
    {"Code93", TStBarCode::bcCode93, TStBarCode::csCodeA, BARCODE_CODE93, "Ward 7 Bed 12", "Ward 8 Bed 14"},
};

// Encoder type and subset are set once outside the loop, so only SetCode and reading the bars are
// timed; passing BarInfo().Count() to DoNotOptimize keeps the encoding's result in use.
void OursEncode(benchmark::State& state, const Content& c)
{
    TStBarCode bc;
    bc.SetBarCodeType(c.type);
    bc.SetCode128Subset(c.subset);
    const QString a = QString::fromLatin1(c.a);
    const QString b = QString::fromLatin1(c.b);
    bool flip = false;
    // An exception from SetCode or BarInfo ends this benchmark and marks it skipped with the
    // message, and the other benchmarks still run.
    try {
        for (auto _ : state) {
            bc.SetCode(flip ? a : b);
            flip = !flip;
            benchmark::DoNotOptimize(bc.BarInfo().Count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void ZintEncode(benchmark::State& state, const Content& c)
{
    // One symbol serves every iteration; ZBarcode_Clear drops the previous encoding, and the
    // symbology is assigned again after each clear.
    zint_symbol* symbol = ZBarcode_Create();
    bool flip = false;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = c.zintSymbology;
        const char* text = flip ? c.a : c.b;
        flip = !flip;
        // The contents are NUL-terminated ASCII, so strlen gives the byte length libzint takes.
        const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        // Codes below ZINT_ERROR are warnings and count as encoded; only errors stop the run, with
        // libzint's own message.
        if (rc >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            // break rather than return, so ZBarcode_Delete below still frees the symbol.
            break;
        }
        benchmark::DoNotOptimize(symbol->width);
    }
    ZBarcode_Delete(symbol);
}

// Encoding happens once before the loop, so only DrawOnCanvas is timed, drawing the same bars into
// the same image each iteration.
void DrawAt600Dpi(benchmark::State& state)
{
    // A 4 by 2 inch label at 600 dpi.
    QImage image(2400, 1200, QImage::Format_RGB32);
    // The image carries 600 dpi, so the drawing works at printer resolution rather than screen
    // resolution.
    SetImageDpi(image, 600, 600);
    TStBarCode bc;
    bc.SetBarCodeType(TStBarCode::bcCode128);
    bc.SetCode128Subset(TStBarCode::csCodeC);
    bc.SetCode("9434765919");
    Canvas canvas(&image);
    for (auto _ : state)
        bc.DrawOnCanvas(canvas, Rect(100, 100, 2300, 700));
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the GUI application could not start; a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Content& c : contents) {
        benchmark::RegisterBenchmark((std::string("Ours/") + c.name).c_str(), OursEncode, c);
        benchmark::RegisterBenchmark((std::string("Zint/") + c.name).c_str(), ZintEncode, c);
    }
    benchmark::RegisterBenchmark("Ours/DrawOnCanvas600dpi", DrawAt600Dpi);
    // "--check_ratio=BOUND": each symbology's encoding against libzint's.
    const RatioBound bound(argc, argv);
    benchmark::Initialize(&argc, argv);
    // After the runs, for each content PrintRatio writes Ours against Zint to the output and
    // returns the ratio, and bound.check compares it with the bound and records a failure on the
    // reporter, which the lambda captures by reference for that.
    FigureReporter reporter([&reporter, &bound](const BenchFigures& f, std::ostream& out) {
        for (const Content& c : contents)
            bound.check(reporter, out, std::string("Ours/") + c.name,
                        PrintRatio(f, out, std::string("Ours/") + c.name, std::string("Zint/") + c.name));
    }, bound.active());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A failure recorded by the reporter gives exit code 1, so a script can tell an exceeded bound
    // from a passing run.
    return reporter.failed() ? 1 : 0;
}
