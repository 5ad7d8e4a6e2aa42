#include "label/document/form.h"

namespace {
// Window coordinates beyond this are not a size any desktop shows; a file
// asking for more is clamped rather than trusted.
constexpr int MaxClientExtent = 32767;
} // namespace

TForm::TForm(QObject* parent) : QObject(parent) {}

void TForm::SetCaption(const QString& v)
{
    if (caption_ == v)
        return;
    caption_ = v;
    emit Changed();
}

void TForm::SetClientHeight(int v)
{
    clientHeight_ = qBound(0, v, MaxClientExtent);
    emit Changed();
}

void TForm::SetClientWidth(int v)
{
    clientWidth_ = qBound(0, v, MaxClientExtent);
    emit Changed();
}
