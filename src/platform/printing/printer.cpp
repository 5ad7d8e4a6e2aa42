/*
 * Holds the device list, the selected printer with its validated settings and page metrics, and
 * the job of the document being printed. A document runs BeginDoc, then any number of NewPage
 * calls, then EndDoc or Abort, and job_ is non-null for exactly that span; changes to the list or
 * settings raise EPrinter during it. All three of index_, settings_ and metrics_ are changed only
 * through select, which validates first. Inside a batch an ended document's job is parked in held_
 * and reused when the next BeginDoc matches its printer and settings; otherwise it is delivered.
 * The destructor aborts both the running and the held job, so nothing pending is delivered.
 */
#include "platform/printing/printer.h"

#include "platform/canvas.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/system_printer.h"

namespace {

constexpr int FallbackPixelsPerInch = 600;

const QString NotPrinting = QStringLiteral("Printer is not currently printing");
const QString InProgress = QStringLiteral("Printing in progress");
const QString NoPrinter = QStringLiteral("There is no default printer currently selected");

} // namespace

Printer::Printer(const PrinterOptions& options) : fromOptions_(true), options_(options)
{
    // InstalledSystemPrinters reports the desktop default's index here; it stays -1 when there are
    // no system printers or when they are switched off, and the first device is then selected.
    int current = -1;
    if (options_.systemPrinters)
        devices_ = InstalledSystemPrinters(&current);
    if (options_.pdfPrinter)
        devices_.push_back(std::make_unique<PdfPrinterDevice>(
            options_.pdfFolder.isEmpty() ? DefaultPdfFolder() : options_.pdfFolder));
    // The PDF device is appended after the system printers, so a default index from them still
    // points at the same device.
    if (!devices_.empty())
        select(current >= 0 ? current : 0, devices_[size_t(current >= 0 ? current : 0)]->DefaultSettings());
}

Printer::Printer(std::vector<std::unique_ptr<PrinterDevice>> devices, int current) : devices_(std::move(devices))
{
    if (devices_.empty())
        return;
    // An out-of-range current falls back to the first device instead of raising.
    if (current < 0 || current >= Count())
        current = 0;
    select(current, devices_[size_t(current)]->DefaultSettings());
}

Printer::~Printer()
{
    if (job_)
        job_->Abort();
    if (held_)
        held_->Abort();
}

// ---- installed printers ------------------------------------------------------------

QStringList Printer::Printers() const
{
    // Kept until the list is read again, so that copies share it and compare at once.
    if (!namesValid_) {
        // Invalidated by Refresh, the only place the list changes after construction.
        names_.clear();
        for (const auto& d : devices_)
            names_ << d->DeviceName();
        namesValid_ = true;
    }
    return names_;
}

const PrinterDevice& Printer::Device(int index) const
{
    if (index < 0 || index >= Count())
        throw EPrinter(QStringLiteral("Printer index out of range"));
    return *devices_[size_t(index)];
}

void Printer::Refresh()
{
    checkNotPrinting();
    // A list handed in by the caller is never rebuilt.
    if (!fromOptions_)
        return;
    const QString currentName = DeviceName();
    const PrinterSettings currentSettings = settings_;

    std::unique_ptr<PrinterDevice> pdf;
    // The existing PDF device is carried over rather than rebuilt, so it keeps the folder set
    // through SetPdfFolder.
    for (auto& d : devices_)
        if (dynamic_cast<PdfPrinterDevice*>(d.get()))
            pdf = std::move(d);
    int defaultIndex = -1;
    devices_.clear();
    namesValid_ = false;
    if (options_.systemPrinters)
        devices_ = InstalledSystemPrinters(&defaultIndex);
    if (pdf)
        devices_.push_back(std::move(pdf));

    // Nothing stays selected if no device remains or select raises for the re-selected printer.
    index_ = -1;
    metrics_ = {};
    if (devices_.empty())
        return;
    // The match is by exact, case-sensitive name, unlike IndexOf, and the previous settings are
    // kept, so metrics are recomputed for the refreshed device.
    for (int i = 0; i < Count(); ++i)
        if (devices_[size_t(i)]->DeviceName() == currentName) {
            select(i, currentSettings);
            return;
        }
    const int i = defaultIndex >= 0 ? defaultIndex : 0;
    select(i, devices_[size_t(i)]->DefaultSettings());
}

void Printer::SetPdfFolder(const QString& folder)
{
    for (auto& d : devices_)
        if (auto* pdf = dynamic_cast<PdfPrinterDevice*>(d.get()))
            pdf->SetFolder(folder);
    options_.pdfFolder = folder;
}

QString Printer::PdfFolder() const
{
    for (const auto& d : devices_)
        if (const auto* pdf = dynamic_cast<const PdfPrinterDevice*>(d.get()))
            return pdf->Folder();
    return {};
}

// ---- the current printer -------------------------------------------------------------

void Printer::select(int index, const PrinterSettings& settings)
{
    // Validation and metrics both come before any field changes, so a raise leaves the previous
    // selection whole.
    const QString problem = CheckPrinterSettings(settings);
    if (!problem.isEmpty())
        throw EPrinter(QStringLiteral("Invalid printer settings: %1").arg(problem));
    const PageMetrics metrics = devices_[size_t(index)]->Metrics(settings);
    index_ = index;
    settings_ = settings;
    metrics_ = metrics;
}

void Printer::SetPrinterIndex(int index)
{
    checkNotPrinting();
    if (index < 0 || index >= Count())
        throw EPrinter(QStringLiteral("Printer index out of range"));
    select(index, devices_[size_t(index)]->DefaultSettings());
}

void Printer::SetPrinter(int index, const PrinterSettings& settings)
{
    checkNotPrinting();
    if (index < 0 || index >= Count())
        throw EPrinter(QStringLiteral("Printer index out of range"));
    select(index, settings);
}

int Printer::IndexOf(const QString& device) const
{
    for (int i = 0; i < Count(); ++i)
        if (devices_[size_t(i)]->DeviceName().compare(device, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Printer::DeviceName() const
{
    return index_ >= 0 ? devices_[size_t(index_)]->DeviceName() : QString();
}

QString Printer::DriverName() const
{
    return index_ >= 0 ? devices_[size_t(index_)]->DriverName() : QString();
}

QString Printer::PortName() const
{
    return index_ >= 0 ? devices_[size_t(index_)]->PortName() : QString();
}

void Printer::SetSettings(const PrinterSettings& settings)
{
    checkNotPrinting();
    if (index_ < 0)
        throw EPrinter(NoPrinter);
    select(index_, settings);
}

QByteArray Printer::DevMode() const
{
    return index_ >= 0 ? EncodePrinterSettings(settings_) : QByteArray();
}

void Printer::SetCopies(int copies)
{
    // Going through SetSettings applies the same validation and the not-printing check as any
    // other settings change.
    PrinterSettings s = settings_;
    s.copies = copies;
    SetSettings(s);
}

void Printer::SetOrientation(TPrinterOrientation orientation)
{
    PrinterSettings s = settings_;
    s.orientation = orientation;
    SetSettings(s);
}

int Printer::PixelsPerInchX() const
{
    // A device that reports 0 dpi also gets the fallback, so callers can divide by the result.
    return index_ >= 0 && metrics_.dpiX > 0 ? metrics_.dpiX : FallbackPixelsPerInch;
}

int Printer::PixelsPerInchY() const
{
    return index_ >= 0 && metrics_.dpiY > 0 ? metrics_.dpiY : FallbackPixelsPerInch;
}

// ---- the document ----------------------------------------------------------------------

void Printer::checkNotPrinting() const
{
    if (job_)
        throw EPrinter(InProgress);
}

void Printer::checkPrinting() const
{
    if (!job_)
        throw EPrinter(NotPrinting);
}

void Printer::BeginDoc()
{
    checkNotPrinting();
    if (index_ < 0)
        throw EPrinter(NoPrinter);
    aborted_ = false;
    // A held job is reused only for the same index and equal settings; BeginPart opens the new
    // document's pages inside it.
    if (held_ && heldIndex_ == index_ && heldSettings_ == settings_) {
        job_ = std::move(held_);
        job_->BeginPart();
    } else {
        // If delivering the held job raises, no new job is started and Printing() stays false;
        // held_ was already emptied.
        deliverHeld();
        job_ = devices_[size_t(index_)]->StartJob(settings_, batchDepth_ > 0 ? batchTitle_ : title_);
    }
    pageNumber_ = 1;
}

void Printer::NewPage()
{
    checkPrinting();
    job_->NewPage();
    ++pageNumber_;
}

void Printer::EndDoc()
{
    checkPrinting();
    // The document is over whether or not it could be delivered.
    std::unique_ptr<PrintJob> job = std::move(job_);
    pageNumber_ = 0;
    // A job that cannot carry parts is delivered at once, even inside a batch.
    if (batchDepth_ > 0 && job->CanCarryParts()) {
        try {
            job->EndPart();
        } catch (...) {
            // When AbortPart succeeds, the earlier documents' pages survive and the job is held
            // again; otherwise the whole job is dropped.
            if (job->AbortPart())
                held_ = std::move(job);
            else
                job->Abort();
            throw;
        }
        held_ = std::move(job);
        // Index and settings are recorded so the next BeginDoc can tell whether it may continue
        // this job.
        heldIndex_ = index_;
        heldSettings_ = settings_;
        return;
    }
    deliver(std::move(job));
}

void Printer::Abort()
{
    checkPrinting();
    std::unique_ptr<PrintJob> job = std::move(job_);
    pageNumber_ = 0;
    aborted_ = true;
    // Within a batch only this document's pages go.
    if (batchDepth_ > 0 && job->CanCarryParts() && job->AbortPart())
        held_ = std::move(job);
    else
        job->Abort();
}

void Printer::BeginBatch(const QString& title)
{
    // Only the outermost batch's title is kept; nested titles are ignored.
    if (batchDepth_++ == 0)
        batchTitle_ = title;
}

void Printer::EndBatch()
{
    // An EndBatch without a matching BeginBatch is ignored, and inner ones only decrement the
    // depth.
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    deliverHeld();
}

void Printer::deliverHeld()
{
    if (held_)
        deliver(std::move(held_));
}

void Printer::deliver(std::unique_ptr<PrintJob> job)
{
    try {
        job->Finish();
    } catch (...) {
        // The job is aborted before the error propagates, and lastFile_ keeps its previous value.
        job->Abort();
        throw;
    }
    // Replaced by whatever the delivered job reports, including an empty string.
    lastFile_ = job->OutputFile();
}

Canvas& Printer::canvas()
{
    checkPrinting();
    return job_->canvas();
}

int PrinterPixelsPerInchX(const Printer& printer)
{
    return printer.PixelsPerInchX();
}

int PrinterPixelsPerInchY(const Printer& printer)
{
    return printer.PixelsPerInchY();
}
