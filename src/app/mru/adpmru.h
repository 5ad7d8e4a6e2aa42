#pragma once
// The recent-documents list: file names in order of use (the most recent
// first), kept in the current user's registry between runs ("MRU1",
// "MRU2"... under RegistryPath) and shown as items under a parent menu, each
// with the icon of its document kind.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// The component's own menu items: the component knows them by this class
// and leaves other items of the parent alone.
class TMRUMenuItem;

class TadpMRU : public QObject {
    Q_OBJECT
public:
    using TMRUClickEvent = std::function<void(TadpMRU* sender, const QString& fileName)>;
    // The picture of an image index of the main window's image list.
    using ImageList = std::function<QIcon(int imageIndex)>;

    static constexpr int LabelImageIndex = 4;
    static constexpr int JobImageIndex = 20;

    explicit TadpMRU(QObject* owner = nullptr);
    // Saves the list to the registry.
    ~TadpMRU() override;

    quint32 MaxItems() const { return maxItems_; }
    void SetMaxItems(quint32 value);
    bool ShowFullPath() const { return showFullPath_; }
    void SetShowFullPath(bool value);
    QString RegistryPath() const { return registryPath_; }
    // A new path loads the list from that key.
    void SetRegistryPath(const QString& value);
    QMenu* ParentMenuItem() const { return parent_; }
    void SetParentMenuItem(QMenu* menu);
    void SetOnClick(TMRUClickEvent handler) { onClick_ = std::move(handler); }
    void SetImages(ImageList images) { images_ = std::move(images); }
    // Where the registry lives (the user's own by default); set before RegistryPath.
    void SetRegistryFile(const QString& fileName) { registryFile_ = fileName; }

    // Puts the name at the head (once, whatever its letter case).
    void AddFile(const QString& fileName);
    const QStringList& Items() const { return items_; }

    void LoadFromRegistry();
    void SaveToRegistry();

    // A menu item's caption for a name: "&" doubled.
    static QString Caption(const QString& fileName, bool showFullPath);
    // The image index for a caption: 4 for ".lbl", 20 for ".lbj" (exact case), -1 otherwise.
    static int ImageIndexOf(const QString& caption);

    // The items now under the parent, in order.
    QList<QAction*> MenuItems() const;

private:
    void trimTo(int count);
    void rebuildMenu();
    void removeItemsFrom(QMenu* menu);
    void itemClicked(QAction* item);

    quint32 maxItems_ = 4;
    bool showFullPath_ = true;
    QString registryPath_;
    QString registryFile_;
    QPointer<QMenu> parent_;
    TMRUClickEvent onClick_;
    ImageList images_;
    QStringList items_;
};
