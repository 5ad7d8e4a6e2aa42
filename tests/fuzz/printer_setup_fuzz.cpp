// Printer set-up files: any file loads (giving its settings) or is refused,
// and a set-up saved from what loaded loads back to the same settings.
#include "fuzz_support.h"

#include "platform/exception.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 128 * 1024)
        return 0;
    // Both files have fixed names in the scratch folder, so each input overwrites the previous
    // one.
    const QString in = fuzz::scratch().filePath(QStringLiteral("printersetup1.cfg"));
    const QString out = fuzz::scratch().filePath(QStringLiteral("printersetup2.cfg"));
    {
        QFile f(in);
        // An input whose file cannot be written is skipped rather than failed.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(fuzz::bytes(data, size));
    }
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(fuzz::scratch().path(), QStringLiteral("Office")));
    devices.push_back(std::make_unique<PdfPrinterDevice>(fuzz::scratch().path(), QStringLiteral("Label Writer")));
    // Two PDF printers, "Office" and "Label Writer", with index 0 chosen first.
    Printer printer(std::move(devices), 0);
    try {
        // A false return or one of our exceptions means the file was refused; only what loads goes
        // on.
        if (!LoadPrinterSetup(printer, in))
            return 0;
    } catch (const Exception&) {
        return 0;
    }
    const int index = printer.PrinterIndex();
    const PrinterSettings loaded = printer.Settings();
    fuzz::check(SavePrinterSetup(printer, out), "what loaded saves");
    // Switching to the other printer makes the reload set the index from the saved file: loaded 1,
    // set 0, and the reload must give 1 again.
    printer.SetPrinterIndex(index == 0 ? 1 : 0);
    try {
        fuzz::check(LoadPrinterSetup(printer, out), "a saved set-up loads");
    } catch (const Exception& e) {
        // An exception while reloading a file the program saved is a failure, reported with its
        // message.
        fuzz::fail("a saved set-up loads", e.message());
    }
    fuzz::check(printer.PrinterIndex() == index, "the same printer");
    fuzz::check(printer.Settings() == loaded, "the same settings");
    return 0;
}
