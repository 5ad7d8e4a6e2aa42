// barcode-render: creates a barcode control, sets its published properties by
// name in the order given, and draws it into a white picture, or lists its
// symbol values and modules (linear) or its codewords (PDF417).
//
//   barcode-render [--control TStBarCode|TStPDF417Barcode | --pdf417]
//                  [--set NAME=VALUE]... [--code-file FILE]
//                  [--rect WxH] [--dpi N] [--png FILE] [--modules | --codewords]
//
// Enumerations are given by their names (BarCodeType=bcCode39,
// ECCLevel=ecLevel2), colours by name or #rrggbb, Booleans as True/False;
// Font.NAME=VALUE sets one attribute of the font. --code-file sets Code from
// the bytes of a file, each byte one character (so characters 0 to 255 can be
// given). The control is chosen before any --set or --code-file.
//
// The linear control is drawn with DrawOnCanvas into a picture of --rect
// pixels (400x150 unless given) at --dpi dots per inch (96 unless given).
//
// The PDF417 control is drawn with DrawOnCanvasAtResolution at --dpi onto a
// picture of exactly the rendered size. The control's own (screen) size is
// --rect when given, else the Width and Height given with --set, else fitted
// to its symbol with its quiet zones and caption (under RelativeBarHeight the
// height stays the control's, as the rows fill it). --codewords prints the
// error-correction level in use, the rows, the data columns and every
// codeword of the symbol in row order (length descriptor, data, pads, error
// correction).
//
// An encoding error prints its message on standard error and exits with 2; a
// usage error exits with 1.

#include "barcode/pdf417barcode.h"
#include "barcode/stbarcode.h"
#include "platform/canvas.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

struct UsageError {
    QString message;
};

std::optional<QVariant> ConvertValue(const QMetaProperty& prop, const QString& text)
{
    if (prop.isEnumType()) {
        bool ok = false;
        const int v = prop.enumerator().keysToValue(text.toLatin1().constData(), &ok);
        if (!ok)
            return std::nullopt;
        return QVariant(v);
    }
    switch (prop.metaType().id()) {
    case QMetaType::Bool:
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        return std::nullopt;
    case QMetaType::Int: {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case QMetaType::QColor: {
        const QColor c = QColor::fromString(text);
        return c.isValid() ? std::optional<QVariant>(QVariant(c)) : std::nullopt;
    }
    case QMetaType::QString:
        return QVariant(text);
    default:
        return std::nullopt;
    }
}

// Sets NAME=VALUE on the object; NAME may be GADGET.FIELD for a property
// whose value is a gadget (the font).
void SetProperty(QObject* object, const QString& assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw UsageError{QStringLiteral("--set wants NAME=VALUE, not \"%1\"").arg(assignment)};
    const QString name = assignment.left(eq);
    const QString value = assignment.mid(eq + 1);
    const QString outer = name.section(QLatin1Char('.'), 0, 0);
    const QString inner = name.section(QLatin1Char('.'), 1);

    const QMetaObject* mo = object->metaObject();
    const int index = mo->indexOfProperty(outer.toLatin1().constData());
    if (index < 0)
        throw UsageError{QStringLiteral("no property %1").arg(outer)};
    const QMetaProperty prop = mo->property(index);

    if (inner.isEmpty()) {
        const std::optional<QVariant> v = ConvertValue(prop, value);
        if (!v)
            throw UsageError{QStringLiteral("bad value for %1: %2").arg(name, value)};
        prop.write(object, *v);
        return;
    }
    const QMetaObject* gadget = prop.metaType().metaObject();
    if (!gadget)
        throw UsageError{QStringLiteral("%1 has no fields").arg(outer)};
    const int fieldIndex = gadget->indexOfProperty(inner.toLatin1().constData());
    if (fieldIndex < 0)
        throw UsageError{QStringLiteral("no property %1").arg(name)};
    const QMetaProperty field = gadget->property(fieldIndex);
    const std::optional<QVariant> v = ConvertValue(field, value);
    if (!v)
        throw UsageError{QStringLiteral("bad value for %1: %2").arg(name, value)};
    QVariant whole = prop.read(object);
    field.writeOnGadget(whole.data(), *v);
    prop.write(object, whole);
}

QString KindNames(TStBarKindSet kinds)
{
    static const std::pair<TStBarKind, const char*> names[] = {
        {bkSpace, "space"}, {bkBar, "bar"},         {bkLoweredBar, "lowered"},
        {bkGuard, "guard"}, {bkSupplement, "supplement"}, {bkGap, "gap"}};
    QStringList parts;
    for (const auto& [kind, name] : names)
        if (HasKind(kinds, kind))
            parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

void PrintModules(const TStBarCode& bc, QTextStream& out)
{
    QStringList values;
    for (int i = 1; i <= bc.Values().Count(); ++i)
        values << QString::number(bc.Values().At(i));
    out << "values: " << values.join(QLatin1Char(' ')) << '\n';
    for (const TStBarData& item : bc.BarInfo().Items())
        out << KindNames(item.Kind) << ' ' << item.Modules << '\n';
}

constexpr int kMaxPictureSide = 20000;

QSize ParseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = parts.value(0).toInt(&okW);
    const int h = parts.value(1).toInt(&okH);
    if (parts.size() != 2 || !okW || !okH || w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        throw UsageError{QStringLiteral("--rect wants WxH, not \"%1\"").arg(text)};
    return {w, h};
}

void PrintCodewords(const TStPDF417Barcode& bc, QTextStream& out)
{
    int columns = 0;
    int rows = 0;
    bc.ComputeSize(columns, rows);
    QStringList values;
    for (int v : bc.SymbolCodewords())
        values << QString::number(v);
    out << "level: " << bc.EffectiveECCLevel() << '\n'
        << "rows: " << rows << '\n'
        << "columns: " << columns << '\n'
        << "codewords: " << values.join(QLatin1Char(' ')) << '\n';
}

// The smallest size that shows the whole symbol with its quiet zones and
// caption, in the control's own (screen) pixels.
QSize FittedSize(TStPDF417Barcode& bc)
{
    const qint64 quiet = 2 * qint64(bc.QuietZone());
    qint64 width = bc.SymbolPixelWidth(0) + quiet;
    qint64 height = bc.RelativeBarHeight() ? bc.Height() : bc.SymbolPixelHeight(0) + quiet;
    if (!bc.Caption().isEmpty()) {
        // Measured where the layout measures it: on the control's own picture.
        Canvas& cv = bc.bitmap().canvas();
        cv.SetFont(bc.GetFont());
        width = std::max<qint64>(width, cv.TextWidth(bc.Caption()));
        if (bc.CaptionLayout() != TStCustom2DBarcode::tlCenter && !bc.RelativeBarHeight())
            height += cv.TextHeight(QStringLiteral("Yg0")) + 4;
    }
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        throw UsageError{QStringLiteral("the symbol needs a picture of %1x%2 pixels").arg(width).arg(height)};
    return QSize(int(width), int(height));
}

void DrawPDF417(TStPDF417Barcode& bc, int dpi, const QString& pngFile)
{
    // The picture is the rendered size: the control's size scaled from the
    // screen's resolution, fractions dropped, as the control scales it.
    const double scale = double(dpi) / ScreenPixelsPerInch();
    const double w = std::floor(bc.Width() * scale);
    const double h = std::floor(bc.Height() * scale);
    if (w > kMaxPictureSide || h > kMaxPictureSide)
        throw UsageError{QStringLiteral("a picture of %1x%2 pixels is too large").arg(w).arg(h)};
    QImage image(std::max(int(w), 1), std::max(int(h), 1), QImage::Format_RGB32);
    if (image.isNull())
        throw UsageError{QStringLiteral("no memory for the picture")};
    image.fill(Qt::white);
    SetImageDpi(image, dpi, dpi);
    {
        Canvas canvas(&image);
        bc.DrawOnCanvasAtResolution(canvas, QPoint(0, 0), dpi, dpi);
    }
    if (!image.save(pngFile, "PNG"))
        throw UsageError{QStringLiteral("cannot write %1").arg(pngFile)};
}

void DrawLinear(TStBarCode& bc, QSize size, int dpi, const QString& pngFile)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, dpi, dpi);
    {
        Canvas canvas(&image);
        bc.DrawOnCanvas(canvas, Rect(0, 0, size.width(), size.height()));
    }
    if (!image.save(pngFile, "PNG"))
        throw UsageError{QStringLiteral("cannot write %1").arg(pngFile)};
}

int Run(const QStringList& args, QTextStream& out)
{
    std::unique_ptr<TStBarCode> linear;
    std::unique_ptr<TStPDF417Barcode> pdf417;
    std::optional<QSize> rect;
    int dpi = 96;
    QString pngFile;
    bool listModules = false;
    bool listCodewords = false;
    bool sizeSet = false; // Width or Height given with --set

    const auto next = [&](qsizetype& i) {
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 wants a value").arg(args[i])};
        return args[++i];
    };
    const auto choose = [&](const QString& name) {
        if (linear || pdf417)
            throw UsageError{QStringLiteral("the control is chosen once, before --set and --code-file")};
        if (name == QLatin1String("TStBarCode"))
            linear = std::make_unique<TStBarCode>();
        else if (name == QLatin1String("TStPDF417Barcode"))
            pdf417 = std::make_unique<TStPDF417Barcode>();
        else
            throw UsageError{QStringLiteral("unknown control %1").arg(name)};
    };
    const auto control = [&]() -> QObject* {
        if (!linear && !pdf417)
            linear = std::make_unique<TStBarCode>();
        return pdf417 ? static_cast<QObject*>(pdf417.get()) : linear.get();
    };

    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--control")) {
            choose(next(i));
        } else if (a == QLatin1String("--pdf417")) {
            choose(QStringLiteral("TStPDF417Barcode"));
        } else if (a == QLatin1String("--set")) {
            const QString assignment = next(i);
            const QString name = assignment.section(QLatin1Char('='), 0, 0);
            if (name == QLatin1String("Width") || name == QLatin1String("Height"))
                sizeSet = true;
            SetProperty(control(), assignment);
        } else if (a == QLatin1String("--code-file")) {
            QFile f(next(i));
            if (!f.open(QIODevice::ReadOnly))
                throw UsageError{QStringLiteral("cannot read %1").arg(f.fileName())};
            const QString code = QString::fromLatin1(f.readAll());
            control();
            if (pdf417)
                pdf417->SetCode(code);
            else
                linear->SetCode(code);
        } else if (a == QLatin1String("--rect")) {
            rect = ParseSize(next(i));
        } else if (a == QLatin1String("--dpi")) {
            bool ok = false;
            dpi = next(i).toInt(&ok);
            if (!ok || dpi <= 0 || dpi > 10000)
                throw UsageError{QStringLiteral("--dpi wants a resolution")};
        } else if (a == QLatin1String("--png")) {
            pngFile = next(i);
        } else if (a == QLatin1String("--modules")) {
            listModules = true;
        } else if (a == QLatin1String("--codewords")) {
            listCodewords = true;
        } else {
            throw UsageError{QStringLiteral("unknown option %1").arg(a)};
        }
    }
    control();

    if (pdf417) {
        if (listModules)
            throw UsageError{QStringLiteral("--modules lists a linear barcode; --codewords lists PDF417")};
        const std::optional<QSize> size = rect ? rect : sizeSet ? std::nullopt : std::optional(FittedSize(*pdf417));
        if (size)
            pdf417->SetBounds(pdf417->Left(), pdf417->Top(), size->width(), size->height());
        if (listCodewords)
            PrintCodewords(*pdf417, out);
        if (!pngFile.isEmpty())
            DrawPDF417(*pdf417, dpi, pngFile);
        return 0;
    }

    if (listCodewords)
        throw UsageError{QStringLiteral("--codewords lists PDF417; --modules lists a linear barcode")};
    if (listModules)
        PrintModules(*linear, out);
    if (!pngFile.isEmpty())
        DrawLinear(*linear, rect.value_or(QSize(400, 150)), dpi, pngFile);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        return Run(app.arguments(), out);
    } catch (const UsageError& e) {
        err << "barcode-render: " << e.message << '\n';
        return 1;
    } catch (const Exception& e) {
        out.flush();
        err << e.message() << '\n';
        return 2;
    }
}
