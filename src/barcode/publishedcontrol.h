#pragma once
// The published state that the barcode controls share with a windowed
// control: alignment, enabled, font, the parent-following flags, hint and
// visibility, with the rules that decide whether a component stream (a label
// file) stores each. It lives with the barcode controls, its only users, so
// the platform's controls know nothing of what a label file holds.
//
// No properties are declared here: each control publishes these values
// itself, because a stream writes published properties in declaration order
// and the controls interleave them with their own differently.

#include "platform/canvas_tools.h"
#include "platform/control.h"

class PublishedControl : public Control {
    Q_OBJECT

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
    Q_ENUM(TAlign)

    explicit PublishedControl(QObject* parent = nullptr) : Control(parent) {}

    TAlign Align() const { return align_; }
    void SetAlign(TAlign v)
    {
        if (align_ == v)
            return;
        align_ = v;
        StateChanged();
    }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v)
    {
        if (enabled_ == v)
            return;
        enabled_ = v;
        StateChanged();
    }
    // Each control sets its font its own way; assigning one clears ParentFont.
    const ::Font& GetFont() const { return font_; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v) { parentColor_ = v; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }
    // Setting the hint flag stops following the parent's.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v)
    {
        showHint_ = v;
        parentShowHint_ = false;
    }
    bool Visible() const { return visible_; }
    void SetVisible(bool v)
    {
        if (visible_ == v)
            return;
        visible_ = v;
        Invalidate();
    }

    // Whether a stream writes each value (it differs from its default); the
    // writer asks for Is<Name>Stored() by name.
    Q_INVOKABLE bool IsAlignStored() const { return align_ != alNone; }
    Q_INVOKABLE bool IsEnabledStored() const { return !enabled_; }
    Q_INVOKABLE bool IsFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsParentColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsParentFontStored() const { return !parentFont_; }
    Q_INVOKABLE bool IsParentShowHintStored() const { return !parentShowHint_; }
    Q_INVOKABLE bool IsShowHintStored() const { return !parentShowHint_; }
    Q_INVOKABLE bool IsVisibleStored() const { return !visible_; }

protected:
    // After Align or Enabled changed: a repaint, unless the control's face
    // does not depend on them.
    virtual void StateChanged() { Invalidate(); }

    ::Font font_;

private:
    TAlign align_ = alNone;
    bool enabled_ = true;
    bool parentColor_ = true;
    bool parentFont_ = true;
    bool parentShowHint_ = true;
    bool showHint_ = false;
    bool visible_ = true;
};
