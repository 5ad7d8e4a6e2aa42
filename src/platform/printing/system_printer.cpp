#include "platform/printing/system_printer.h"

#include "platform/printing/recorded_job.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <dlfcn.h>
#include <vector>

namespace {

void configure(QPrinter& printer, const PrinterSettings& s)
{
    printer.setFullPage(false); // the origin is the printable area's corner, as on a Windows printer
    printer.setPageSize(s.pageSize);
    printer.setPageOrientation(s.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Qt keeps margins of its own (10 points) wherever the device's are
    // smaller; the printable area is the device's, as the driver reports it
    // on Windows. A label printer without margins prints from its corner.
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    // A queue has one resolution; the horizontal one stands for both.
    printer.setResolution(s.resolutionX);
    printer.setCopyCount(s.copies);
    printer.setCollateCopies(s.collate);
    printer.setColorMode(s.colorMode == PrinterColorMode::Color ? QPrinter::Color : QPrinter::GrayScale);
    switch (s.duplex) {
    case PrinterDuplex::Simplex: printer.setDuplex(QPrinter::DuplexNone); break;
    case PrinterDuplex::LongEdge: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case PrinterDuplex::ShortEdge: printer.setDuplex(QPrinter::DuplexShortSide); break;
    }
    printer.setPaperSource(QPrinter::PaperSource(s.paperSource));
}

// Qt hands the finished document to CUPS and drops CUPS's answer. The answer
// stays in the CUPS library (per thread), which Qt's print plugin has loaded;
// we ask it there. Empty when the document was taken or CUPS is not in use.
QString cupsRefusal()
{
    void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!cups)
        return {};
    using LastError = int (*)();
    using LastErrorString = const char* (*)();
    auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
    auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
    QString refusal;
    // IPP status codes from 0x0400 on are errors (client, server, CUPS's own).
    constexpr int FirstIppError = 0x0400;
    if (lastError && lastError() >= FirstIppError) {
        const char* text = lastErrorString ? lastErrorString() : nullptr;
        refusal = text && *text ? QString::fromLocal8Bit(text)
                                : QStringLiteral("IPP status 0x%1").arg(lastError(), 4, 16, QLatin1Char('0'));
    }
    dlclose(cups);
    return refusal;
}

// The pages are recorded and go to the queue only when the document is
// finished: Qt's CUPS printing sends whatever was painted once painting ends
// and cannot abort, and an aborted document must never print.
class SystemPrintJob : public RecordedPrintJob {
public:
    SystemPrintJob(const QPrinterInfo& info, const PrinterSettings& settings, const PageMetrics& metrics,
                   const QString& title)
        : RecordedPrintJob(metrics), info_(info), settings_(settings), title_(title)
    {
        // A queue removed since the list was read cannot start a document.
        if (QPrinterInfo::printerInfo(info_.printerName()).isNull())
            throw EPrinter(QStringLiteral("Cannot start printing on \"%1\"").arg(info_.printerName()));
    }

protected:
    void deliver() override
    {
        const QString name = info_.printerName();
        QPrinter printer(info_, QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::NativeFormat);
        configure(printer, settings_);
        printer.setDocName(title_);
        // The device stays at the printer's resolution: Qt puts the printable
        // area's corner on a whole device pixel, which must be the printer dot
        // the page metrics promised.
        QPainter painter;
        if (!painter.begin(&printer))
            throw EPrinter(QStringLiteral("Cannot start printing on \"%1\"").arg(name));
        // Copies and collation are the queue's: the document goes once.
        const bool pageStarted = playPages(painter, 1, false, [&] { return printer.newPage(); });
        painter.end(); // hands the document to the queue
        clearPages();
        if (!pageStarted)
            throw EPrinter(QStringLiteral("Cannot start a new page on \"%1\"").arg(name));
        if (printer.printerState() == QPrinter::Error)
            throw EPrinter(QStringLiteral("Printing on \"%1\" failed").arg(name));
        const QString refusal = cupsRefusal();
        if (!refusal.isEmpty())
            throw EPrinter(QStringLiteral("Printing on \"%1\" failed: %2").arg(name, refusal));
    }

private:
    QPrinterInfo info_;
    PrinterSettings settings_;
    QString title_;
};

} // namespace

SystemPrinterDevice::SystemPrinterDevice(const QPrinterInfo& info) : info_(info) {}

QString SystemPrinterDevice::DriverName() const
{
    const QString model = info_.makeAndModel();
    return model.isEmpty() ? QStringLiteral("CUPS") : model;
}

QString SystemPrinterDevice::PortName() const
{
    const QString location = info_.location();
    return location.isEmpty() ? QStringLiteral("CUPS") : location;
}

PrinterSettings SystemPrinterDevice::DefaultSettings() const
{
    QPrinter printer(info_, QPrinter::HighResolution);
    PrinterSettings s;
    const QPageLayout layout = printer.pageLayout();
    // A new QPrinter starts on the locale's paper whatever the queue says;
    // a label printer starts on its own label.
    const QPageSize queueDefault = info_.defaultPageSize();
    if (queueDefault.isValid())
        s.pageSize = queueDefault;
    else if (layout.pageSize().isValid())
        s.pageSize = layout.pageSize();
    s.orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    s.resolutionX = s.resolutionY = printer.resolution();
    s.copies = printer.copyCount();
    s.collate = printer.collateCopies();
    s.colorMode = printer.colorMode() == QPrinter::Color ? PrinterColorMode::Color : PrinterColorMode::Monochrome;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: s.duplex = PrinterDuplex::LongEdge; break;
    case QPrinter::DuplexShortSide: s.duplex = PrinterDuplex::ShortEdge; break;
    default: s.duplex = PrinterDuplex::Simplex; break;
    }
    s.paperSource = int(printer.paperSource());
    // A queue that reports something odd starts from our own defaults.
    return CheckPrinterSettings(s).isEmpty() ? s : PrinterSettings{};
}

PageMetrics SystemPrinterDevice::Metrics(const PrinterSettings& settings) const
{
    QPrinter printer(info_, QPrinter::HighResolution);
    configure(printer, settings);
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    PageMetrics m;
    m.pageWidth = page.width();
    m.pageHeight = page.height();
    m.physicalWidth = paper.width();
    m.physicalHeight = paper.height();
    m.offsetX = page.x();
    m.offsetY = page.y();
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    return m;
}

std::unique_ptr<PrintJob> SystemPrinterDevice::StartJob(const PrinterSettings& settings, const QString& title)
{
    return std::make_unique<SystemPrintJob>(info_, settings, Metrics(settings), title);
}

std::vector<std::unique_ptr<PrinterDevice>> InstalledSystemPrinters(int* defaultIndex)
{
    std::vector<std::unique_ptr<PrinterDevice>> list;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    if (defaultIndex)
        *defaultIndex = -1;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        if (defaultIndex && info.printerName() == defaultName)
            *defaultIndex = int(list.size());
        list.push_back(std::make_unique<SystemPrinterDevice>(info));
    }
    return list;
}
