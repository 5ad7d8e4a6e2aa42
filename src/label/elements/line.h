#pragma once
// A line control: a straight line across its area, horizontal through the
// middle, vertical through the middle, or along either diagonal, drawn with
// the pen of its own canvas. The line element builds on it.

#include "platform/canvas.h"
#include "platform/control.h"

#include <QColor>

class TLine : public Control {
    Q_OBJECT
    Q_PROPERTY(TLineDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(QColor LineColour READ LineColour WRITE SetLineColour)
    Q_PROPERTY(int LineWidth READ LineWidth WRITE SetLineWidth)

public:
    enum TLineDirection { drLeftRight, drUpDown, drTopLeftBottomRight, drTopRightBottomLeft };
    Q_ENUM(TLineDirection)

    explicit TLine(QObject* owner = nullptr);
    ~TLine() override;

    // Each setter repaints only for a new value.
    TLineDirection Direction() const { return direction_; }
    void SetDirection(TLineDirection v);
    QColor LineColour() const { return pen_.Color(); }
    void SetLineColour(const QColor& v);
    int LineWidth() const { return pen_.Width(); }
    void SetLineWidth(int v);

    Q_INVOKABLE bool IsDirectionStored() const { return true; }
    Q_INVOKABLE bool IsLineColourStored() const { return true; }
    Q_INVOKABLE bool IsLineWidthStored() const { return true; }

    // The pen and brush of the control's own canvas.
    const ::Pen& CanvasPen() const { return pen_; }
    const ::Brush& CanvasBrush() const { return brush_; }

    void Paint(Canvas& canvas) override;

private:
    TLineDirection direction_ = drLeftRight;
    ::Pen pen_;
    ::Brush brush_;
};
