#pragma once
// A text control without a window: the caption drawn in a font, aligned,
// optionally word-wrapped, sized to its text when AutoSize is on. The text
// element builds on it. It measures on a canvas of its own at screen
// resolution and paints on whatever canvas the design surface gives it.

#include "platform/canvas.h"
#include "platform/control.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

// DrawText's right-to-left reading flag (ignored by canvases that lay text
// out left to right).
inline constexpr unsigned DT_RTLREADING = 0x20000;

class TCustomLabelControl : public Control {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TBiDiMode BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(::Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)
    enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
    Q_ENUM(TBiDiMode)

    explicit TCustomLabelControl(QObject* owner = nullptr);
    ~TCustomLabelControl() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode v);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& v);
    // The background painted on the design surface unless Transparent.
    QColor Color() const { return color_; }
    void SetColor(const QColor& v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    const ::Font& GetFont() const { return font_; }
    // Assigning a font clears ParentFont.
    void SetFont(const ::Font& v);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v) { parentColor_ = v; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    // "&x" underlines x and "&&" shows one "&" while this is on.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    // The owner's colour and font reach the control while it follows them
    // (ParentColor, ParentFont); the flags stay as they are.
    void ApplyParentColor(const QColor& color);
    void ApplyParentFont(const ::Font& font);

    // Whether the label file writes each property: it differs from its default.
    Q_INVOKABLE bool IsAlignmentStored() const { return alignment_ != taLeftJustify; }
    Q_INVOKABLE bool IsAutoSizeStored() const { return !autoSize_; }
    Q_INVOKABLE bool IsBiDiModeStored() const { return biDiMode_ != bdLeftToRight; }
    Q_INVOKABLE bool IsCaptionStored() const { return !caption_.isEmpty(); }
    Q_INVOKABLE bool IsColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsEnabledStored() const { return !enabled_; }
    Q_INVOKABLE bool IsFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsParentColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsParentFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsShowAccelCharStored() const { return !showAccelChar_; }
    Q_INVOKABLE bool IsTransparentStored() const { return transparent_; }
    Q_INVOKABLE bool IsLayoutStored() const { return layout_ != tlTop; }
    Q_INVOKABLE bool IsVisibleStored() const { return !visible_; }
    Q_INVOKABLE bool IsWordWrapStored() const { return wordWrap_; }

    // While a label file is read the control does not size itself; Loaded()
    // sizes it once with every stored property in place.
    Q_INVOKABLE void BeginLoading() { loading_ = true; }
    bool IsLoading() const { return loading_; }
    Q_INVOKABLE virtual void Loaded();

    // The design-time face: background unless Transparent, then the text.
    void Paint(Canvas& canvas) override;

    // The text the control shows.
    virtual QString GetLabelText();
    // Draws the text into rect on the control's canvas by the DT_ flags, or
    // with DT_CALCRECT measures it into rect.
    virtual void DoDrawText(Rect& rect, unsigned flags);
    // With AutoSize on: takes the size of the text as measured on the screen,
    // keeping the right edge of a right-justified control.
    void AdjustBounds();
    // The bounds AutoSize gives the control for a text, the control left as
    // it is.
    QRect MeasuredBounds(const QString& text) const;

    // The canvas the control draws on now: the design surface's while it
    // paints, otherwise its own screen-resolution measuring canvas.
    Canvas& ControlCanvas() { return bound_ ? *bound_ : *measureCanvas_; }

protected:
    // The DT_ alignment flag of Alignment.
    unsigned AlignmentFlag() const;
    bool UseRightToLeftAlignment() const { return biDiMode_ == bdRightToLeft; }
    bool UseRightToLeftReading() const { return biDiMode_ != bdLeftToRight; }
    // Mirrors the alignment and adds right-to-left reading as the reading
    // order asks.
    unsigned DrawTextBiDiModeFlags(unsigned flags) const;
    // The text DoDrawText works with: a measuring call on nothing (or a lone
    // accelerator mark) measures one blank.
    QString TextForDrawing(QString text, unsigned flags) const;
    // Draws (or with DT_CALCRECT measures) a text by the control's reading
    // order and accelerator setting, in the canvas's font as it stands.
    virtual void DrawTextOn(Canvas& canvas, const QString& text, Rect& rect, unsigned flags) const;
    unsigned PrefixFlags(unsigned flags) const { return showAccelChar_ ? flags : flags | DT_NOPREFIX; }

    // Points the control's canvas at another one for a scope.
    class CanvasBinding {
    public:
        CanvasBinding(TCustomLabelControl& control, Canvas* canvas) : control_(control), saved_(control.bound_)
        {
            control_.bound_ = canvas;
        }
        ~CanvasBinding() { control_.bound_ = saved_; }
        CanvasBinding(const CanvasBinding&) = delete;
        CanvasBinding& operator=(const CanvasBinding&) = delete;

    private:
        TCustomLabelControl& control_;
        Canvas* saved_;
    };

private:
    void TextChanged();

    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    TBiDiMode biDiMode_ = bdLeftToRight;
    QString caption_;
    QColor color_ = Qt::white;
    bool enabled_ = true;
    ::Font font_;
    bool parentColor_ = true;
    bool parentFont_ = true;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    TTextLayout layout_ = tlTop;
    bool visible_ = true;
    bool wordWrap_ = false;
    bool loading_ = false;

    QImage measureImage_;
    std::unique_ptr<Canvas> measureCanvas_;
    Canvas* bound_ = nullptr;
};
