// A print with a large settings file: stavora-print (the program's print
// road, headless) prints the patient label (tests/fixtures/print/patient.lbl)
// from the demonstration bridge to the built-in PDF printer, once with an
// ordinary Stavora.ini and once with the same file grown to 10 MB (a section
// of 10 MB of keys after the program's own, as a hand-kept alias table or a
// tool's leftovers make it). Each iteration is one whole run of the program.
//
//   Print/Ini10KB      ordinary settings file
//   Print/Ini10MB      the same, 10 MB
//
// Counters: how often the print asked for a value of a settings file
// ("reads") and how often a file was read from disk and parsed ("parses").
//
// Goal: a settings file is parsed once per load and once per change, so a
// print parses each file once however many values it reads; and 10 MB of
// settings add no more than a second to a print (the parse, once).

#include "emulator/exchange/exchange_file.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString BinDir = QStringLiteral(STAVORA_BIN_DIR);

class PrintFolder {
public:
    explicit PrintFolder(qsizetype iniBytes)
    {
        for (const char* name : {"stavora-print", "Barcode.bmp", "pdf417.bmp"})
            QFile::copy(BinDir + QLatin1Char('/') + QLatin1String(name), dir_.filePath(QLatin1String(name)));
        QFile::setPermissions(dir_.filePath(QStringLiteral("stavora-print")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(pdf());
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdf()));
        Printer printer(std::move(devices), 0);
        PrinterSettings settings;
        settings.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        settings.resolutionX = settings.resolutionY = 300;
        printer.SetPrinter(0, settings);
        SavePrinterSetup(printer, PrinterSetupFileName(dir_.path() + QLatin1Char('/'), 1));

        ExchangePatient p;
        p.ID = 7;
        p.Title = QStringLiteral("Mrs");
        p.Surname = QStringLiteral("Smith");
        p.Forename = QStringLiteral("Jane");
        p.NHSNo = QStringLiteral("943 476 5919");
        p.DOB = QStringLiteral("01/02/1950");
        ExchangeFile::inFolder(dir_.path()).writeOpenPatient(p, QStringLiteral("clin01"), {});
        QProcess regsvr;
        regsvr.setProcessEnvironment(environment());
        regsvr.start(BinDir + QStringLiteral("/stavora-regsvr"), {BinDir + QStringLiteral("/libDemoBridge.so")});
        regsvr.waitForFinished(60000);

        QByteArray ini = "[Defaults]\r\nTPPAutoopen=0\r\nLabelDirectory=" + QFile::encodeName(dir_.path())
            + "\r\n[Users]\r\nsmith*=GP\r\n[Variables]\r\nSVAR1=Practice\r\n[History]\r\n";
        for (int i = 0; ini.size() < iniBytes; ++i)
            ini += "entry" + QByteArray::number(i) + "=a value of the kind a tool leaves behind, line " +
                QByteArray::number(i) + "\r\n";
        QFile f(dir_.filePath(QStringLiteral("Stavora.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        QFile::copy(QStringLiteral(STAVORA_FIXTURES_DIR "/print/patient.lbl"), label());
    }

    QString pdf() const { return dir_.filePath(QStringLiteral("pdf")); }
    QString label() const { return dir_.filePath(QStringLiteral("patient.lbl")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), dir_.filePath(QStringLiteral("registry.ini")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("STAVORA_PRINT_READ_COUNTS"), QStringLiteral("1"));
        return env;
    }

    // One print; false with the reason when it did not print.
    bool print(quint64& reads, quint64& parses, QString& why) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(dir_.path());
        p.start(dir_.filePath(QStringLiteral("stavora-print")), {QStringLiteral("--pdf-folder"), pdf(), label()});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            why = QString::fromLocal8Bit(p.readAllStandardError()).left(500);
            return false;
        }
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        const auto m = QRegularExpression(QStringLiteral("settings reads: (\\d+), parses: (\\d+)")).match(err);
        reads = m.captured(1).toULongLong();
        parses = m.captured(2).toULongLong();
        return m.hasMatch();
    }

private:
    QTemporaryDir dir_;
};

void Print(benchmark::State& state)
{
    const PrintFolder folder(state.range(0));
    quint64 reads = 0, parses = 0;
    for (auto _ : state) {
        QString why;
        if (!folder.print(reads, parses, why)) {
            state.SkipWithError(qPrintable(QStringLiteral("did not print: ") + why));
            return;
        }
    }
    state.counters["reads"] = double(reads);
    state.counters["parses"] = double(parses);
}

} // namespace

BENCHMARK(Print)->Name("Print/Ini10KB")->Arg(10 * 1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Print)->Name("Print/Ini10MB")->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
