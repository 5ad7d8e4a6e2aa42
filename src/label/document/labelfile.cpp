// The label file: the window and its elements in the text form.
#include "label/document/mdilabel.h"

#include "label/document/labelhost.h"
#include "label/elements/imagecontrol.h"
#include "label/stream/classregistry.h"
#include "label/stream/componentreader.h"
#include "label/stream/componentwriter.h"
#include "label/stream/metavalues.h"
#include "label/stream/textparser.h"
#include "label/stream/streamtree.h"
#include "label/stream/textwriter.h"
#include "platform/control.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every whole-number setting of an element (position, size, line and bar
// widths, font height, resolution, columns) lives far inside a window's
// 16-bit coordinates; numbers beyond them only come from damaged files, and
// would overflow the arithmetic the elements draw with.
constexpr qint64 MinElementNumber = -32768;
constexpr qint64 MaxElementNumber = 32767;

// Far more elements than any label holds (a few dozen at most).
constexpr int MaxElements = 2000;

// Refuses, before anything changes, a file naming a class nobody registered,
// holding more elements than a label can or giving an element a number no
// label can hold.
void checkBlocks(const StreamObject& block, const ComponentClassRegistry& classes, int& count)
{
    for (const StreamObject& child : block.children) {
        if (++count > MaxElements)
            throw EReadError(QStringLiteral("Line %1: The label holds too many elements").arg(child.line));
        const ComponentClassRegistry::Entry& entry = classes.Get(child.className);
        for (const StreamProperty& p : child.properties)
            if (p.value.kind == StreamValue::Integer
                && (p.value.integer < MinElementNumber || p.value.integer > MaxElementNumber)
                && MetaValues::isIntegral(MetaValues::streamPropertyType(entry.meta, p.name)))
                throw EReadError(QStringLiteral("Line %1: Number out of range (%2)").arg(p.line).arg(p.name));
        checkBlocks(child, classes, count);
    }
}

} // namespace

QByteArray TMDILabel::WriteLabel() const
{
    StreamObject root = WriteComponent(this, objectName());
    for (const Control* e : elements_)
        root.children.push_back(WriteComponent(e, e->objectName()));
    QByteArray text = WriteComponentText(root);
    // What is written must open again: the reader refuses larger files.
    if (text.size() > StreamLimits::MaxFileBytes)
        throw EWriteError(QStringLiteral("The label is too large to save: %1 MB, where a label file holds at most %2 MB. "
                                         "Use smaller pictures.")
                              .arg(double(text.size()) / (1024 * 1024), 0, 'f', 1)
                              .arg(StreamLimits::MaxFileBytes / (1024 * 1024)));
    return text;
}

void TMDILabel::ReadLabel(const QByteArray& text)
{
    ReadLabel(ParseComponentText(text));
}

void TMDILabel::ReadLabel(const StreamObject& tree)
{
    const ComponentClassRegistry& classes = host_.Classes();
    int elementCount = 0;
    checkBlocks(tree, classes, elementCount);
    DeleteAllElements();
    if (!tree.name.isEmpty())
        setComponentName(tree.name);

    struct Made {
        Control* control;
        const ComponentClassRegistry::Entry* entry;
    };
    std::vector<Made> made;
    // Names held so far (lower case), and where the search for a free
    // number of each class resumes: nothing is freed while reading.
    QSet<QString> taken;
    QHash<QString, int> nextNumber;
    auto finishLoading = [&](bool quiet) {
        for (const Made& m : made) {
            if (!m.entry->loaded)
                continue;
            if (!quiet) {
                m.entry->loaded(m.control);
                continue;
            }
            try {
                m.entry->loaded(m.control);
            } catch (...) {
                // The reading error that got us here is the one to report.
            }
        }
    };

    try {
        ReadComponentTree(tree, this, [&](const StreamObject& block, QObject*) -> QObject* {
            const ComponentClassRegistry::Entry& entry = classes.Get(block.className);
            QObject* object = entry.create(this);
            auto* control = qobject_cast<Control*>(object);
            if (!control) {
                delete object;
                throw EReadError(QStringLiteral("Line %1: class %2 is not a label element").arg(block.line).arg(entry.name));
            }
            // A name the window already holds becomes the class name without
            // its first letter and the first free number from 2.
            QString name = block.name;
            if (!name.isEmpty() && taken.contains(name.toLower())) {
                const QString base = entry.name.mid(1);
                int& n = nextNumber[base.toLower()];
                n = qMax(n, 2);
                while (taken.contains((base + QString::number(n)).toLower()))
                    ++n;
                name = base + QString::number(n);
            }
            if (!name.isEmpty())
                taken.insert(name.toLower());
            control->setObjectName(name);
            AddElement(control);
            if (entry.beginLoading)
                entry.beginLoading(control);
            made.push_back({control, &entry});
            return control;
        }, [this](QObject* object, const QString& why, const QString& reason) {
            // The rest of the label is worth more than one unreadable picture;
            // the element remembers, so that a print fails rather than
            // leaving a blank where the picture belongs.
            host_.EventLog(QStringLiteral("Label ") + fileName_ + QStringLiteral(": ") + why);
            if (auto* image = qobject_cast<TImageControl*>(object))
                image->SetPictureError(QStringLiteral("its picture data in the label file is not a picture (%1)").arg(reason));
        });
    } catch (...) {
        finishLoading(true);
        throw;
    }
    finishLoading(false);
    for (const Made& m : made)
        inheritParentFont(m.control);
}

void TMDILabel::LoadFromFile(const QString& fileName)
{
    SetFileName(fileName);
    if (designer_)
        designer_->SetActive(false);
    QFile file;
    QString why;
    if (!OpenRegularFile(file, fileName, &why))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    // Never more than a label can hold: a huge file is refused unread.
    const QByteArray bytes = file.read(StreamLimits::MaxFileBytes + 1);
    file.close();
    try {
        ReadLabel(bytes);
    } catch (const Exception& e) {
        RaiseNotADocument(e, fileName, Kind());
    }
    SetBorderStyle(bsSingle);
    ApplyPrinterSetup();
    if (designer_ && Kind() == 0)
        designer_->SetActive(true);
    MarkModified(false);
}

// The reader's words ("Line 3: Number out of range (Left)") turned into the
// user's, with the file they belong to.
QString NotADocumentMessage(const QString& fileName, int kind, const QString& why)
{
    static const char* const kinds[] = {"label", "label job", "appointment job"};
    QString line;
    QString problem = why;
    static const QRegularExpression atLine(QStringLiteral("^Line (\\d+): (.*)$"));
    if (const auto m = atLine.match(why); m.hasMatch()) {
        line = QStringLiteral("line %1: ").arg(m.captured(1));
        problem = m.captured(2);
    }
    static const QRegularExpression unknownClass(QStringLiteral("^Class (\\w+) not found$"));
    static const QRegularExpression badValue(QStringLiteral("^(Number out of range|Invalid property value) \\((.+)\\)$"));
    if (const auto m = unknownClass.match(problem); m.hasMatch())
        problem = QStringLiteral("it holds an element of unknown kind %1").arg(m.captured(1));
    else if (const auto v = badValue.match(problem); v.hasMatch())
        problem = v.captured(1).startsWith(QLatin1String("Number"))
                      ? QStringLiteral("the value of %1 is out of range").arg(v.captured(2))
                      : QStringLiteral("the value of %1 cannot be read").arg(v.captured(2));
    else if (problem == QLatin1String("object expected"))
        problem = QStringLiteral("it does not begin as a label does");
    else if (!problem.isEmpty())
        problem[0] = problem[0].toLower();
    return QStringLiteral("%1 is not a Stavora %2 (%3%4)")
        .arg(QFileInfo(fileName).fileName(), QLatin1String(kinds[(kind >= 0 && kind <= 2) ? kind : 0]), line,
             problem);
}

void RaiseNotADocument(const Exception& error, const QString& fileName, int kind)
{
    // The class stays: log lines and tools name it.
    const QString message = NotADocumentMessage(fileName, kind, error.message());
    if (dynamic_cast<const EClassNotFound*>(&error))
        throw EClassNotFound(message);
    if (dynamic_cast<const EParserError*>(&error))
        throw EParserError(message);
    if (dynamic_cast<const EConvertError*>(&error))
        throw EConvertError(message);
    if (dynamic_cast<const ERangeError*>(&error))
        throw ERangeError(message);
    throw EReadError(message);
}
