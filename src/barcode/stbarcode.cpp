#include "barcode/stbarcode.h"

#include <algorithm>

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
// lower-case; only the ASCII letters change. A code already in its case is
// shared, not copied.
QString CasedCode(const QString& code, TStBarCode::TStBarCodeType type)
{
    if (type != TStBarCode::bcCode39 && type != TStBarCode::bcCodabar)
        return code;
    const char16_t from = type == TStBarCode::bcCode39 ? u'a' : u'A';
    const auto changes = [from](char16_t u) { return u >= from && u <= from + 25; };
    const char16_t* begin = reinterpret_cast<const char16_t*>(code.utf16());
    const char16_t* end = begin + code.size();
    const char16_t* first = std::find_if(begin, end, changes);
    if (first == end)
        return code;
    QString s = code;
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    const char16_t shift = char16_t(u'a' - u'A');
    for (qsizetype i = first - begin; i < s.size(); ++i)
        if (changes(out[i]))
            out[i] = char16_t(from == u'a' ? out[i] - shift : out[i] + shift);
    return s;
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
    const QString cased = CasedCode(v, barCodeType_);
    if (cased == text_)
        return;
    text_ = cased;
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
