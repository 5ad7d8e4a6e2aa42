/*
 * Holds the state behind the print dialogs: a label count kept in range, a list of tickable
 * appointment lines addressed by index, and the preview's sheet, shadow and picture rectangles
 * with a drawing bitmap built on first use.
 */
#include "label/printing/printdialogs.h"

#include <algorithm>

void TLabelcountform::SetValue(int value)
{
    // Example: 0 becomes 1 and 200 becomes 128.
    value_ = std::clamp(value, MinValue, MaxValue);
}

void TMultiappfrm::AddLine(const QString& text, bool checked)
{
    lines_.push_back({text, checked});
}

QString TMultiappfrm::Line(int index) const
{
    // An index outside the list gives an empty string rather than failing.
    return index >= 0 && index < Count() ? lines_[size_t(index)].text : QString();
}

bool TMultiappfrm::Checked(int index) const
{
    return index >= 0 && index < Count() && lines_[size_t(index)].checked;
}

void TMultiappfrm::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < Count())
        lines_[size_t(index)].checked = checked;
}

void TMultiappfrm::TickAll()
{
    for (Entry& e : lines_)
        e.checked = true;
}

void TMultiappfrm::ClearAll()
{
    for (Entry& e : lines_)
        e.checked = false;
}

TPreviewfrm::TPreviewfrm(std::function<void()> printLabel) : printLabel_(std::move(printLabel)) {}

TPreviewfrm::~TPreviewfrm() = default;

// Example: which 0 with 145 sets both shapes 145 high, moves the picture top to 34 with height 125
// and makes the client height 145 + 48 = 193; any other which only drops the bitmap, which
// Picture() then rebuilds at the new size.
void TPreviewfrm::FitToLabel(int which, int value)
{
    if (which == 0) {
        shape1_.setHeight(value);
        shape2_.setHeight(value);
        image1_.moveTop(shape1_.top() + 10);
        image1_.setHeight(value - 20);
        clientHeight_ = value + 2 * shape1_.top();
    } else if (which == 1) {
        shape1_.setWidth(value);
        shape2_.setWidth(value);
        image1_.moveLeft(shape1_.left() + 10);
        image1_.setWidth(value - 20);
        clientWidth_ = value + 2 * shape1_.left() + 110;
    }
    picture_.reset();
}

int TPreviewfrm::PictureWidth() const
{
    // A label narrower than 20 gives the picture a negative width; the bitmap still gets one
    // pixel.
    return std::max(1, image1_.width());
}

int TPreviewfrm::PictureHeight() const
{
    return std::max(1, image1_.height());
}

Bitmap& TPreviewfrm::Picture()
{
    if (!picture_)
        picture_ = std::make_unique<Bitmap>(PictureWidth(), PictureHeight());
    return *picture_;
}

void TPreviewfrm::PrintButtonClick()
{
    if (printLabel_)
        printLabel_();
}
