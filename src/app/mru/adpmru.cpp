/*
 * Keeps the recent-documents list as names, newest first, and mirrors it into a parent menu and
 * the registry. Changes to the list or to its display end in rebuildMenu. That method deletes only
 * the component's own TMRUMenuItem actions and adds one per name, storing the name's position as
 * the action's data, which itemClicked maps back to a name. The list is read when the registry
 * path is set and written in the destructor, so the registry file must be set before the path.
 */
#include "app/mru/adpmru.h"

#include "platform/registry/registry.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <limits>
#include <memory>

class TMRUMenuItem : public QAction {
public:
    using QAction::QAction;
};

namespace {

// The numbering is 1-based: position 3 gives "MRU3".
QString valueName(qsizetype position)
{
    return QStringLiteral("MRU") + QString::number(position);
}

} // namespace

TadpMRU::TadpMRU(QObject* owner) : QObject(owner) {}

TadpMRU::~TadpMRU()
{
    // An exception may not leave a destructor, so any failure to save is swallowed here.
    try {
        SaveToRegistry();
    } catch (...) {
        // Nothing is reported: the list is simply not kept.
    }
    if (parent_)
        removeItemsFrom(parent_);
}

void TadpMRU::SetMaxItems(quint32 value)
{
    if (value == maxItems_)
        return;
    // A limit of zero becomes 1, so the list can always hold the newest name.
    if (value == 0) {
        maxItems_ = 1;
        return;
    }
    if (value > quint32(std::numeric_limits<qint32>::max())) {
        maxItems_ = quint32(std::numeric_limits<qint32>::max()) - 1;
        return;
    }
    maxItems_ = value;
    // Only a lower limit drops names, taken from the oldest end. For example, five names with a
    // limit of 3 keep the first three.
    if (items_.size() > qsizetype(maxItems_)) {
        trimTo(int(maxItems_));
        rebuildMenu();
    }
}

void TadpMRU::SetShowFullPath(bool value)
{
    if (value == showFullPath_)
        return;
    showFullPath_ = value;
    rebuildMenu();
}

void TadpMRU::SetRegistryPath(const QString& value)
{
    if (value == registryPath_)
        return;
    registryPath_ = value;
    LoadFromRegistry();
}

void TadpMRU::SetParentMenuItem(QMenu* menu)
{
    if (menu == parent_)
        return;
    if (parent_)
        removeItemsFrom(parent_);
    parent_ = menu;
    rebuildMenu();
}

void TadpMRU::AddFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // The loop walks backwards so that removeAt never shifts an index not yet visited. The match
    // ignores case, so adding "A.lbl" removes "a.lbl" and the new spelling heads the list.
    for (qsizetype i = items_.size() - 1; i >= 0; --i)
        if (items_[i].compare(fileName, Qt::CaseInsensitive) == 0)
            items_.removeAt(i);
    items_.prepend(fileName);
    trimTo(int(maxItems_));
    rebuildMenu();
}

void TadpMRU::trimTo(int count)
{
    while (items_.size() > count)
        items_.removeLast();
}

void TadpMRU::LoadFromRegistry()
{
    if (registryPath_.isEmpty())
        return;
    auto registry = Registry::Open(registryFile_);
    if (!registry->OpenKey(registryPath_, false))
        return;
    // The list is cleared only once the key has opened, so a missing key leaves the current names
    // in place. Numbers without a value are skipped, so gaps in the stored numbering close up.
    items_.clear();
    for (quint32 n = 1; n <= maxItems_; ++n) {
        const QString name = valueName(n);
        if (registry->ValueExists(name))
            items_ << registry->ReadString(name);
        // A value of "MaxItems" could be large: no point looking far past the stored ones.
        if (n > 64 && registry->ValueNames().size() < qsizetype(n))
            break;
    }
    registry->CloseKey();
    rebuildMenu();
}

void TadpMRU::SaveToRegistry()
{
    if (registryPath_.isEmpty())
        return;
    auto registry = Registry::Open(registryFile_);
    if (!registry->OpenKey(registryPath_, true))
        return;
    // Deletion stops at the first number without a value, as it always has.
    for (qsizetype n = 1; registry->ValueExists(valueName(n)); ++n)
        registry->DeleteValue(valueName(n));
    // The old values were deleted first, so a list shorter than the stored one leaves no stale
    // entries behind it.
    for (qsizetype i = 0; i < items_.size(); ++i)
        registry->WriteString(valueName(i + 1), items_[i]);
    registry->CloseKey();
}

QString TadpMRU::Caption(const QString& fileName, bool showFullPath)
{
    QString caption = showFullPath ? fileName : QFileInfo(fileName).fileName();
    // In a menu caption "&" marks the keyboard mnemonic. Doubling it shows the character itself:
    // "R&D.lbl" becomes "R&&D.lbl".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

int TadpMRU::ImageIndexOf(const QString& caption)
{
    // The extension is the text from the last dot on and is compared exactly: "a.LBL" gives -1,
    // and a name without a dot gives -1.
    const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : caption.mid(dot);
    if (extension == QLatin1String(".lbl"))
        return LabelImageIndex;
    if (extension == QLatin1String(".lbj"))
        return JobImageIndex;
    return -1;
}

QList<QAction*> TadpMRU::MenuItems() const
{
    QList<QAction*> result;
    if (!parent_)
        return result;
    for (QAction* action : parent_->actions())
        if (dynamic_cast<TMRUMenuItem*>(action))
            result << action;
    return result;
}

void TadpMRU::removeItemsFrom(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    // The loop runs backwards over a copy of the action list, so the removals do not disturb the
    // walk. Actions that are not TMRUMenuItem objects stay in the menu.
    for (qsizetype i = actions.size() - 1; i >= 0; --i)
        if (auto* item = dynamic_cast<TMRUMenuItem*>(actions[i])) {
            menu->removeAction(item);
            delete item;
        }
}

void TadpMRU::rebuildMenu()
{
    if (!parent_)
        return;
    removeItemsFrom(parent_);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const QString caption = Caption(items_[i], showFullPath_);
        // Each action is owned by the component as a QObject and is also deleted explicitly by
        // removeItemsFrom at the next rebuild.
        auto* item = new TMRUMenuItem(caption, this);
        const int image = ImageIndexOf(caption);
        item->setData(int(i));
        item->setProperty("imageIndex", image);
        if (image >= 0 && images_)
            item->setIcon(images_(image));
        connect(item, &QAction::triggered, this, [this, item] { itemClicked(item); });
        parent_->addAction(item);
    }
}

void TadpMRU::itemClicked(QAction* item)
{
    if (!onClick_ || !dynamic_cast<TMRUMenuItem*>(item))
        return;
    const int position = item->data().toInt();
    // The stored position is checked against the current list before it is used to index it.
    if (position >= 0 && position < items_.size())
        onClick_(this, items_[position]);
}
