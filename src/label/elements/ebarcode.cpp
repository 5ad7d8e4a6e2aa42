#include "label/elements/ebarcode.h"

#include "label/elements/barcoderestore.h"
#include "label/fields.h"
#include "lib1/utils.h"
#include "platform/numeric.h"

#include <QDir>

TPicture LoadPlaceholderPicture(const QString& progDir, const QString& fileName)
{
    TPicture picture;
    picture.LoadFromFile(QDir(progDir).filePath(fileName));
    return picture;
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
    return QString();
}

TEStBarcode::TEStBarcode(const QString& progDir, QObject* owner) : TStBarCode(owner)
{
    SetParentFont(false);
    SetBarCodeType(bcCode128);
    placeholder_ = LoadPlaceholderPicture(progDir, QString::fromLatin1(BarcodePlaceholderFile));
}

TEStBarcode::~TEStBarcode() = default;

void TEStBarcode::Paint(Canvas& canvas)
{
    CanvasStateGuard keep(canvas);
    canvas.brush().SetColor(QColor(255, 255, 255));
    canvas.font().SetHeight(-11);
    canvas.StretchDraw(Rect(0, 0, Width(), Height()), placeholder_.Image());
    const QString name = SymbologyName(BarCodeType());
    canvas.TextOut((Width() - 5 * int(name.size())) / 2, (Height() - 12) / 2, name);
}

void TEStBarcode::PrintTo(Canvas& canvas, int width, int height, const ElementRenderContext& context)
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    BarcodeRestore<TEStBarcode> restore(*this);

    QString code;
    if (context.Fields)
        context.Fields->ParseFields(Code(), field_, code);
    else
        code = Code();
    if (BarCodeType() == bcEAN_13) {
        code.remove(QLatin1Char(' '));
        if (code.size() < 12)
            code = PadRight(code, 12, QLatin1Char('0'));
    }
    try {
        SetCode(code);
    } catch (const Exception& error) {
        // The control holds the code without modules. The preview shows its
        // background; on paper a label without its barcode is no label, so
        // the print ends here with the reason (the code and font come back
        // on the way out).
        if (context.PrintMode == 1)
            throw EStBarCodeError(QStringLiteral("Barcode %1 cannot encode \"%2\": %3")
                                      .arg(objectName(), code, error.message()));
    }

    ::Font font = GetFont();
    font.SetHeight(MulDiv(font.Height(), height, int(Trunc(ch * 0.75))));
    SetFont(font);

    Rect r;
    r.Left = MulDiv(Left(), width, int(Trunc(cw * 1.25)));
    r.Top = MulDiv(Top(), height, int(Trunc(ch * 1.25)));
    r.Right = r.Left + MulDiv(Width(), width, int(Trunc(cw * 0.75)));
    r.Bottom = r.Top + MulDiv(Height(), height, int(Trunc(ch * 0.75)));
    DrawOnCanvas(canvas, r);
}
