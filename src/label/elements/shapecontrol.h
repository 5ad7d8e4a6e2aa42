#pragma once
// A shape control without a window: a rectangle, square, rounded rectangle
// or square, ellipse or circle, outlined with its pen and filled with its
// brush. The shape element builds on it.

#include "platform/canvas.h"
#include "platform/control.h"

class TShapeControl : public Control {
    Q_OBJECT
    Q_PROPERTY(::Brush Brush READ GetBrush WRITE SetBrush)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(::Pen Pen READ GetPen WRITE SetPen)
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)

    explicit TShapeControl(QObject* owner = nullptr);
    ~TShapeControl() override;

    const ::Brush& GetBrush() const { return brush_; }
    void SetBrush(const ::Brush& v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    const ::Pen& GetPen() const { return pen_; }
    void SetPen(const ::Pen& v);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);

    // Pen and brush are written as their parts; the stream asks each part.
    Q_INVOKABLE bool IsBrushStored() const { return !(brush_ == ::Brush()); }
    Q_INVOKABLE bool IsEnabledStored() const { return !enabled_; }
    Q_INVOKABLE bool IsPenStored() const { return !(pen_ == ::Pen()); }
    Q_INVOKABLE bool IsShapeStored() const { return shape_ != stRectangle; }
    Q_INVOKABLE bool IsVisibleStored() const { return !visible_; }

    void Paint(Canvas& canvas) override;

    // Draws a shape of the given type with the canvas's pen and brush in the
    // box w by h at (x, y) (the caller has allowed for the pen); squares and
    // circles take the smaller side, centred in the box.
    static void DrawShape(Canvas& canvas, TShapeType shape, int x, int y, int w, int h);

private:
    ::Brush brush_;
    bool enabled_ = true;
    ::Pen pen_;
    TShapeType shape_ = stRectangle;
    bool visible_ = true;
};
