#pragma once
// The common ground of everything drawn on a design surface: a named object
// with a position and size in design pixels, published so a component stream
// and a property panel can find the values by name. Widgets never derive from it;
// the design surface shows these objects, it does not contain them.

#include <QObject>
#include <QRect>

#include <algorithm>

class Canvas;

class Control : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    explicit Control(QObject* parent = nullptr) : QObject(parent) {}

    int Left() const { return rect_.x(); }
    int Top() const { return rect_.y(); }
    int Width() const { return rect_.width(); }
    int Height() const { return rect_.height(); }
    QRect BoundsRect() const { return rect_; }

    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    // Each value is held to 16 bits, the coordinate range of a control here,
    // so the edges QRect derives from them can never overflow.
    static constexpr int MinCoordinate = -32768;
    static constexpr int MaxCoordinate = 32767;
    static int ClampCoordinate(int v) { return std::clamp(v, MinCoordinate, MaxCoordinate); }

    virtual void SetBounds(int left, int top, int width, int height)
    {
        const QRect r(ClampCoordinate(left), ClampCoordinate(top), ClampCoordinate(width), ClampCoordinate(height));
        if (r == rect_)
            return;
        rect_ = r;
        Resized();
        Invalidate();
    }

    // Draws the control's face at its own origin on a screen-resolution canvas.
    virtual void Paint(Canvas& canvas) { Q_UNUSED(canvas); }

    // Asks whoever shows the control to draw it again.
    void Invalidate() { emit Changed(); }

signals:
    void Changed();

protected:
    // Called after the size or position changed, before the repaint request.
    virtual void Resized() {}

private:
    QRect rect_{0, 0, 0, 0};
};
