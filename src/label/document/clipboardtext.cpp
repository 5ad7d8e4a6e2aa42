/*
 * Moves label elements through the clipboard as component text. Write joins each element's text
 * block. Paste wraps the blocks in one outer object, parses them and checks every block before
 * creating anything. It then creates and loads the elements one by one, deleting all of them if
 * any step throws. FromMime and ToMime carry the bytes under the MimeType format with a plain-text
 * copy.
 */
#include "label/document/clipboardtext.h"

#include "label/document/mdilabel.h"
#include "label/stream/componentreader.h"
#include "label/stream/componentwriter.h"
#include "label/stream/metavalues.h"
#include "label/stream/textparser.h"
#include "label/stream/textwriter.h"
#include "label/elements/elementclasses.h"
#include "platform/control.h"

#include <QMimeData>
#include <QSet>

namespace ClipboardText {

namespace {

// As in label files: whole numbers beyond 16 bits come only from damaged or
// hostile text, and would overflow the elements' drawing arithmetic.
constexpr qint64 MinNumber = -32768;
constexpr qint64 MaxNumber = 32767;
// A selection is a few elements; anything near this is not one.
constexpr int MaxElements = 2000;

void checkBlock(const StreamObject& block)
{
    // A block whose class has no known meta-object is rejected before any element is made.
    const QMetaObject* meta = LabelElementMetaObject(block.className);
    if (!meta)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(block.className));
    // A pasted element is a leaf: blocks nested inside it are refused.
    if (!block.children.empty())
        throw EReadError(QStringLiteral("Line %1: %2 cannot hold other elements").arg(block.line).arg(block.name));
    for (const StreamProperty& p : block.properties)
        if (p.value.kind == StreamValue::Integer && (p.value.integer < MinNumber || p.value.integer > MaxNumber)
            && MetaValues::isIntegral(MetaValues::streamPropertyType(meta, p.name)))
            throw EReadError(QStringLiteral("Line %1: Number out of range (%2)").arg(p.line).arg(p.name));
}

} // namespace

QByteArray Write(const QList<Control*>& elements)
{
    QByteArray out;
    for (const Control* e : elements)
        out += WriteComponentText(WriteComponent(e, e->objectName()));
    return out;
}

QList<Control*> Paste(TMDILabel& window, const QByteArray& text)
{
    // The blocks stand one after another; one outer block makes them a tree
    // the reader takes as it stands.
    const QString body = DecodeComponentText(text);
    const StreamObject tree
        = ParseComponentText(QStringLiteral("object Clipboard: TClipboard\r\n") + body + QStringLiteral("\r\nend\r\n"));
    if (tree.children.empty())
        throw EReadError(QStringLiteral("The clipboard holds no label elements"));
    // Every block is checked before the first is created, so bad text fails with nothing made.
    if (tree.children.size() > size_t(MaxElements))
        throw EReadError(QStringLiteral("The clipboard holds too many elements"));
    for (const StreamObject& block : tree.children)
        checkBlock(block);

    QList<Control*> made;
    try {
        for (const StreamObject& block : tree.children) {
            Control* control = window.CreateElement(block.className);
            made.append(control);
            if (!block.name.isEmpty()) {
                // A name another element already uses, in any letter case, is not applied, and the
                // element keeps the name CreateElement gave it.
                bool taken = false;
                for (const Control* e : window.Elements())
                    if (e != control && e->objectName().compare(block.name, Qt::CaseInsensitive) == 0)
                        taken = true;
                if (!taken)
                    control->setObjectName(block.name);
            }
            // BeginLoading and Loaded are called only on classes that declare them, around the
            // property reads.
            const bool loads = control->metaObject()->indexOfMethod("BeginLoading()") >= 0;
            if (loads)
                QMetaObject::invokeMethod(control, "BeginLoading");
            ReadComponentProperties(control, block.properties);
            if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
                QMetaObject::invokeMethod(control, "Loaded");
        }
    } catch (...) {
        // Nothing half-pasted stays on the label.
        qDeleteAll(made);
        throw;
    }
    return made;
}

QByteArray FromMime(const QMimeData* mime)
{
    if (!mime)
        return {};
    if (mime->hasFormat(QLatin1String(MimeType)))
        return mime->data(QLatin1String(MimeType));
    if (mime->hasText()) {
        const QString text = mime->text();
        // Plain text is accepted only if, after leading whitespace, it starts with "object " in
        // any letter case.
        if (text.trimmed().startsWith(QLatin1String("object "), Qt::CaseInsensitive))
            return text.toUtf8();
    }
    return {};
}

QMimeData* ToMime(const QByteArray& text)
{
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(MimeType), text);
    // The same bytes also go as text, so FromMime can read them back from text alone.
    mime->setText(QString::fromUtf8(text));
    return mime;
}

} // namespace ClipboardText
