#pragma once
// How a label window reacts to its design surface: an element selected,
// changed, placed, moved or sized, or double-clicked to edit its text or
// code. It keeps what those reactions carry from one event to the next: the
// size a text's font is stretched from, and the add-element button that
// stays down while placing. The window owns one and hands the surface's
// events to it.

#include <QString>

class Control;
class LabelWindowDialogs;
class LabelWindowHost;
class PlacingToolButton;
class TMDILabel;

class LabelDesignEvents {
public:
    LabelDesignEvents(TMDILabel& document, LabelWindowHost& host, LabelWindowDialogs& dialogs)
        : document_(document), host_(host), dialogs_(dialogs)
    {
    }
    LabelDesignEvents(const LabelDesignEvents&) = delete;
    LabelDesignEvents& operator=(const LabelDesignEvents&) = delete;

    // The text element's font height and width when last selected, changed
    // or sized: stretching a text with its width scales from them.
    int StretchFontHeight() const { return stretchFontHeight_; }
    int StretchWidth() const { return stretchWidth_; }
    PlacingToolButton* PlacingButton() const { return placingButton_; }

    // Remembers and presses the button; arms placing of the class (an empty
    // name cancels placing).
    void BeginPlacing(const QString& className, PlacingToolButton* button);

    void SelectControl(Control* control);
    void Change(Control* firstSelected);
    void PlaceComponent(Control* control);
    void MoveSizeControl(Control* control, int selectedCount);
    void ControlDblClick(Control* control);

private:
    void takeStretchReference(Control* control);
    void clampToSurface(Control* control);

    TMDILabel& document_;
    LabelWindowHost& host_;
    LabelWindowDialogs& dialogs_;
    PlacingToolButton* placingButton_ = nullptr;
    int stretchFontHeight_ = 0;
    int stretchWidth_ = 0;
};
