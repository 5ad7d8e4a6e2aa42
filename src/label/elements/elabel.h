#pragma once
// The text element: a label whose caption may hold field tokens, or which
// shows one field alone. On the design surface it shows the raw tokens; while
// it prints it shows the substituted text, scaled from the design surface to
// the page.

#include "label/elements/labelcontrol.h"
#include "label/elements/rendercontext.h"
#include "label/fieldtypes.h"

class TELabel : public TCustomLabelControl, public LabelElement {
    Q_OBJECT
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool Stretchtext READ Stretchtext WRITE SetStretchtext)
    Q_PROPERTY(bool FitText READ FitText WRITE SetFitText)
    Q_PROPERTY(short ApptIndex READ ApptIndex WRITE SetApptIndex)
    Q_PROPERTY(bool HideBlankLines READ HideBlankLines WRITE SetHideBlankLines)

public:
    Q_INVOKABLE explicit TELabel(QObject* owner = nullptr);
    ~TELabel() override;

    // The field shown; None: the caption is parsed for tokens. Choosing a
    // field writes its token text into the caption.
    TEFieldtype Field() const { return field_; }
    void SetField(TEFieldtype v);
    // The caption; writing it sets Field back to None.
    QString Text() const { return Caption(); }
    void SetText(const QString& v);
    // In the designer the font height follows the width while resizing.
    bool Stretchtext() const { return stretchtext_; }
    void SetStretchtext(bool v) { stretchtext_ = v; }
    // At print time the font is scaled so the substituted text keeps the
    // designed width.
    bool FitText() const { return fitText_; }
    void SetFitText(bool v) { fitText_ = v; }
    // The appointment slot (1 to 3) whose appointment the element shows; a
    // 16-bit number in the label file, clamped into 1..3 when set.
    short ApptIndex() const { return apptIndex_; }
    void SetApptIndex(int v);
    // At print time empty lines of the substituted text are dropped.
    bool HideBlankLines() const { return hideBlankLines_; }
    void SetHideBlankLines(bool v) { hideBlankLines_ = v; }

    // Every own property is written to the label file (the text when not empty).
    Q_INVOKABLE bool IsFieldStored() const { return true; }
    Q_INVOKABLE bool IsTextStored() const { return !Caption().isEmpty(); }
    Q_INVOKABLE bool IsStretchtextStored() const { return true; }
    Q_INVOKABLE bool IsFitTextStored() const { return true; }
    Q_INVOKABLE bool IsApptIndexStored() const { return apptIndex_ != 0; }
    Q_INVOKABLE bool IsHideBlankLinesStored() const { return true; }

    // The caption with its tokens filled in from the context (and blank
    // lines removed when HideBlankLines is on); the caption itself without
    // a field engine.
    QString FilledText(const ElementRenderContext& context) const;
    // The design face's text drawing, always in the font's colour.
    void DoDrawText(Rect& rect, unsigned flags) override;

    // Draws the filled-in text onto the context's target, scaled from the
    // design surface.
    void draw(Canvas& canvas, const ElementRenderContext& context) const override;

private:

    TEFieldtype field_ = TEFieldtype::None;
    bool stretchtext_ = true;
    bool fitText_ = false;
    short apptIndex_ = 1;
    bool hideBlankLines_ = false;
};

// Replaces every CR LF CR LF by CR LF until none is left.
QString RemoveBlankLines(QString text);
