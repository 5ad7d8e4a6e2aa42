#pragma once
// A print job that records its pages and hands them to the device only when
// the document is finished: each page is drawn in printer dots onto a
// recording, so an aborted document leaves nothing behind and the pages can
// be played back (once, or once per copy) onto the real device at the end.
// A page that cannot be reproduced whole fails the document.

#include "platform/printing/page_recording.h"
#include "platform/printing/printer_device.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;

class RecordedPrintJob : public PrintJob {
public:
    ~RecordedPrintJob() override;

    Canvas& canvas() override { return *canvas_; }
    void NewPage() override { closePage(); }
    // Ends the last page and delivers the document.
    void Finish() override;
    // Drops the pages, then whatever the device kept (discard).
    void Abort() noexcept override;

    bool CanCarryParts() const override { return true; }
    void EndPart() override;
    void BeginPart() override;
    bool AbortPart() noexcept override;

protected:
    explicit RecordedPrintJob(const PageMetrics& metrics);

    // Sends the recorded pages on: the device's own half of Finish.
    virtual void deliver() = 0;
    virtual void discard() noexcept {}

    void clearPages() { pages_.clear(); }

    const PageMetrics& metrics() const { return metrics_; }
    // Plays the pages onto the painter's device in printer dots (the
    // painter's transform maps them onto the device), each page
    // `copies` times in a row, or the whole document `copies` times when
    // collated. Before every page but the first, newPage starts a page on the
    // device and says whether it could; when it could not, nothing more is
    // played and the answer is false.
    bool playPages(QPainter& painter, int copies, bool collate, const std::function<bool()>& newPage) const;

private:
    // Ends the page being recorded; the canvas begins the next one at its
    // next drawing call, with its tools as they were.
    void closePage();

    PageMetrics metrics_;
    PageRecording recorder_;
    std::unique_ptr<Canvas> canvas_;
    std::vector<RecordedPage> pages_;
    std::size_t partStart_ = 0; // the first page of the document in hand
    bool partEnded_ = false;    // its last page is closed already
};
