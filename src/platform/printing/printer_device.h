#pragma once
// One installed printer and one print job on it. The program's printer object
// (printer.h) keeps a list of these: the desktop's print queues and the
// built-in PDF printer.

#include "platform/exception.h"
#include "platform/printing/printer_settings.h"

#include <QString>
#include <memory>

class Canvas;

// Misuse of the printer object and failures of a print queue.
STAVORA_DECLARE_EXCEPTION(EPrinter, Exception)

// A page in printer dots: the printable area the program draws on (its
// origin is the canvas origin) and the whole sheet around it.
struct PageMetrics {
    int pageWidth = 0;  // printable area
    int pageHeight = 0;
    int physicalWidth = 0; // whole paper
    int physicalHeight = 0;
    int offsetX = 0; // printable area's top left on the paper
    int offsetY = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// A document being printed: BeginDoc made it, EndDoc finishes it.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // The same canvas for the whole job, across pages.
    virtual Canvas& canvas() = 0;
    virtual void NewPage() = 0;
    // Sends the document; raises when it cannot be delivered.
    virtual void Finish() = 0;
    // Drops the document; never raises.
    virtual void Abort() noexcept = 0;
    // The file the job produced, for printers that write files.
    virtual QString OutputFile() const { return {}; }

    // A job that can carry several documents in turn, delivered as one (see
    // Printer::BeginBatch). EndPart ends the document in hand and keeps its
    // pages (raising, with them dropped, when one cannot be printed whole);
    // BeginPart starts the next on a new page with fresh tools; AbortPart
    // drops the document in hand and says whether earlier ones remain.
    virtual bool CanCarryParts() const { return false; }
    virtual void EndPart() {}
    virtual void BeginPart() {}
    virtual bool AbortPart() noexcept { return false; }
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual QString DeviceName() const = 0;
    virtual QString DriverName() const = 0;
    virtual QString PortName() const = 0;
    // What the printer starts with when no set-up chose otherwise.
    virtual PrinterSettings DefaultSettings() const = 0;
    virtual PageMetrics Metrics(const PrinterSettings& settings) const = 0;
    // Starts a document; raises EPrinter or EInOutError when it cannot.
    virtual std::unique_ptr<PrintJob> StartJob(const PrinterSettings& settings, const QString& title) = 0;
};
