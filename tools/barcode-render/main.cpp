// barcode-render: creates a barcode control, sets its published properties by
// name in the order given, and draws it into a white picture of a given size
// and resolution, or lists its symbol values and modules.
//
//   barcode-render [--control TStBarCode] [--set NAME=VALUE]... [--code-file FILE]
//                  [--rect WxH] [--dpi N] [--png FILE] [--modules]
//
// Enumerations are given by their names (BarCodeType=bcCode39), colours by
// name or #rrggbb, Booleans as True/False; Font.NAME=VALUE sets one attribute
// of the font. --code-file sets Code from the bytes of a file, each byte one
// character (so characters 0 to 255 can be given). An encoding error prints
// its message on standard error and exits with 2; a usage error exits with 1.

#include "barcode/stbarcode.h"
#include "platform/canvas.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTextStream>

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

QSize ParseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = parts.value(0).toInt(&okW);
    const int h = parts.value(1).toInt(&okH);
    if (parts.size() != 2 || !okW || !okH || w <= 0 || h <= 0 || w > 20000 || h > 20000)
        throw UsageError{QStringLiteral("--rect wants WxH, not \"%1\"").arg(text)};
    return {w, h};
}

int Run(const QStringList& args, QTextStream& out)
{
    std::unique_ptr<TStBarCode> control;
    QSize size(400, 150);
    int dpi = 96;
    QString pngFile;
    bool listModules = false;

    const auto next = [&](qsizetype& i) {
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 wants a value").arg(args[i])};
        return args[++i];
    };
    const auto ensureControl = [&] {
        if (!control)
            control = std::make_unique<TStBarCode>();
        return control.get();
    };

    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--control")) {
            const QString name = next(i);
            if (name != QLatin1String("TStBarCode"))
                throw UsageError{QStringLiteral("unknown control %1").arg(name)};
            control = std::make_unique<TStBarCode>();
        } else if (a == QLatin1String("--set")) {
            SetProperty(ensureControl(), next(i));
        } else if (a == QLatin1String("--code-file")) {
            QFile f(next(i));
            if (!f.open(QIODevice::ReadOnly))
                throw UsageError{QStringLiteral("cannot read %1").arg(f.fileName())};
            ensureControl()->SetCode(QString::fromLatin1(f.readAll()));
        } else if (a == QLatin1String("--rect")) {
            size = ParseSize(next(i));
        } else if (a == QLatin1String("--dpi")) {
            bool ok = false;
            dpi = next(i).toInt(&ok);
            if (!ok || dpi <= 0 || dpi > 10000)
                throw UsageError{QStringLiteral("--dpi wants a resolution")};
        } else if (a == QLatin1String("--png")) {
            pngFile = next(i);
        } else if (a == QLatin1String("--modules")) {
            listModules = true;
        } else {
            throw UsageError{QStringLiteral("unknown option %1").arg(a)};
        }
    }
    TStBarCode* bc = ensureControl();

    if (listModules)
        PrintModules(*bc, out);
    if (!pngFile.isEmpty()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        SetImageDpi(image, dpi, dpi);
        {
            Canvas canvas(&image);
            bc->DrawOnCanvas(canvas, Rect(0, 0, size.width(), size.height()));
        }
        if (!image.save(pngFile, "PNG"))
            throw UsageError{QStringLiteral("cannot write %1").arg(pngFile)};
    }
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
