#include "platform/printing/recorded_job.h"

#include "platform/canvas.h"

#include <QPainter>

#include <cmath>

int RecordedPrintJob::PageRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_.pageWidth;
    case PdmHeight: return m_.pageHeight;
    case PdmWidthMM: return int(std::lround(m_.pageWidth * 25.4 / m_.dpiX));
    case PdmHeightMM: return int(std::lround(m_.pageHeight * 25.4 / m_.dpiY));
    case PdmDpiX:
    case PdmPhysicalDpiX: return m_.dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return m_.dpiY;
    default: return QPicture::metric(metric);
    }
}

RecordedPrintJob::RecordedPrintJob(const PageMetrics& metrics) : metrics_(metrics), recorder_(metrics)
{
    canvas_ = std::make_unique<Canvas>(&recorder_);
    canvas_->SetPhysicalSize(QSize(metrics_.physicalWidth, metrics_.physicalHeight));
}

RecordedPrintJob::~RecordedPrintJob() = default;

void RecordedPrintJob::Finish()
{
    closePage();
    deliver();
}

void RecordedPrintJob::Abort() noexcept
{
    canvas_->Release();
    pages_.clear();
    discard();
}

void RecordedPrintJob::closePage()
{
    canvas_->Release();
    pages_.emplace_back(recorder_.data(), qsizetype(recorder_.size()));
    recorder_.setData(nullptr, 0);
}

int RecordedPrintJob::pictureDpi()
{
    return QPicture().logicalDpiX();
}

bool RecordedPrintJob::playPages(QPainter& painter, int copies, bool collate,
                                 const std::function<bool()>& newPage) const
{
    // Played on a device, a picture grows by the device's resolution over a
    // picture's own; our scale, a picture's over the printer's, takes that
    // back and maps printer dots onto the device.
    const double sx = double(pictureDpi()) / metrics_.dpiX;
    const double sy = double(pictureDpi()) / metrics_.dpiY;
    bool first = true;
    auto play = [&](const QByteArray& page) {
        if (!first && !newPage())
            return false;
        first = false;
        if (page.isEmpty())
            return true; // a page nothing was drawn on is still a page
        QPicture picture;
        picture.setData(page.constData(), uint(page.size()));
        painter.save();
        painter.scale(sx, sy);
        picture.play(&painter);
        painter.restore();
        return true;
    };
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (const QByteArray& page : pages_)
                if (!play(page))
                    return false;
    } else {
        for (const QByteArray& page : pages_)
            for (int c = 0; c < copies; ++c)
                if (!play(page))
                    return false;
    }
    return true;
}
