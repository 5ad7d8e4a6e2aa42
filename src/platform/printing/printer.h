#pragma once
// The program's printer: the list of installed printers, the one currently
// selected with its settings, and the document being printed on it. The
// program owns one and hands it to whoever prints, measures pages or keeps
// printer set-ups.
//
// Installed printers are the desktop's print queues in their own order,
// followed by the built-in "PDF" printer (unless switched off). At start the
// desktop's default queue is current, else the first printer.
//
// Sizes are in printer dots: PageWidth/PageHeight are the printable area,
// whose top left is the canvas origin during a document.

#include "platform/printing/printer_device.h"
#include "platform/printing/printer_settings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Canvas;

struct PrinterOptions {
    bool systemPrinters = true; // the desktop's print queues
    bool pdfPrinter = true;     // the built-in "PDF" printer
    QString pdfFolder;          // where it writes; empty: DefaultPdfFolder()
};

class Printer {
public:
    explicit Printer(const PrinterOptions& options = {});
    // A printer list of one's own (tools and tests); `current` is selected,
    // -1 or out of range selects the first.
    explicit Printer(std::vector<std::unique_ptr<PrinterDevice>> devices, int current = 0);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // ---- installed printers ------------------------------------------------
    int Count() const { return int(devices_.size()); }
    bool HasPrinters() const { return !devices_.empty(); }
    // Device names in list order.
    QStringList Printers() const;
    const PrinterDevice& Device(int index) const;
    // Reads the desktop's queues again (only for a list built from options);
    // the current printer stays current when it is still installed.
    void Refresh();
    // Where the built-in PDF printer writes; no effect when it is switched off.
    void SetPdfFolder(const QString& folder);
    QString PdfFolder() const;

    // ---- the current printer -----------------------------------------------
    // -1 when no printer is installed.
    int PrinterIndex() const { return index_; }
    // Selects an installed printer with its default settings.
    void SetPrinterIndex(int index);
    // Selects an installed printer with the given settings.
    void SetPrinter(int index, const PrinterSettings& settings);
    // The first printer whose name equals `device` regardless of case; -1 if none.
    int IndexOf(const QString& device) const;

    QString DeviceName() const;
    QString DriverName() const;
    QString PortName() const;

    const PrinterSettings& Settings() const { return settings_; }
    // Raises EPrinter for settings out of range (see CheckPrinterSettings).
    void SetSettings(const PrinterSettings& settings);
    // The settings as the device-mode block of a printer set-up file.
    QByteArray DevMode() const;

    int Copies() const { return settings_.copies; }
    void SetCopies(int copies);
    TPrinterOrientation Orientation() const { return settings_.orientation; }
    void SetOrientation(TPrinterOrientation orientation);

    // 0 without a printer.
    int PageWidth() const { return metrics_.pageWidth; }
    int PageHeight() const { return metrics_.pageHeight; }
    int PhysicalWidth() const { return metrics_.physicalWidth; }
    int PhysicalHeight() const { return metrics_.physicalHeight; }
    const PageMetrics& Metrics() const { return metrics_; }
    // Dots per inch; without a printer, the 600 labels are designed for, so
    // that ratios of the two stay defined.
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    // ---- the document ------------------------------------------------------
    // The name the document goes by in the queue (and in a PDF file's name).
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Drops the document being printed.
    void Abort();
    bool Printing() const { return job_ != nullptr; }
    // True after Abort until the next BeginDoc.
    bool Aborted() const { return aborted_; }
    // 1 for the first page of the document, 0 when not printing.
    int PageNumber() const { return pageNumber_; }
    // The canvas of the document being printed; the same across its pages.
    Canvas& canvas();
    // The file the last finished document became (the PDF printer's), else empty.
    QString LastDocumentFile() const { return lastFile_; }

    // ---- documents printed as one ----------------------------------------------
    // Between BeginBatch and EndBatch (a label job), a document that ends is
    // held rather than delivered, and the next one begun on the same printer
    // with the same settings goes on in it from a new page: the job comes out
    // as one document per printer, its fonts stored once, each document's
    // pages and page size as they were. A document on another printer or
    // with other settings delivers what is held first (raising as EndDoc
    // does); one aborted drops only its own pages. EndBatch delivers what
    // is held, under the batch's title, and raises as EndDoc does. Batches
    // nest; the outermost one delivers.
    void BeginBatch(const QString& title);
    void EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

private:
    void select(int index, const PrinterSettings& settings);
    void checkNotPrinting() const;
    void checkPrinting() const;
    void deliverHeld();
    // Finishes the job; raises, with the job dropped, when it cannot be delivered.
    void deliver(std::unique_ptr<PrintJob> job);

    std::vector<std::unique_ptr<PrinterDevice>> devices_;
    mutable QStringList names_; // Printers(), while namesValid_
    mutable bool namesValid_ = false;
    bool fromOptions_ = false;
    PrinterOptions options_;
    int index_ = -1;
    PrinterSettings settings_;
    PageMetrics metrics_;
    QString title_;
    std::unique_ptr<PrintJob> job_;
    bool aborted_ = false;
    int pageNumber_ = 0;
    QString lastFile_;
    int batchDepth_ = 0;
    QString batchTitle_;
    std::unique_ptr<PrintJob> held_; // the documents of the batch so far
    int heldIndex_ = -1;
    PrinterSettings heldSettings_;
};

// Resolution of the printer currently selected, in dots per inch.
int PrinterPixelsPerInchX(const Printer& printer);
int PrinterPixelsPerInchY(const Printer& printer);
