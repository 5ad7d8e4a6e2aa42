#pragma once
// A page recorded in printer dots and played back onto the real device.
//
// The page is kept as the painter's own calls, with the pictures as they
// were drawn: nothing is serialised, so a page of any size plays back whole,
// and a picture drawn once stays one picture however often the page is
// played (a PDF then stores it once for all copies). A black-and-white
// picture (a barcode) is kept at one bit a dot, and a picture of two other
// colours is marked for lossless storage: a PDF keeps either losslessly, so a
// printer gets it dot for dot.
//
// What cannot be kept (a picture too large to hold) makes the page a failed
// one: it plays nothing, and says why.

#include "platform/printing/printer_device.h"

#include <QPaintDevice>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class RecordingPaintEngine;

class RecordedPage {
public:
    // The painter's state when the page starts playing is the page's origin
    // and scale (printer dots onto the device); the painter is left as found.
    void play(QPainter& painter) const;
    bool isEmpty() const { return steps_.empty() && failure_.isEmpty(); }
    // Why the page cannot be reproduced whole; empty when it can.
    const QString& failure() const { return failure_; }

private:
    friend class RecordingPaintEngine;
    using Step = std::function<void(QPainter&, const QTransform& base)>;
    std::vector<Step> steps_;
    QString failure_;
};

// The device a page is drawn on: it reports the printer's page and
// resolution, and records into a RecordedPage.
class PageRecording : public QPaintDevice {
public:
    explicit PageRecording(const PageMetrics& metrics);
    ~PageRecording() override;

    QPaintEngine* paintEngine() const override;
    // Hands over the page recorded so far and starts an empty one. Not while
    // a painter is active on this device.
    RecordedPage takePage();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PageMetrics metrics_;
    std::unique_ptr<RecordingPaintEngine> engine_;
};
