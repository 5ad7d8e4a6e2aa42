/*
 * Builds a two-level tree of the inspected object's readable properties from its meta-object,
 * skipping QObject's own, with each gadget-typed property's properties as its children. All nodes
 * live in one flat vector: every model index carries its node's position there as internal id, and
 * top_ maps top-level rows to nodes. data formats values by kind for display and gives editors raw
 * values, choices, set bits and integer ranges through custom roles. setData runs converted and
 * then writeValue, turns a thrown error into ErrorOccurred, and on success refreshes every value
 * before emitting ValueSet.
 */
#include "app/inspector/propertymodel.h"

#include "app/inspector/inspectorfilter.h"
#include "label/elements/picture.h"
#include "label/stream/metavalues.h"
#include "label/stream/streamtree.h"
#include "label/stream/vclcolors.h"
#include "platform/canvas_tools.h"

#include <QFileInfo>

#include <climits>

namespace {

// Column 0 holds the property names and column 1 their values; only column 1 is ever editable.
constexpr int ValueColumn = 1;

// The label printer is recognised by property name alone, whatever class owns it, and then shows
// alias texts instead of enumeration keys.
bool isLabelPrinter(const QMetaProperty& p) { return QLatin1String(p.name()) == QLatin1String("LabelPrinter"); }

// Keys come in declaration order, so position i in ChoicesRole is bit i of SetMaskRole.
QStringList enumKeys(const QMetaEnum& e)
{
    QStringList keys;
    for (int i = 0; i < e.keyCount(); ++i)
        keys << QLatin1String(e.key(i));
    return keys;
}

// The range a whole-number property can hold.
void integerRange(QMetaType type, qint64& lo, qint64& hi)
{
    // Any type not listed here, Int included, gets the int range; for example UChar gives 0 to
    // 255, so converted refuses "300".
    switch (type.id()) {
    case QMetaType::Short: lo = SHRT_MIN; hi = SHRT_MAX; return;
    case QMetaType::UShort: lo = 0; hi = USHRT_MAX; return;
    case QMetaType::UChar: lo = 0; hi = UCHAR_MAX; return;
    case QMetaType::SChar:
    case QMetaType::Char: lo = SCHAR_MIN; hi = SCHAR_MAX; return;
    case QMetaType::UInt: lo = 0; hi = UINT_MAX; return;
    default: lo = INT_MIN; hi = INT_MAX; return;
    }
}

// A colour that has an identifier shows that name; any other shows as "$" followed by its number
// in eight upper-case hex digits, zero-padded.
QString colourText(const QColor& c)
{
    const QString ident = ColorToIdent(c);
    if (!ident.isEmpty())
        return ident;
    return QStringLiteral("$%1").arg(quint32(ColorToNumber(c)), 8, 16, QLatin1Char('0')).toUpper();
}

// Reads back what colourText writes: an identifier, "$" with hex digits, or a plain decimal
// number, which NumberToColor may still refuse.
bool colourFromText(const QString& text, QColor& colour)
{
    const QString t = text.trimmed();
    if (IdentToColor(t, colour))
        return true;
    bool ok = false;
    qint64 n = 0;
    if (t.startsWith(QLatin1Char('$')))
        n = t.mid(1).toLongLong(&ok, 16);
    else
        n = t.toLongLong(&ok, 10);
    return ok && NumberToColor(n, colour);
}

} // namespace

PropertyModel::PropertyModel(QObject* parent) : QAbstractItemModel(parent) {}

// The order of the tests matters: Font and gadget types are checked before writability, so a
// read-only Font still reports Font (build then makes its children ReadOnly), and enumerators are
// checked before the integer types, with flag enumerators becoming Set. A type that matches
// nothing is ReadOnly.
PropertyModel::Kind PropertyModel::kindOf(const QMetaProperty& p)
{
    const QMetaType type = p.metaType();
    if (type == QMetaType::fromType<::Font>())
        return Kind::Font;
    if (MetaValues::gadgetMetaObject(type))
        return Kind::Gadget;
    if (!p.isWritable())
        return Kind::ReadOnly;
    if (std::optional<QMetaEnum> e = MetaValues::enumeratorOf(p))
        return e->isFlag() ? Kind::Set : Kind::Enumeration;
    if (type == QMetaType::fromType<QColor>())
        return Kind::Colour;
    if (type == QMetaType::fromType<TPicture>())
        return Kind::Picture;
    switch (type.id()) {
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Float;
    case QMetaType::QString: return Kind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Kind::Integer;
    default: return Kind::ReadOnly;
    }
}

// The reset around the rebuild makes views drop every index, since their internal ids point into a
// nodes_ that build replaces. The former object's connections go first so it can no longer refresh
// or empty the model.
void PropertyModel::SetObject(QObject* object)
{
    beginResetModel();
    if (changed_)
        disconnect(changed_);
    if (destroyed_)
        disconnect(destroyed_);
    changed_ = {};
    destroyed_ = {};
    object_ = object;
    build();
    // The name-based connect is made only when the class declares a Changed() signal; other
    // objects get no automatic refresh.
    if (object && object->metaObject()->indexOfSignal("Changed()") >= 0)
        changed_ = connect(object, SIGNAL(Changed()), this, SLOT(Refresh()));
    if (object)
        destroyed_ = connect(object, &QObject::destroyed, this, [this] { SetObject(nullptr); });
    endResetModel();
}

void PropertyModel::build()
{
    nodes_.clear();
    top_.clear();
    if (!object_)
        return;
    const QMetaObject* meta = object_->metaObject();
    // QObject's own objectName is not the element's business here.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // An unreadable property gets no row at all.
        if (!p.isReadable())
            continue;
        Node node;
        node.property = p;
        node.fullName = QLatin1String(p.name());
        node.kind = kindOf(p);
        const int index = int(nodes_.size());
        nodes_.push_back(node);
        top_.push_back(index);
        // Only one level is expanded: a gadget inside a gadget is not split into its own children.
        if (const QMetaObject* gadget = MetaValues::gadgetMetaObject(p.metaType())) {
            for (int j = 0; j < gadget->propertyCount(); ++j) {
                const QMetaProperty gp = gadget->property(j);
                Node child;
                child.parent = index;
                child.property = gp;
                child.fullName = node.fullName + QLatin1Char('.') + QLatin1String(gp.name());
                // A member of a read-only gadget is ReadOnly, because setting it means writing the
                // whole gadget back through its owner.
                child.kind = p.isWritable() ? kindOf(gp) : Kind::ReadOnly;
                // The child's index is taken before it is pushed, so it equals its slot; nodes_ is
                // indexed again rather than through a reference, since push_back may reallocate.
                nodes_[size_t(index)].children.push_back(int(nodes_.size()));
                nodes_.push_back(child);
            }
        }
    }
}

void PropertyModel::Refresh()
{
    // Nothing is emitted for an empty model, because rowCount() - 1 would be -1.
    if (nodes_.empty())
        return;
    // Values only: the rows stay what they are.
    emit dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn));
    // The first signal covers top-level rows only, so each gadget row gets its own signal for the
    // value cells of its children.
    for (int i = 0; i < int(top_.size()); ++i) {
        const Node& n = nodes_[size_t(top_[size_t(i)])];
        if (!n.children.empty()) {
            const QModelIndex parent = index(i, 0);
            emit dataChanged(index(0, ValueColumn, parent), index(int(n.children.size()) - 1, ValueColumn, parent));
        }
    }
}

// ---- structure ---------------------------------------------------------------------------

QModelIndex PropertyModel::index(int row, int column, const QModelIndex& parent) const
{
    // The internal id is the node's position in nodes_; rows are checked against top_ or the
    // parent's children, and anything out of range gives an invalid index.
    if (column < 0 || column > 1 || row < 0)
        return {};
    if (!parent.isValid()) {
        if (row >= int(top_.size()))
            return {};
        return createIndex(row, column, quintptr(top_[size_t(row)]));
    }
    const Node& p = nodes_[size_t(parent.internalId())];
    if (row >= int(p.children.size()))
        return {};
    return createIndex(row, column, quintptr(p.children[size_t(row)]));
}

// Only top-level nodes have children, so a child's parent is always in top_ and the search finds
// its row.
QModelIndex PropertyModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node& n = nodes_[size_t(child.internalId())];
    if (n.parent < 0)
        return {};
    const auto it = std::find(top_.begin(), top_.end(), n.parent);
    return createIndex(int(it - top_.begin()), 0, quintptr(n.parent));
}

int PropertyModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(top_.size());
    // Only the name cell of a gadget row has children, so the tree expands from column 0.
    if (parent.column() != 0)
        return 0;
    return int(nodes_[size_t(parent.internalId())].children.size());
}

int PropertyModel::columnCount(const QModelIndex&) const { return 2; }

// The match ignores case and tries each top-level row before its children, returning the first
// hit; "font.color" finds the Color row under Font.
QModelIndex PropertyModel::IndexOf(const QString& fullName, int column) const
{
    for (int i = 0; i < int(top_.size()); ++i) {
        const Node& n = nodes_[size_t(top_[size_t(i)])];
        if (n.fullName.compare(fullName, Qt::CaseInsensitive) == 0)
            return index(i, column);
        for (int j = 0; j < int(n.children.size()); ++j)
            if (nodes_[size_t(n.children[size_t(j)])].fullName.compare(fullName, Qt::CaseInsensitive) == 0)
                return index(j, column, index(i, 0));
    }
    return {};
}

QVariant PropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

// A child's writability is its owner's, matching writeValue, which writes the whole gadget back; a
// gadget row itself is never editable, only its members.
Qt::ItemFlags PropertyModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Node& n = nodes_[size_t(index.internalId())];
    const bool writable = n.parent < 0 ? n.property.isWritable() : nodes_[size_t(n.parent)].property.isWritable();
    if (index.column() == ValueColumn && writable && n.kind != Kind::ReadOnly && n.kind != Kind::Gadget)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- values ---------------------------------------------------------------------------------

QVariant PropertyModel::rawValue(const Node& n) const
{
    // A member's value is read by reading the whole gadget from the object and then the member
    // from that copy.
    if (!object_)
        return {};
    if (n.parent < 0)
        return n.property.read(object_);
    const QVariant gadget = nodes_[size_t(n.parent)].property.read(object_);
    return n.property.readOnGadget(gadget.constData());
}

// A member is set by changing a copy of the gadget and writing the copy back; a failure of either
// step throws EReadError.
void PropertyModel::writeValue(const Node& n, const QVariant& value)
{
    bool ok = false;
    if (n.parent < 0) {
        ok = n.property.write(object_, value);
    } else {
        const QMetaProperty& owner = nodes_[size_t(n.parent)].property;
        QVariant gadget = owner.read(object_);
        ok = n.property.writeOnGadget(gadget.data(), value) && owner.write(object_, gadget);
    }
    if (!ok)
        throw EReadError(QStringLiteral("Invalid property value"));
}

// Values 0 to 4 show alias 0 to 4, or "Printer n" when the list is too short: value 2 with two
// aliases shows "Printer 3". Any other value shows "None".
QString PropertyModel::PrinterText(int value) const
{
    const QStringList aliases = aliases_ ? aliases_() : QStringList();
    if (value >= 0 && value < 5)
        return value < aliases.size() ? aliases[value] : QStringLiteral("Printer %1").arg(value + 1);
    return QStringLiteral("None");
}

// "None" is checked before the aliases, so an alias spelled "None" still selects no printer.
QString PropertyModel::PrinterValueName(const QString& text) const
{
    if (text == QLatin1String("None"))
        return QStringLiteral("printer_none");
    QStringList aliases = aliases_ ? aliases_() : QStringList();
    // The list is padded to five with default names, so "Printer 4" matches even when fewer than
    // four aliases are set.
    for (int i = int(aliases.size()); i < 5; ++i)
        aliases << QStringLiteral("Printer %1").arg(i + 1);
    // The first row that matches: two printers of one name give the lower.
    for (int i = 0; i < 5; ++i)
        if (aliases[i] == text)
            return QStringLiteral("printer%1").arg(i + 1);
    // An empty result tells converted to leave the printer as it was.
    return {};
}

QString PropertyModel::valueText(const Node& n) const
{
    const QVariant v = rawValue(n);
    switch (n.kind) {
    case Kind::Integer:
        return QString::number(v.toLongLong());
    case Kind::Float:
        // Up to 15 significant digits, so a double survives being shown and parsed again.
        return QString::number(v.toDouble(), 'g', 15);
    case Kind::Enumeration: {
        const qint64 number = MetaValues::enumToNumber(v);
        if (isLabelPrinter(n.property))
            return PrinterText(int(number));
        const std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property);
        const char* key = e ? e->valueToKey(int(number)) : nullptr;
        // A number with no key, such as a combination, shows as the number itself.
        return key ? QLatin1String(key) : QString::number(number);
    }
    case Kind::Set: {
        const qint64 number = MetaValues::enumToNumber(v);
        const std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property);
        QStringList members;
        if (e)
            for (int i = 0; i < e->keyCount(); ++i)
                if (e->value(i) != 0 && (number & e->value(i)) == e->value(i))
                    members << QLatin1String(e->key(i));
        return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Kind::Colour:
        return colourText(v.value<QColor>());
    case Kind::Font:
    case Kind::Gadget: {
        // The type name loses every "::" and gains a "T" prefix: a type "X::Y" shows as "(TXY)".
        QString name = QLatin1String(n.property.metaType().name());
        name.remove(QStringLiteral("::"));
        return QStringLiteral("(T%1)").arg(name);
    }
    case Kind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Picture:
        return v.value<TPicture>().IsEmpty() ? QStringLiteral("(None)") : QStringLiteral("(TPicture)");
    case Kind::Text: {
        // One line in the panel; the Text Editor shows the lines.
        QString text = v.toString();
        // CRLF is replaced first so a Windows line break becomes one space, not two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    case Kind::ReadOnly:
        break;
    }
    // ReadOnly falls through to QVariant's own text form, which is empty for types it cannot
    // convert.
    return v.toString();
}

QVariant PropertyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !object_)
        return {};
    const Node& n = nodes_[size_t(index.internalId())];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return InspectorFilter::DisplayName(QLatin1String(n.property.name()));
        return valueText(n);
    case Qt::EditRole:
        if (index.column() == 0)
            return QLatin1String(n.property.name());
        // Enumeration and set editors get the same text as the display (a key, or a bracketed
        // list) rather than the raw value.
        if (n.kind == Kind::Enumeration || n.kind == Kind::Set)
            return valueText(n);
        return rawValue(n);
    case Qt::ToolTipRole:
        // The tooltip keeps the line breaks that the value cell joins into one line.
        return index.column() == 1 && n.kind == Kind::Text ? rawValue(n).toString() : QVariant();
    case KindRole:
        return QVariant::fromValue(n.kind);
    case FullNameRole:
        return n.fullName;
    case NameRole:
        return QLatin1String(n.property.name());
    case ChoicesRole: {
        // The printer choices are PrinterText 0 to 4 and then "None", so a choice's position is
        // its value, with "None" last.
        if (isLabelPrinter(n.property)) {
            QStringList choices;
            for (int i = 0; i < 5; ++i)
                choices << PrinterText(i);
            return choices << QStringLiteral("None");
        }
        if (std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property))
            return enumKeys(*e);
        return {};
    }
    case SetMaskRole: {
        const std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property);
        if (n.kind != Kind::Set || !e)
            return {};
        const qint64 number = MetaValues::enumToNumber(rawValue(n));
        int mask = 0;
        // At most 31 keys are mapped so 1 << i stays inside int: keys A=1 and B=4 with value 5
        // give mask 3.
        for (int i = 0; i < e->keyCount() && i < 31; ++i)
            if (e->value(i) != 0 && (number & e->value(i)) == e->value(i))
                mask |= 1 << i;
        return mask;
    }
    case MinimumRole:
    case MaximumRole: {
        qint64 lo = 0;
        qint64 hi = 0;
        // Computed for any node from its type; a non-integer type gets the int range.
        integerRange(n.property.metaType(), lo, hi);
        return role == MinimumRole ? lo : hi;
    }
    default:
        return {};
    }
}

// Returns the value in the property's own type, an invalid QVariant to mean "leave unchanged", or
// throws EConvertError (EInvalidGraphic for an oversized picture) on input the property cannot
// take.
QVariant PropertyModel::converted(const Node& n, const QVariant& value) const
{
    const QMetaType type = n.property.metaType();
    switch (n.kind) {
    case Kind::Integer: {
        bool ok = false;
        // The text is parsed as 64-bit and range-checked before narrowing: "70000" for a Short
        // fails, since it exceeds 32767.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        qint64 lo = 0;
        qint64 hi = 0;
        integerRange(type, lo, hi);
        if (!ok || v < lo || v > hi)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        // Converted to the exact type so the property's write gets the type it expects, not a
        // qint64.
        QVariant out(v);
        out.convert(type);
        return out;
    }
    case Kind::Float: {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        QVariant out(v);
        out.convert(type);
        return out;
    }
    case Kind::Enumeration: {
        const std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property);
        QString key = value.toString();
        if (isLabelPrinter(n.property)) {
            key = PrinterValueName(key);
            // A text that is no printer's name leaves the choice as it was.
            if (key.isEmpty())
                return {};
        }
        int number = 0;
        // A key the enumerator does not know, or a property without an enumerator, is refused.
        if (!e || !MetaValues::enumKeyValue(*e, key, number))
            throw EConvertError(QStringLiteral("Invalid property value"));
        return MetaValues::enumFromNumber(type, number);
    }
    case Kind::Set: {
        const std::optional<QMetaEnum> e = MetaValues::enumeratorOf(n.property);
        if (!e)
            throw EConvertError(QStringLiteral("Invalid property value"));
        qint64 number = 0;
        // A set accepts either a list of key names or an int mask laid out as in SetMaskRole,
        // where bit i adds the value of key i.
        if (value.typeId() == QMetaType::QStringList) {
            for (const QString& member : value.toStringList()) {
                int v = 0;
                if (!MetaValues::enumKeyValue(*e, member.trimmed(), v))
                    throw EConvertError(QStringLiteral("Invalid property value"));
                number |= v;
            }
        } else {
            const int mask = value.toInt();
            for (int i = 0; i < e->keyCount() && i < 31; ++i)
                if (mask & (1 << i))
                    number |= e->value(i);
        }
        return MetaValues::enumFromNumber(type, number);
    }
    case Kind::Colour: {
        // A QColor passes through; anything else is read as text.
        if (value.typeId() == QMetaType::QColor)
            return value;
        QColor c;
        if (!colourFromText(value.toString(), c))
            throw EConvertError(QStringLiteral("Invalid property value"));
        return QVariant::fromValue(c);
    }
    case Kind::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        const QString t = value.toString().trimmed();
        // Only "True" or "False", in any case and with spaces trimmed, is accepted.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        throw EConvertError(QStringLiteral("Invalid property value"));
    }
    case Kind::Picture: {
        // A TPicture passes through; any other value is taken as a file name.
        if (value.canConvert<TPicture>() && value.typeId() == qMetaTypeId<TPicture>())
            return value;
        // A file name: only a picture that the label file can hold again.
        const QString path = value.toString();
        const QFileInfo info(path);
        // The size is checked only for an existing file; an empty name gives an empty picture,
        // which clears the property.
        if (info.exists() && info.size() > StreamLimits::MaxBinaryBytes - 16)
            throw EInvalidGraphic(QStringLiteral("The picture \"%1\" is too large for a label").arg(path));
        TPicture picture;
        if (!path.isEmpty())
            picture.LoadFromFile(path);
        return QVariant::fromValue(picture);
    }
    // A Font is accepted only as a Font value; there is no text form to parse.
    case Kind::Font:
        if (value.typeId() != qMetaTypeId<::Font>())
            throw EConvertError(QStringLiteral("Invalid property value"));
        return value;
    case Kind::Text:
        return value.toString();
    case Kind::Gadget:
    case Kind::ReadOnly:
        break;
    }
    // Gadget and ReadOnly rows cannot be set, and neither can any kind not handled above.
    throw EConvertError(QStringLiteral("The property cannot be set"));
}

bool PropertyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole on the value column of a loaded object is accepted.
    if (!index.isValid() || index.column() != ValueColumn || role != Qt::EditRole || !object_)
        return false;
    const Node& n = nodes_[size_t(index.internalId())];
    try {
        const QVariant v = converted(n, value);
        // An invalid value means the input is to be ignored, so nothing is written and no error is
        // raised.
        if (!v.isValid())
            return false;
        writeValue(n, v);
    } catch (const Exception& e) {
        // Refresh after a failure shows the stored value again in place of the rejected text.
        emit ErrorOccurred(e.message());
        Refresh();
        return false;
    } catch (const std::exception& e) {
        emit ErrorOccurred(QString::fromLocal8Bit(e.what()));
        Refresh();
        return false;
    }
    // One value may change others (a printer changes the label's size).
    Refresh();
    // ValueSet comes after Refresh, so its receivers see the new values already shown.
    emit ValueSet(n.fullName);
    return true;
}
