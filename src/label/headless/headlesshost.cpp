/*
 * Gives a label window a host without a main window. Both constructors first register the element
 * classes from the class folder, which is the program folder when none is set, optionally after
 * writing blank barcode pictures there. One constructor works on the caller's printer set-up; the
 * other builds PDF printer devices and a set-up of its own over them.
 */
#include "label/headless/headlesshost.h"

#include "label/document/labelclasses.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QDir>
#include <QImage>

namespace {

void registerClasses(const HeadlessHostOptions& options, ComponentClassRegistry& classes)
{
    const QDir classDir(options.classDir.isEmpty() ? options.progDir : options.classDir);
    if (options.placeholderPictures) {
        // The barcode elements draw these at design time; any picture will do.
        QImage face(16, 8, QImage::Format_RGB32);
        face.fill(Qt::white);
        for (const char* name : {"Barcode.bmp", "pdf417.bmp"})
            face.save(classDir.filePath(QLatin1String(name)), "BMP");
    }
    // The classes get the folder with a single separator at its end.
    RegisterLabelClasses(classes, classDir.path() + QLatin1Char('/'));
}

} // namespace

HeadlessLabelHost::HeadlessLabelHost(HeadlessHostOptions options, PrinterSetup& setup)
    : options_(std::move(options)), setup_(&setup)
{
    registerClasses(options_, classes_);
}

HeadlessLabelHost::HeadlessLabelHost(HeadlessHostOptions options, const QString& pdfFolder,
                                     const QStringList& printerNames)
    : options_(std::move(options))
{
    registerClasses(options_, classes_);
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    // With no names, one device keeps its usual name; with names {"A","B"}, two devices are made
    // and index 0 ("A") is chosen.
    if (printerNames.isEmpty())
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder));
    for (const QString& name : printerNames)
        devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder, name));
    printer_ = std::make_unique<Printer>(std::move(devices), 0);
    ownSetup_ = std::make_unique<PrinterSetup>(*printer_);
    // Both constructors leave setup_ set, so PrinterSetupComponent never returns null.
    setup_ = ownSetup_.get();
}

HeadlessLabelHost::~HeadlessLabelHost() = default;

void HeadlessLabelHost::EventLog(const QString& line)
{
    // An empty sink drops the line rather than calling an empty std::function.
    if (options_.log)
        options_.log(line);
}
