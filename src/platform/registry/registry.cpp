/*
 * Maps registry-style keys onto a QSettings store: a backslash key path becomes a slash-separated
 * group, and values are read and written under the one key that OpenKey last opened. While no key
 * is open, every value call returns empty or false and changes nothing, so OpenKey must come
 * first. A key created empty is kept in the file by a hidden ".key" value, which ValueNames leaves
 * out. Pending writes are synced at CloseKey, Flush and destruction.
 */
#include "platform/registry/registry.h"

#include <QFileInfo>
#include <QSettings>

namespace {

std::unique_ptr<QSettings> userStore()
{
    // When set, the variable names an INI file that is used instead of the user's native store.
    const QString file = qEnvironmentVariable(Registry::EnvironmentVariable);
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnell"),
                                       QStringLiteral("Stavora"));
}

} // namespace

Registry::Registry() : store_(userStore()) {}

Registry::Registry(const QString& fileName) : store_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

Registry::~Registry()
{
    store_->sync();
}

QString Registry::group(const QString& key) const
{
    QString g = key;
    // "\Software\Tarnell\Stavora\MRU\" becomes "Software/Tarnell/Stavora/MRU", so backslash and
    // slash forms name the same group.
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString Registry::valuePath(const QString& name) const
{
    return openKey_ + QLatin1Char('/') + name;
}

bool Registry::KeyExists(const QString& key) const
{
    const QString g = group(key);
    // A key "exists" once it holds a value or a sub-key, or was created empty.
    const QStringList all = store_->allKeys();
    // The trailing slash keeps key "a/b" from matching a sibling such as "a/bc/x".
    const QString prefix = g + QLatin1Char('/');
    for (const QString& k : all)
        if (k.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    // A failed open leaves no key open, so later value calls fail rather than reach the previous
    // key.
    openKey_.clear();
    const QString g = group(key);
    if (g.isEmpty())
        return false;
    if (!KeyExists(g)) {
        if (!canCreate)
            return false;
        if (!store_->isWritable())
            return false;
        // An empty key has no trace in the file; a marker value makes it real.
        store_->setValue(g + QStringLiteral("/.key"), QString());
        // Synced at once so that a file that cannot be written shows up in the status check below.
        store_->sync();
        if (store_->status() != QSettings::NoError)
            return false;
    }
    openKey_ = g;
    return true;
}

void Registry::CloseKey()
{
    store_->sync();
    openKey_.clear();
}

bool Registry::ValueExists(const QString& name) const
{
    return !openKey_.isEmpty() && store_->contains(valuePath(name));
}

QString Registry::ReadString(const QString& name) const
{
    if (openKey_.isEmpty())
        return {};
    return store_->value(valuePath(name)).toString();
}

bool Registry::WriteString(const QString& name, const QString& value)
{
    if (openKey_.isEmpty() || !store_->isWritable())
        return false;
    store_->setValue(valuePath(name), value);
    return true;
}

bool Registry::DeleteValue(const QString& name)
{
    if (openKey_.isEmpty() || !store_->isWritable() || !store_->contains(valuePath(name)))
        return false;
    store_->remove(valuePath(name));
    return true;
}

QStringList Registry::ValueNames() const
{
    QStringList names;
    if (openKey_.isEmpty())
        return names;
    store_->beginGroup(openKey_);
    // childKeys gives only the values directly under the key, not those of its sub-keys.
    for (const QString& k : store_->childKeys())
        if (k != QLatin1String(".key"))
            names << k;
    store_->endGroup();
    return names;
}

bool Registry::Flush()
{
    store_->sync();
    return store_->status() == QSettings::NoError;
}

QString Registry::fileName() const
{
    return store_->fileName();
}

std::unique_ptr<Registry> Registry::Open(const QString& fileName)
{
    return fileName.isEmpty() ? std::make_unique<Registry>() : std::make_unique<Registry>(fileName);
}
