#include "label/elements/epdf417.h"

#include "label/elements/barcoderestore.h"
#include "label/elements/ebarcode.h"
#include "label/elements/elabel.h"
#include "label/fields.h"
#include "platform/numeric.h"

TEStPDF417Barcode::TEStPDF417Barcode(const QString& progDir, QObject* owner) : TStPDF417Barcode(owner)
{
    SetParentFont(false);
    SetAlignment(taLeftJustify);
    SetRelativeBarHeight(true);
    SetHeight(50);
    SetBarWidth(1);
    SetNumColumns(8);
    SetECCLevel(ecLevel2);
    placeholder_ = LoadPlaceholderPicture(progDir, QString::fromLatin1(PDF417PlaceholderFile));
}

TEStPDF417Barcode::~TEStPDF417Barcode() = default;

void TEStPDF417Barcode::SetField(TEFieldtype v)
{
    field_ = v;
    using K = TEFieldtype;
    const auto between = [v](K first, K last) { return int(v) >= int(first) && int(v) <= int(last); };
    // Of the fields a token text stands for, the derived and variable ones
    // (initials, Windows user, fixed and prompt variables) keep the code.
    if (between(K::ID, K::Previousname) || between(K::Address1, K::HospNumber) || between(K::ApPatname, K::APReason))
        SetCode(fieldTokenText(v));
}

namespace {
int checkedResolution(int v)
{
    if (v < 0 || v > TEStPDF417Barcode::MaxResolution)
        throw Exception(QStringLiteral("Invalid resolution %1: it must lie between 0 and %2 dots per inch")
                            .arg(v)
                            .arg(TEStPDF417Barcode::MaxResolution));
    return v;
}
} // namespace

void TEStPDF417Barcode::SetResolutionX(int v)
{
    resolutionX_ = checkedResolution(v);
}

void TEStPDF417Barcode::SetResolutionY(int v)
{
    resolutionY_ = checkedResolution(v);
}

void TEStPDF417Barcode::Paint(Canvas& canvas)
{
    CanvasStateGuard keep(canvas);
    canvas.brush().SetColor(QColor(255, 255, 255));
    canvas.font().SetHeight(-11);
    canvas.StretchDraw(Rect(0, 0, Width(), Height()), placeholder_.Image());
    canvas.TextOut((Width() - 50) / 2, (Height() - 12) / 2, QStringLiteral(" PDF417 "));
}

void TEStPDF417Barcode::PrintTo(Canvas& canvas, int width, int height, const ElementRenderContext& context)
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    BarcodeRestore<TEStPDF417Barcode> restore(*this);

    QString code;
    if (context.Fields)
        context.Fields->ParseFields(Code(), field_, code);
    else
        code = Code();
    SetCode(code);
    if (hideBlankLines_)
        SetCode(RemoveBlankLines(Code()));
    // Line breaks are kept as carriage returns alone.
    QString noLineFeeds = Code();
    noLineFeeds.remove(QLatin1Char('\n'));
    SetCode(noLineFeeds);

    ::Font font = GetFont();
    font.SetHeight(MulDiv(font.Height(), height, int(Trunc(ch * 0.75))));
    SetFont(font);

    const QPoint at(MulDiv(Left(), width, int(Trunc(cw * 1.25))), MulDiv(Top(), height, int(Trunc(ch * 1.25))));
    if (context.PrintMode == 1) {
        if (resolutionX_ == 0)
            resolutionX_ = canvas.LogPixelsX();
        if (resolutionY_ == 0)
            resolutionY_ = canvas.LogPixelsY();
        DrawOnCanvasAtResolution(canvas, at, resolutionX_, resolutionY_);
    } else if (context.PrintMode == 2) {
        DrawOnCanvasAt(canvas, at);
    }
}
