#pragma once
// The built-in "PDF" printer: every document printed on it (BeginDoc to
// EndDoc) becomes one PDF file in a folder, its pages the printer's pages at
// the paper size of its settings, each repeated for the number of copies.
// Files are named by the time the document was finished, a sequence number
// and the document's title made safe as a file name, so a folder listing in
// name order is the order of printing:
//   "20240131-142501-000001 Repeat prescription.pdf"
// A file appears only once it is complete; an aborted document leaves none.

#include "platform/printing/printer_device.h"

#include <QDateTime>
#include <QString>

inline QString PdfPrinterName() { return QStringLiteral("PDF"); }

// The environment variable STAVORA_PDF_FOLDER when set, else "Stavora PDF" in
// the user's home folder.
QString DefaultPdfFolder();

// The title as a safe part of a file name: letters, digits, blanks and
// "-_.,()" kept, anything else (path separators included) replaced by "_",
// no leading dots or blanks, at most 60 characters.
QString SanitiseJobTitle(const QString& title);

// "yyyyMMdd-HHmmss-NNNNNN Title.pdf" (without the title part when it is empty).
QString PdfJobFileName(const QDateTime& when, int sequence, const QString& title);

class PdfPrinterDevice : public PrinterDevice {
public:
    explicit PdfPrinterDevice(QString folder = DefaultPdfFolder(), QString name = PdfPrinterName());

    QString Folder() const { return folder_; }
    void SetFolder(const QString& folder) { folder_ = folder; }

    QString DeviceName() const override { return name_; }
    QString DriverName() const override { return QStringLiteral("Stavora PDF"); }
    QString PortName() const override { return QStringLiteral("PDF:"); }
    // A4 portrait at 600 dots per inch: labels are designed for 600-dpi printers.
    PrinterSettings DefaultSettings() const override;
    // No margins: the printable area is the whole sheet.
    PageMetrics Metrics(const PrinterSettings& settings) const override;
    std::unique_ptr<PrintJob> StartJob(const PrinterSettings& settings, const QString& title) override;

private:
    QString folder_;
    QString name_;
};
