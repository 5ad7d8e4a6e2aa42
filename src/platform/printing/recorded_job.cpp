#include "platform/printing/recorded_job.h"

#include "platform/canvas.h"

#include <QPainter>

#include <malloc.h>

#include <mutex>

namespace {

// Qt's PDF engine (the PDF printer's, and CUPS's through QPrinter) sets up
// a compressor for every stream of every page and frees it again, and glibc
// hands the freed top of the heap back to the system each time, so every
// page faults its memory in anew: a quarter of a further copy's cost. The
// heap is kept instead (up to a bound; large pictures still come and go on
// their own), for the whole program, from its first document on.
void keepHeapBetweenPages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    });
}

} // namespace

RecordedPrintJob::RecordedPrintJob(const PageMetrics& metrics) : metrics_(metrics), recorder_(metrics)
{
    keepHeapBetweenPages();
    canvas_ = std::make_unique<Canvas>(&recorder_);
    canvas_->SetPhysicalSize(QSize(metrics_.physicalWidth, metrics_.physicalHeight));
}

RecordedPrintJob::~RecordedPrintJob() = default;

void RecordedPrintJob::Finish()
{
    if (!partEnded_)
        closePage();
    // Nothing goes to the device unless every page can go whole.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (!pages_[i].failure().isEmpty()) {
            const QString reason = pages_[i].failure();
            pages_.clear();
            throw EPrinter(QStringLiteral("Page %1 cannot be printed whole: %2").arg(i + 1).arg(reason));
        }
    }
    deliver();
}

void RecordedPrintJob::Abort() noexcept
{
    canvas_->Release();
    (void)recorder_.takePage();
    pages_.clear();
    discard();
}

void RecordedPrintJob::EndPart()
{
    closePage();
    partEnded_ = true;
    // A document of a batch fails on its own, before it joins the others.
    for (std::size_t i = partStart_; i < pages_.size(); ++i) {
        if (!pages_[i].failure().isEmpty()) {
            const QString reason = pages_[i].failure();
            pages_.erase(pages_.begin() + std::ptrdiff_t(partStart_), pages_.end());
            throw EPrinter(QStringLiteral("Page %1 cannot be printed whole: %2").arg(i - partStart_ + 1).arg(reason));
        }
    }
    partStart_ = pages_.size();
}

void RecordedPrintJob::BeginPart()
{
    // The next document starts with the tools a new document has.
    partEnded_ = false;
    canvas_ = std::make_unique<Canvas>(&recorder_);
    canvas_->SetPhysicalSize(QSize(metrics_.physicalWidth, metrics_.physicalHeight));
}

bool RecordedPrintJob::AbortPart() noexcept
{
    canvas_->Release();
    (void)recorder_.takePage();
    pages_.erase(pages_.begin() + std::ptrdiff_t(partStart_), pages_.end());
    partEnded_ = true;
    return !pages_.empty();
}

void RecordedPrintJob::closePage()
{
    canvas_->Release();
    pages_.push_back(recorder_.takePage());
}

bool RecordedPrintJob::playPages(QPainter& painter, int copies, bool collate,
                                 const std::function<bool()>& newPage) const
{
    bool first = true;
    auto play = [&](const RecordedPage& page) {
        if (!first && !newPage())
            return false;
        first = false;
        page.play(painter); // a page nothing was drawn on is still a page
        return true;
    };
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (const RecordedPage& page : pages_)
                if (!play(page))
                    return false;
    } else {
        for (const RecordedPage& page : pages_)
            for (int c = 0; c < copies; ++c)
                if (!play(page))
                    return false;
    }
    return true;
}
