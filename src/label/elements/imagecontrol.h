#pragma once
// A picture control without a window: shows its picture at natural size, or
// stretched over its area (keeping the picture's proportions when asked),
// optionally centred. The picture element builds on it.

#include "label/elements/picture.h"
#include "platform/canvas.h"
#include "platform/control.h"

class TImageControl : public Control {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TPicture Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TImageControl(QObject* owner = nullptr);
    ~TImageControl() override;

    // The control takes the picture's size whenever the picture changes.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    const TPicture& Picture() const { return picture_; }
    // Clears any picture error: the control now has the picture it shows.
    void SetPicture(const TPicture& v);
    // Why the picture the control was given could not be taken (its data in
    // the label file did not decode); empty when it has the one it was given.
    const QString& PictureError() const { return pictureError_; }
    void SetPictureError(const QString& why) { pictureError_ = why; }
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    // Lets what lies under the picture show through its transparent pixels.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);

    Q_INVOKABLE bool IsAutoSizeStored() const { return autoSize_; }
    Q_INVOKABLE bool IsCenterStored() const { return center_; }
    Q_INVOKABLE bool IsEnabledStored() const { return !enabled_; }
    Q_INVOKABLE bool IsPictureStored() const
    {
        return !picture_.IsEmpty() || !picture_.UndecodedStreamData().isEmpty();
    }
    Q_INVOKABLE bool IsProportionalStored() const { return proportional_; }
    Q_INVOKABLE bool IsStretchStored() const { return stretch_; }
    Q_INVOKABLE bool IsTransparentStored() const { return transparent_; }
    Q_INVOKABLE bool IsVisibleStored() const { return !visible_; }

    // Where the picture goes inside the control's own area.
    Rect DestRect() const;
    void Paint(Canvas& canvas) override;

private:
    bool autoSize_ = false;
    bool center_ = false;
    bool enabled_ = true;
    TPicture picture_;
    QString pictureError_;
    bool proportional_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
    bool visible_ = true;
};
