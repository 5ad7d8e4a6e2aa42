/*
 * Builds the 1-D barcode element's symbols and faces. FilledCode fills the field tokens into the
 * code, Symbol encodes it and scales its font to the target, and DrawnSymbol picks a fallback when
 * encoding fails. draw, drawBackground and Footprint all start from TargetRect and that symbol.
 * When no symbol is made, DrawPlaceholderFace paints the PlaceholderPicture, decoded on first use,
 * with the symbology's name. PrintMode 1 turns an encoding failure into an exception, while the
 * other modes fall back.
 */
#include "label/elements/ebarcode.h"

#include "label/fields.h"
#include "lib1/utils.h"
#include "platform/numeric.h"

#include <QDir>
#include <QFile>

// Reads the file on every call; nothing is cached here, unlike PlaceholderPicture.
TPicture LoadPlaceholderPicture(const QString& progDir, const QString& fileName)
{
    TPicture picture;
    picture.LoadFromFile(QDir(progDir).filePath(fileName));
    return picture;
}

PlaceholderPicture::PlaceholderPicture(const QString& progDir, const char* fileName)
    : path_(QDir(progDir).filePath(QString::fromLatin1(fileName)))
{
    // The file is only opened to prove it can be read, and it closes when the QFile leaves scope;
    // decoding waits until Picture() is first called.
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path_, file.errorString()));
}

const TPicture& PlaceholderPicture::Picture() const
{
    // The first call decodes and caches the picture. Later calls return the cached one, even when
    // it was cleared after a failed load, so a broken file is read only once.
    if (!picture_) {
        picture_.emplace();
        try {
            picture_->LoadFromFile(path_);
        } catch (const Exception&) {
            // The face still shows the symbology's name.
            picture_->Clear();
        }
    }
    return *picture_;
}

QString SymbologyName(TStBarCode::TStBarCodeType type)
{
    switch (type) {
    case TStBarCode::bcUPC_A: return QStringLiteral(" UPC A ");
    case TStBarCode::bcUPC_E: return QStringLiteral(" UPC E ");
    case TStBarCode::bcEAN_8: return QStringLiteral(" EAN 8 ");
    case TStBarCode::bcEAN_13: return QStringLiteral(" EAN 13 ");
    case TStBarCode::bcInterleaved2of5: return QStringLiteral(" Interleaved 2 of 5 ");
    case TStBarCode::bcCodabar: return QStringLiteral(" Codabar ");
    case TStBarCode::bcCode11: return QStringLiteral(" Code 11 ");
    case TStBarCode::bcCode39: return QStringLiteral(" Code 39 ");
    case TStBarCode::bcCode93: return QStringLiteral(" Code 93 ");
    case TStBarCode::bcCode128: return QStringLiteral(" Code 128 ");
    }
    // A type missing from the switch gets an empty name, so its face shows the picture alone.
    return QString();
}

void DrawPlaceholderFace(Canvas& canvas, const Rect& rect, const PlaceholderPicture& picture, const QString& name)
{
    CanvasStateGuard keep(canvas);
    canvas.brush().SetColor(QColor(255, 255, 255));
    canvas.font().SetHeight(-11);
    canvas.StretchDraw(rect, picture.Picture().Image());
    // The name is centred by an estimate of 5 pixels per character and 12 of height: in a 100 by
    // 40 rect, " Code 128 " (10 characters) starts 25 in and 14 down.
    canvas.TextOut(rect.Left + (rect.Width() - 5 * int(name.size())) / 2, rect.Top + (rect.Height() - 12) / 2, name);
}

// placeholder_ is built before the body runs, so a missing picture file makes construction throw
// before any barcode setting is made.
TEStBarcode::TEStBarcode(const QString& progDir, QObject* owner)
    : TStBarCode(owner), placeholder_(progDir, BarcodePlaceholderFile)
{
    SetParentFont(false);
    SetBarCodeType(bcCode128);
    SetCode128Subset(csCodeB);
}

TEStBarcode::~TEStBarcode() = default;

void TEStBarcode::Paint(Canvas& canvas)
{
    DrawPlaceholderFace(canvas, Rect(0, 0, Width(), Height()), placeholder_, SymbologyName(BarCodeType()));
}

QString TEStBarcode::FilledCode(const ElementRenderContext& context) const
{
    QString code;
    if (context.Fields)
        context.Fields->ParseFields(Code(), field_, code);
    else
        code = Code();
    // For EAN-13, "4006 381" loses its blank to become "4006381" and is then padded to
    // "400638100000"; a code of 12 or more characters is left as it is.
    if (BarCodeType() == bcEAN_13) {
        code.remove(QLatin1Char(' '));
        if (code.size() < 12)
            code = PadRight(code, 12, QLatin1Char('0'));
    }
    return code;
}

Rect TEStBarcode::TargetRect(const ElementRenderContext& context) const
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    const int width = context.TargetWidth;
    const int height = context.TargetHeight;
    Rect r;
    // Positions divide by 1.25 times the design size and sizes by 0.75 times it. With ClientWidth
    // 400 and TargetWidth 1000, Left 100 maps to 100*1000/500 = 200 and Width 120 maps to
    // 120*1000/300 = 400.
    r.Left = MulDiv(Left(), width, int(Trunc(cw * 1.25)));
    r.Top = MulDiv(Top(), height, int(Trunc(ch * 1.25)));
    r.Right = r.Left + MulDiv(Width(), width, int(Trunc(cw * 0.75)));
    r.Bottom = r.Top + MulDiv(Height(), height, int(Trunc(ch * 0.75)));
    return r;
}

std::unique_ptr<TStBarCode> TEStBarcode::Symbol(const ElementRenderContext& context, bool encode) const
{
    const QString code = FilledCode(context);
    std::unique_ptr<TStBarCode> symbol;
    try {
        // SymbolFor throws when the code cannot be encoded. In PrintMode 1 the error is rethrown
        // with the element and the code named; every other mode returns null instead.
        symbol = SymbolFor(code, encode);
    } catch (const Exception& error) {
        // On paper a label without its barcode is no label: the print ends
        // here with the reason.
        if (context.PrintMode == 1)
            throw EStBarCodeError(QStringLiteral("Barcode %1 cannot encode \"%2\": %3")
                                      .arg(objectName(), code, error.message()));
        return nullptr;
    }
    ::Font font = symbol->GetFont();
    // The font height uses the same 0.75 factor as the box height, so the human-readable line
    // keeps its size relative to the bars.
    font.SetHeight(MulDiv(font.Height(), context.TargetHeight, int(Trunc(context.ClientHeight * 0.75))));
    symbol->SetFont(font);
    return symbol;
}

std::unique_ptr<TStBarCode> TEStBarcode::DrawnSymbol(const ElementRenderContext& context) const
{
    // The first attempt encodes fully. In PrintMode 1 a failure has already thrown, so the
    // bar-less second attempt only runs for the other non-zero modes. In mode 0 the result stays
    // null and the placeholder is drawn.
    std::unique_ptr<TStBarCode> symbol = Symbol(context, true);
    // The preview shows the background and the text without bars.
    if (!symbol && context.PrintMode != 0)
        symbol = Symbol(context, false);
    return symbol;
}

void TEStBarcode::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    // Runs both halves at once: the background now, then the returned ink step straight away.
    drawBackground(canvas, context)();
}

std::function<void()> TEStBarcode::drawBackground(Canvas& canvas, const ElementRenderContext& context) const
{
    const Rect r = TargetRect(context);
    // The unique_ptr becomes a shared_ptr so that the returned step keeps the symbol alive after
    // this function returns. canvas is captured by reference, and this is captured in the
    // placeholder case, so both must outlive the step.
    std::shared_ptr<TStBarCode> symbol = DrawnSymbol(context);
    if (!symbol)
        return [this, &canvas, r] { DrawPlaceholderFace(canvas, r, placeholder_, SymbologyName(BarCodeType())); };
    symbol->DrawBackgroundOnCanvas(canvas, r);
    return [symbol, &canvas, r] { symbol->DrawInkOnCanvas(canvas, r); };
}

Rect TEStBarcode::Footprint(Canvas& canvas, const ElementRenderContext& context) const
{
    ElementRenderContext quiet = context;
    // A copy with PrintMode 0 makes an unencodable code return an empty Rect instead of throwing,
    // and it skips the bar-less fallback.
    quiet.PrintMode = 0;
    std::unique_ptr<TStBarCode> symbol = Symbol(quiet, true);
    if (!symbol)
        return Rect();
    return symbol->SymbolFootprint(canvas, TargetRect(context));
}
