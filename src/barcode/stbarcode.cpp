#include "barcode/stbarcode.h"

namespace {

bool ForcesUnitRatio(TStBarCode::TStBarCodeType type)
{
    switch (type) {
    case TStBarCode::bcInterleaved2of5:
    case TStBarCode::bcCode11:
    case TStBarCode::bcCode39:
    case TStBarCode::bcCode93:
    case TStBarCode::bcCode128:
        return true;
    default:
        return false;
    }
}

// Code 39 has no lower-case letters and Codabar's start/stop letters are kept
// lower-case; only the ASCII letters change.
struct Casing {
    char16_t from = 0; // the first letter that changes ('a' or 'A'), 0: none
    char16_t Cased(char16_t u) const
    {
        if (from == 0 || u < from || u > from + 25)
            return u;
        return from == u'a' ? char16_t(u - (u'a' - u'A')) : char16_t(u + (u'a' - u'A'));
    }
};

Casing CasingOf(TStBarCode::TStBarCodeType type)
{
    if (type == TStBarCode::bcCode39)
        return {u'a'};
    if (type == TStBarCode::bcCodabar)
        return {u'A'};
    return {};
}

} // namespace

TStBarCode::TStBarCode(QObject* owner) : PublishedControl(owner), barInfo_(std::make_unique<TStBarCodeInfo>())
{
    SetBounds(0, 0, 200, 75);
    // The control's own background rather than its parent's.
    color_ = Qt::white;
    SetParentColor(false);
    SetCode(QStringLiteral("123456789012"));
}

TStBarCode::~TStBarCode() = default;

// ---- base control properties -----------------------------------------------------

void TStBarCode::SetColor(const QColor& v)
{
    if (color_ == v)
        return;
    color_ = v;
    SetParentColor(false);
    Repaint();
}

void TStBarCode::SetFont(const ::Font& v)
{
    font_ = v;
    SetParentFont(false);
    Repaint();
}

// ---- symbol properties --------------------------------------------------------------

void TStBarCode::Rebuild()
{
    // Repaint also after a rejected encoding: the emptied symbol must show.
    struct RepaintOnExit {
        TStBarCode* self;
        ~RepaintOnExit() { self->Repaint(); }
    } repaint{this};
    BuildModules();
}

void TStBarCode::SetAddCheckChar(bool v)
{
    if (addCheckChar_ == v)
        return;
    addCheckChar_ = v;
    Rebuild();
}

void TStBarCode::SetBarCodeType(TStBarCodeType v)
{
    if (barCodeType_ == v)
        return;
    barCodeType_ = v;
    Rebuild();
}

void TStBarCode::SetBarColor(const QColor& v)
{
    if (barColor_ == v)
        return;
    barColor_ = v;
    Repaint();
}

void TStBarCode::SetBarToSpaceRatio(double v)
{
    if (ForcesUnitRatio(barCodeType_))
        v = 1.0;
    if (barToSpaceRatio_ == v)
        return;
    barToSpaceRatio_ = v;
    Rebuild();
}

void TStBarCode::SetBarNarrowToWideRatio(int v)
{
    if (barNarrowToWideRatio_ == v)
        return;
    barNarrowToWideRatio_ = v;
    Rebuild();
}

void TStBarCode::SetBarWidth(double v)
{
    if (barWidth_ == v)
        return;
    barWidth_ = v;
    Repaint();
}

void TStBarCode::SetBearerBars(bool v)
{
    if (bearerBars_ == v)
        return;
    bearerBars_ = v;
    Repaint();
}

void TStBarCode::SetCode(const QString& v)
{
    const Casing casing = CasingOf(barCodeType_);
    if (casing.from == 0) {
        if (v == text_)
            return;
        text_ = v;
        TextChanged();
        return;
    }
    // Compared as it will be kept, without making the cased copy first.
    const char16_t* in = reinterpret_cast<const char16_t*>(v.utf16());
    const qsizetype n = v.size();
    bool same = n == text_.size();
    bool changes = false;
    const char16_t* old = reinterpret_cast<const char16_t*>(text_.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = casing.Cased(in[i]);
        changes |= c != in[i];
        same = same && c == old[i];
    }
    if (same)
        return;
    if (!changes) {
        text_ = v; // shared, not copied
    } else {
        // Written over the old text where it is ours alone: no allocation.
        text_.resize(n);
        char16_t* out = reinterpret_cast<char16_t*>(text_.data());
        for (qsizetype i = 0; i < n; ++i)
            out[i] = casing.Cased(in[i]);
    }
    TextChanged();
}

void TStBarCode::TextChanged() { Rebuild(); }

void TStBarCode::SetCode128Subset(TStCode128CodeSubset v)
{
    if (code128Subset_ == v)
        return;
    code128Subset_ = v;
    Rebuild();
}

void TStBarCode::SetExtendedSyntax(bool v)
{
    if (extendedSyntax_ == v)
        return;
    extendedSyntax_ = v;
    Rebuild();
}

void TStBarCode::SetShowCode(bool v)
{
    if (showCode_ == v)
        return;
    showCode_ = v;
    Repaint();
}

void TStBarCode::SetShowGuardChars(bool v)
{
    if (showGuardChars_ == v)
        return;
    showGuardChars_ = v;
    Repaint();
}

void TStBarCode::SetSupplementalCode(const QString& v)
{
    if (supplementalCode_ == v)
        return;
    supplementalCode_ = v;
    Rebuild();
}

void TStBarCode::SetTallGuardBars(bool v)
{
    if (tallGuardBars_ == v)
        return;
    tallGuardBars_ = v;
    Repaint();
}

void TStBarCode::Loaded()
{
    loading_ = false;
    try {
        Rebuild();
    } catch (const Exception&) {
        // A code the symbology cannot take yet (a field token such as
        // "[NHSNo]" in a numeric symbology) stays as it was stored, without
        // bars, as after an assignment: it is encoded, or refused, when the
        // label prints. Refusing it here would lose the saved label.
    }
}

std::unique_ptr<TStBarCode> TStBarCode::SymbolFor(const QString& code, bool encode) const
{
    auto s = std::make_unique<TStBarCode>();
    s->loading_ = true;
    s->SetBounds(Left(), Top(), Width(), Height());
    s->font_ = font_;
    s->SetParentFont(ParentFont());
    s->color_ = color_;
    s->addCheckChar_ = addCheckChar_;
    s->barCodeType_ = barCodeType_;
    s->barColor_ = barColor_;
    s->barToSpaceRatio_ = barToSpaceRatio_;
    s->barNarrowToWideRatio_ = barNarrowToWideRatio_;
    s->barWidth_ = barWidth_;
    s->code128Subset_ = code128Subset_;
    s->bearerBars_ = bearerBars_;
    s->showCode_ = showCode_;
    s->showGuardChars_ = showGuardChars_;
    s->supplementalCode_ = supplementalCode_;
    s->tallGuardBars_ = tallGuardBars_;
    s->extendedSyntax_ = extendedSyntax_;
    s->text_.clear();
    s->SetCode(code);
    s->loading_ = false;
    s->barInfo_->ClearBars();
    if (encode)
        s->BuildModules();
    return s;
}
