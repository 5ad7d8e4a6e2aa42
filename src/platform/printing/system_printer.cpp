#include "platform/printing/system_printer.h"

#include "platform/canvas.h"

#include <QPageLayout>
#include <QPrinter>

namespace {

void configure(QPrinter& printer, const PrinterSettings& s)
{
    printer.setFullPage(false); // the origin is the printable area's corner, as on a Windows printer
    printer.setPageSize(s.pageSize);
    printer.setPageOrientation(s.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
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

class SystemPrintJob : public PrintJob {
public:
    SystemPrintJob(const QPrinterInfo& info, const PrinterSettings& settings, const QString& title)
        : printer_(info, QPrinter::HighResolution)
    {
        printer_.setOutputFormat(QPrinter::NativeFormat);
        configure(printer_, settings);
        printer_.setDocName(title);
        canvas_ = std::make_unique<Canvas>(&printer_);
        // The queue learns of the document now, not at the first drawing.
        painter(QStringLiteral("Cannot start printing on \"%1\"").arg(info.printerName()));
    }

    Canvas& canvas() override { return *canvas_; }

    void NewPage() override
    {
        painter(QStringLiteral("Printer is not currently printing"));
        if (!printer_.newPage())
            throw EPrinter(QStringLiteral("Cannot start a new page on \"%1\"").arg(printer_.printerName()));
    }

    void Finish() override
    {
        painter(QStringLiteral("Printer is not currently printing"));
        canvas_->Release(); // ends the painter, which sends the document
        if (printer_.printerState() == QPrinter::Error)
            throw EPrinter(QStringLiteral("Printing on \"%1\" failed").arg(printer_.printerName()));
    }

    void Abort() noexcept override
    {
        try {
            if (canvas_->Painter())
                printer_.abort();
        } catch (...) {
        }
        canvas_->Release();
    }

private:
    QPainter* painter(const QString& failure)
    {
        QPainter* p = nullptr;
        try {
            p = canvas_->Painter();
        } catch (const Exception&) {
        }
        if (!p)
            throw EPrinter(failure);
        return p;
    }

    QPrinter printer_;
    std::unique_ptr<Canvas> canvas_;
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
    if (layout.pageSize().isValid())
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
    return std::make_unique<SystemPrintJob>(info_, settings, title);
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
