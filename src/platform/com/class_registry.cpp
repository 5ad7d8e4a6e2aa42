/*
 * Keeps a registry of in-process classes, type libraries and interfaces in an ini file, in
 * sections named like the keys they mirror. Each method opens the file anew through IniFile, so no
 * state is kept between calls. Registering erases a section before writing it, so repeated
 * registration leaves no stale values. Unregistering first checks that the entry still names the
 * given server path, so one server's removal leaves another's entries alone. A class is found by
 * its CLSID section, which needs a nonempty server value, or by its ProgID section, which holds
 * the CLSID.
 */
#include "platform/com/class_registry.h"

#include "platform/ini.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Value names within sections; the same names are used when writing and reading, so they must stay
// in step.
const QString kDescription = QStringLiteral("Description");
const QString kServer = QStringLiteral("InprocServer32");
const QString kThreading = QStringLiteral("ThreadingModel");
const QString kProgId = QStringLiteral("ProgID");
const QString kTypeLib = QStringLiteral("TypeLib");
const QString kVersion = QStringLiteral("Version");
const QString kClsid = QStringLiteral("CLSID");
const QString kName = QStringLiteral("Name");
const QString kHelpString = QStringLiteral("HelpString");
const QString kLocale = QStringLiteral("Locale");
const QString kPath = QStringLiteral("Path");
const QString kFlags = QStringLiteral("Flags");

// The ini unit replaces the file; the folder has to be there first.
void ensureFolder(const QString& file)
{
    // mkpath creates every missing parent folder; its result is not checked.
    QDir().mkpath(QFileInfo(file).absolutePath());
}

} // namespace

// An empty path on either side never matches, so an absent entry is never taken as ours.
bool sameLibraryPath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    // Canonical paths resolve links but are empty for files that do not exist. In that case the
    // cleaned absolute paths are compared, so "/a/b/../c.so" matches "/a/c.so".
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString ComRegistry::defaultPath()
{
    // A nonempty environment value replaces the default location entirely.
    const QString overridden = qEnvironmentVariable("STAVORA_COM_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tarnell/ComRegistry.ini");
}

ComRegistry::ComRegistry(QString path) : path_(std::move(path)) {}

QString ComRegistry::classSection(const CLSID& clsid)
{
    return QStringLiteral("CLSID\\") + clsid.toString();
}

QString ComRegistry::typeLibSection(const ComTypeLibInfo& lib)
{
    // The version is part of the section name, so two versions of one library register side by
    // side.
    return QStringLiteral("TypeLib\\") + lib.libid.toString() + QLatin1Char('\\') + lib.version();
}

QString ComRegistry::interfaceSection(const IID& iid)
{
    return QStringLiteral("Interface\\") + iid.toString();
}

QString ComRegistry::progId(const ComClassInfo& cls, const ComTypeLibInfo& lib)
{
    // Example: library "Lib" and class "Doc" give "Lib.Doc".
    return lib.name + QLatin1Char('.') + cls.className;
}

std::optional<ComClassEntry> ComRegistry::findClass(const CLSID& clsid) const
{
    const IniFile ini(path_);
    const QString section = classSection(clsid);
    const QString server = ini.ReadString(section, kServer, QString());
    // Without a server value the class counts as unregistered, whatever other values its section
    // holds.
    if (server.isEmpty())
        return std::nullopt;
    ComClassEntry e;
    e.clsid = clsid;
    e.serverPath = server;
    e.threadingModel = ini.ReadString(section, kThreading, QString());
    e.description = ini.ReadString(section, kDescription, QString());
    e.progId = ini.ReadString(section, kProgId, QString());
    e.typeLib = ini.ReadString(section, kTypeLib, QString());
    e.version = ini.ReadString(section, kVersion, QString());
    return e;
}

std::optional<CLSID> ComRegistry::clsidFromProgID(const QString& progId) const
{
    if (progId.isEmpty())
        return std::nullopt;
    // The ProgID section is named by the ProgID itself and holds the class's CLSID.
    return GUID::fromString(IniFile(path_).ReadString(progId, kClsid, QString()));
}

QString ComRegistry::typeLibPath(const ComTypeLibInfo& lib) const
{
    return IniFile(path_).ReadString(typeLibSection(lib), kPath, QString());
}

void ComRegistry::registerClass(const ComClassInfo& cls, const ComTypeLibInfo& lib, const QString& serverPath)
{
    // The folder must exist before IniFile writes, since it replaces the file.
    ensureFolder(path_);
    IniFile ini(path_);
    const QString section = classSection(cls.clsid);
    const QString pid = progId(cls, lib);
    // A fresh section, so nothing of an earlier server's entries survives.
    ini.EraseSection(section);
    ini.WriteString(section, kDescription, cls.description);
    ini.WriteString(section, kServer, serverPath);
    ini.WriteString(section, kThreading, cls.threadingModel);
    ini.WriteString(section, kProgId, pid);
    ini.WriteString(section, kTypeLib, lib.libid.toString());
    ini.WriteString(section, kVersion, lib.version());
    // Erasing the ProgID section too lets the ProgID follow the class registered last.
    ini.EraseSection(pid);
    ini.WriteString(pid, kDescription, cls.description);
    ini.WriteString(pid, kClsid, cls.clsid.toString());
}

void ComRegistry::registerTypeLib(const ComTypeLibInfo& lib, const QString& serverPath)
{
    ensureFolder(path_);
    IniFile ini(path_);
    const QString section = typeLibSection(lib);
    ini.EraseSection(section);
    ini.WriteString(section, kName, lib.name);
    ini.WriteString(section, kHelpString, lib.helpString);
    ini.WriteInteger(section, kLocale, lib.locale);
    ini.WriteString(section, kPath, serverPath);
    // Flags is always written as 0.
    ini.WriteInteger(section, kFlags, 0);
    // Each interface gets a fresh section pointing back to this library's id and version.
    for (const ComInterfaceInfo& itf : lib.interfaces) {
        const QString is = interfaceSection(itf.iid);
        ini.EraseSection(is);
        ini.WriteString(is, kName, itf.name);
        ini.WriteString(is, kHelpString, itf.helpString);
        ini.WriteString(is, kTypeLib, lib.libid.toString());
        ini.WriteString(is, kVersion, lib.version());
    }
}

void ComRegistry::unregisterClass(const ComClassInfo& cls, const ComTypeLibInfo& lib, const QString& serverPath)
{
    IniFile ini(path_);
    const QString section = classSection(cls.clsid);
    // If another server path has since registered this CLSID, nothing is removed.
    if (!sameLibraryPath(ini.ReadString(section, kServer, QString()), serverPath))
        return;
    // The stored ProgID is preferred; the computed one is used only when none is stored.
    const QString pid = ini.ReadString(section, kProgId, progId(cls, lib));
    ini.EraseSection(section);
    // The ProgID section is removed only while it still names this class, so a ProgID since taken
    // by another class survives.
    if (GUID::fromString(ini.ReadString(pid, kClsid, QString())) == cls.clsid)
        ini.EraseSection(pid);
}

void ComRegistry::unregisterTypeLib(const ComTypeLibInfo& lib, const QString& serverPath)
{
    IniFile ini(path_);
    const QString section = typeLibSection(lib);
    if (!sameLibraryPath(ini.ReadString(section, kPath, QString()), serverPath))
        return;
    ini.EraseSection(section);
    // Every interface the library lists loses its section, even one a later library has rewritten.
    for (const ComInterfaceInfo& itf : lib.interfaces)
        ini.EraseSection(interfaceSection(itf.iid));
}
