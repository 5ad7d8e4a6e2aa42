/*
 * Reads and writes label elements through Qt's dynamic properties and inherits() by class name, so
 * callers need no element headers. A property the element lacks reads as an invalid QVariant, so
 * the text getters give empty and stretchText gives false.
 */
#include "label/document/elementaccess.h"

#include "label/stream/metavalues.h"
#include "platform/canvas_tools.h"

#include <QObject>
#include <QVariant>

namespace ElementAccess {

bool isTextElement(const QObject* e) { return e && e->inherits("TELabel"); }
bool isPdf417Element(const QObject* e) { return e && e->inherits("TEStPDF417Barcode"); }
bool isBarcodeElement(const QObject* e) { return e && e->inherits("TEStBarcode"); }

int fontHeight(const QObject* e)
{
    const QVariant v = e->property("Font");
    // Gives 0 when the element has no Font property that converts to a Font.
    return v.canConvert<::Font>() ? v.value<::Font>().Height() : 0;
}

void setFontHeight(QObject* e, int height)
{
    const QVariant v = e->property("Font");
    if (!v.canConvert<::Font>())
        return;
    ::Font f = v.value<::Font>();
    f.SetHeight(height);
    e->setProperty("Font", QVariant::fromValue(f));
}

bool stretchText(const QObject* e) { return e->property("Stretchtext").toBool(); }

QString text(const QObject* e) { return e->property("Text").toString(); }
void setText(QObject* e, const QString& t) { e->setProperty("Text", t); }
QString code(const QObject* e) { return e->property("Code").toString(); }
void setCode(QObject* e, const QString& c) { e->setProperty("Code", c); }

void setFieldNone(QObject* e)
{
    const QMetaProperty p = MetaValues::findProperty(e->metaObject(), QStringLiteral("Field"));
    if (p.isValid() && MetaValues::isEnumeration(p.metaType()))
        p.write(e, MetaValues::enumFromNumber(p.metaType(), 0));
}

QStringList linesOf(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // CR, LF and CR LF each end one line; for example, a CR LF b CR c gives a, b, c.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // A trailing break adds no empty last line: "a" followed by CR LF gives just a, and empty text
    // gives no lines.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString textOf(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

} // namespace ElementAccess
