#pragma once
// The class registry: which library serves which class, and the type-library
// entries that go with it. It is an ini file in the user's configuration
// folder ("Tarnell/ComRegistry.ini"); the environment variable
// STAVORA_COM_REGISTRY names another file (tests, portable set-ups).
//
// Layout, one section per registry key:
//   [CLSID\{clsid}]         Description, InprocServer32, ThreadingModel, ProgID, TypeLib, Version
//   [ProgID]                Description, CLSID
//   [TypeLib\{libid}\1.0]   Name, HelpString, Locale, Path, Flags
//   [Interface\{iid}]       Name, HelpString, TypeLib, Version

#include "platform/com/guid.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class IUnknown;

struct ComInterfaceInfo {
    IID iid;
    QString name;
    QString helpString;
};

// What a server library's type library describes.
struct ComTypeLibInfo {
    GUID libid;
    QString name;          // also the first half of every ProgID
    int majorVersion = 1;
    int minorVersion = 0;
    int locale = 0;
    QString helpString;
    QList<ComInterfaceInfo> interfaces;

    QString version() const { return QStringLiteral("%1.%2").arg(majorVersion).arg(minorVersion); }
};

// One creatable class of a server library.
struct ComClassInfo {
    CLSID clsid;
    QString className;                                // "DTUI": the ProgID is "<library>.<class>"
    QString description;                              // the class help string
    QString threadingModel = QStringLiteral("Apartment");
    std::function<IUnknown*()> create;                // a new object, reference count zero
};

// A class as the registry holds it.
struct ComClassEntry {
    CLSID clsid;
    QString serverPath;
    QString threadingModel;
    QString description;
    QString progId;
    QString typeLib;
    QString version;
};

class ComRegistry {
public:
    // STAVORA_COM_REGISTRY when set, else the file in the configuration folder.
    static QString defaultPath();

    explicit ComRegistry(QString path = defaultPath());
    const QString& path() const { return path_; }

    std::optional<ComClassEntry> findClass(const CLSID& clsid) const;
    std::optional<CLSID> clsidFromProgID(const QString& progId) const;
    // The library registered for a type library, empty when none.
    QString typeLibPath(const ComTypeLibInfo& lib) const;

    // Registration overwrites whatever an earlier library wrote for the same
    // identifiers: the last registration wins. Throws EIniFileException when
    // the file cannot be written.
    void registerClass(const ComClassInfo& cls, const ComTypeLibInfo& lib, const QString& serverPath);
    void registerTypeLib(const ComTypeLibInfo& lib, const QString& serverPath);

    // Removes the entries only while they still name serverPath, so that
    // unregistering one library never takes away a class another library
    // registered since.
    void unregisterClass(const ComClassInfo& cls, const ComTypeLibInfo& lib, const QString& serverPath);
    void unregisterTypeLib(const ComTypeLibInfo& lib, const QString& serverPath);

    static QString classSection(const CLSID& clsid);
    static QString typeLibSection(const ComTypeLibInfo& lib);
    static QString interfaceSection(const IID& iid);
    static QString progId(const ComClassInfo& cls, const ComTypeLibInfo& lib);

private:
    QString path_;
};

// True when two spellings of a library path name the same file.
bool sameLibraryPath(const QString& a, const QString& b);
