#include "label/ui/printersetupdialog.h"

#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool QtPrinterSetupDialog::Execute(Printer& printer)
{
    if (!printer.HasPrinters())
        return false;
    QPrinter qt(QPrinter::HighResolution);
    const PrinterSettings current = printer.Settings();
    const bool pdf = QPrinterInfo::printerInfo(printer.DeviceName()).isNull();
    if (pdf)
        qt.setOutputFormat(QPrinter::PdfFormat);
    else
        qt.setPrinterName(printer.DeviceName());
    qt.setPageSize(current.pageSize);
    qt.setPageOrientation(current.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    qt.setCopyCount(current.copies);
    qt.setCollateCopies(current.collate);
    qt.setColorMode(current.colorMode == PrinterColorMode::Color ? QPrinter::Color : QPrinter::GrayScale);

    QPrintDialog dialog(&qt, parent_);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    // It chooses a printer here; nothing is printed.
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    // Unless its page settings were opened the dialog hands back a default
    // paper, not the label's: the stored page then stays.
    bool paperPicked = false;
    if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
        QObject::connect(properties, &QPushButton::clicked, &dialog, [&paperPicked] { paperPicked = true; });
    if (dialog.exec() != QDialog::Accepted)
        return false;

    int index = qt.outputFormat() == QPrinter::PdfFormat ? printer.IndexOf(PdfPrinterName()) : printer.IndexOf(qt.printerName());
    if (index < 0)
        index = printer.PrinterIndex();
    const bool samePrinter = index == printer.PrinterIndex();
    PrinterSettings chosen = samePrinter ? current : printer.Device(index).DefaultSettings();
    if (paperPicked || !samePrinter) {
        chosen.pageSize = qt.pageLayout().pageSize();
        chosen.orientation = qt.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    }
    chosen.copies = qMax(1, qt.copyCount());
    chosen.collate = qt.collateCopies();
    chosen.colorMode = qt.colorMode() == QPrinter::Color ? PrinterColorMode::Color : PrinterColorMode::Monochrome;
    switch (qt.duplex()) {
    case QPrinter::DuplexLongSide: chosen.duplex = PrinterDuplex::LongEdge; break;
    case QPrinter::DuplexShortSide: chosen.duplex = PrinterDuplex::ShortEdge; break;
    default: chosen.duplex = PrinterDuplex::Simplex; break;
    }
    printer.SetPrinter(index, chosen);
    return true;
}
