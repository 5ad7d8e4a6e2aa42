#pragma once
// The current user's registry, as the program keeps its recent and open
// documents there: keys named like "Software\Tarnell\Stavora\MRU" holding
// text values. On Linux the store is a QSettings file in the native format
// (organisation "Tarnell", application "Stavora"); the environment variable
// STAVORA_REGISTRY names another file, so tests never touch the user's own.

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

class Registry {
public:
    static constexpr char EnvironmentVariable[] = "STAVORA_REGISTRY";

    // The user's store (or the file the environment names).
    Registry();
    // A store in the given file (tests).
    explicit Registry(const QString& fileName);
    ~Registry();
    // The store in `fileName`, or the user's store when it is empty.
    static std::unique_ptr<Registry> Open(const QString& fileName);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens a key ("Software\Tarnell\Stavora\MRU"). Without canCreate a key
    // that does not exist is not opened. False when it cannot be opened; a
    // store that cannot be written cannot create keys either.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    bool KeyExists(const QString& key) const;

    // Values of the open key.
    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name) const;
    // False when the store cannot be written.
    bool WriteString(const QString& name, const QString& value);
    bool DeleteValue(const QString& name);
    QStringList ValueNames() const;

    // Writes what is pending to the file; false when it failed.
    bool Flush();
    QString fileName() const;

private:
    QString group(const QString& key) const;
    QString valuePath(const QString& name) const;

    std::unique_ptr<QSettings> store_;
    QString openKey_;
};
