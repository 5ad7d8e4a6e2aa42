// Linear barcode encoding against libzint on the same contents, and drawing
// at printer resolution. After the run, the time of each of our encodings is
// given as a ratio to libzint's (below 1: ours is faster).

#include "barcode/stbarcode.h"
#include "platform/canvas.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <map>

namespace {

struct Content {
    const char* name;
    TStBarCode::TStBarCodeType type;
    TStBarCode::TStCode128CodeSubset subset;
    int zintSymbology;
    const char* a; // two contents of one form, set in turn so every
    const char* b; // assignment really encodes
};

const Content contents[] = {
    {"NhsNumberCode128C", TStBarCode::bcCode128, TStBarCode::csCodeC, BARCODE_CODE128, "9434765919", "9434765870"},
    {"Code128BText30", TStBarCode::bcCode128, TStBarCode::csCodeB, BARCODE_CODE128B,
     "Ward 7 Specimen 42 / Jones Kay", "Ward 8 Specimen 43 / Smith Ann"},
    {"Ean13", TStBarCode::bcEAN_13, TStBarCode::csCodeA, BARCODE_EANX, "590123412345", "400638133393"},
};

void OursEncode(benchmark::State& state, const Content& c)
{
    TStBarCode bc;
    bc.SetBarCodeType(c.type);
    bc.SetCode128Subset(c.subset);
    const QString a = QString::fromLatin1(c.a);
    const QString b = QString::fromLatin1(c.b);
    bool flip = false;
    for (auto _ : state) {
        bc.SetCode(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(bc.BarInfo().Count());
    }
}

void ZintEncode(benchmark::State& state, const Content& c)
{
    zint_symbol* symbol = ZBarcode_Create();
    bool flip = false;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = c.zintSymbology;
        const char* text = flip ? c.a : c.b;
        flip = !flip;
        const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(symbol->width);
    }
    ZBarcode_Delete(symbol);
}

void DrawAt600Dpi(benchmark::State& state)
{
    // A 4 by 2 inch label at 600 dpi.
    QImage image(2400, 1200, QImage::Format_RGB32);
    SetImageDpi(image, 600, 600);
    TStBarCode bc;
    bc.SetBarCodeType(TStBarCode::bcCode128);
    bc.SetCode128Subset(TStBarCode::csCodeC);
    bc.SetCode("9434765919");
    Canvas canvas(&image);
    for (auto _ : state)
        bc.DrawOnCanvas(canvas, Rect(100, 100, 2300, 700));
}

// Collects the times of the runs and prints ours over libzint's at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Content& c : contents) {
            const auto ours = times_.find(std::string("Ours/") + c.name);
            const auto zint = times_.find(std::string("Zint/") + c.name);
            if (ours != times_.end() && zint != times_.end() && zint->second > 0)
                GetOutputStream() << "ratio ours/zint " << c.name << ": " << ours->second / zint->second << '\n';
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Content& c : contents) {
        benchmark::RegisterBenchmark((std::string("Ours/") + c.name).c_str(), OursEncode, c);
        benchmark::RegisterBenchmark((std::string("Zint/") + c.name).c_str(), ZintEncode, c);
    }
    benchmark::RegisterBenchmark("Ours/DrawOnCanvas600dpi", DrawAt600Dpi);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
