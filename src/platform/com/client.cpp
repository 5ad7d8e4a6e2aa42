/*
 * Client side of the runtime. CoGetClassObject looks the class up in the registry file, loads its
 * server library once per absolute path and calls the library's DllGetClassObject. Each loaded
 * library is kept in a process-wide map guarded by a recursive mutex. CoCreateInstance builds on
 * that by asking for IClassFactory and then calling CreateInstance, and CoFreeUnusedLibraries
 * closes every library whose DllCanUnloadNow answers S_OK. Every failure goes through fail, which
 * stores a per-thread message for ComLastErrorMessage.
 */
#include "platform/com/client.h"

#include "platform/com/class_registry.h"
#include "platform/com/server.h"

#include <QFileInfo>
#include <QRecursiveMutex>
#include <QMutexLocker>

#include <dlfcn.h>

#include <map>

namespace {

// The handle and its resolved entry points; canUnloadNow stays null when the library does not
// export DllCanUnloadNow.
struct LoadedLibrary {
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

// Recursive: a server library may create objects of another while it loads.
QRecursiveMutex& libraryMutex()
{
    static QRecursiveMutex m;
    return m;
}

// Keyed by the library's full path.
std::map<QString, LoadedLibrary>& loadedLibraries()
{
    static std::map<QString, LoadedLibrary> libs;
    return libs;
}

// Per thread, so each thread reads only its own last failure; a successful call leaves the
// previous message in place.
thread_local QString lastError;

HRESULT fail(HRESULT hr, const QString& detail)
{
    // fail(REGDB_E_CLASSNOTREG, "{…}") stores "Class not registered: {…}", and an empty detail
    // stores the code's text alone.
    lastError = detail.isEmpty() ? ComErrorText(hr) : ComErrorText(hr) + QStringLiteral(": ") + detail;
    return hr;
}

QString loaderError()
{
    // dlerror returns the pending loader message and clears it, giving null when there is none.
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown loader error");
}

void* openLibrary(const QString& path)
{
    // Clears any stale loader message so that loaderError after a failed dlopen reports this call.
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than at a later call.
    dlerror();
    // Local binding keeps each server's own copy of the shared code to itself.
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

template <class Fn>
Fn entryPoint(void* handle, const char* name)
{
    // dlsym gives null for a missing symbol, and each caller tests for that.
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

} // namespace

QString ComErrorText(HRESULT hr)
{
    switch (hr) {
    case S_OK: return QStringLiteral("The operation completed successfully");
    case S_FALSE: return QStringLiteral("The operation completed with a false result");
    case E_NOTIMPL: return QStringLiteral("Not implemented");
    case E_NOINTERFACE: return QStringLiteral("No such interface supported");
    case E_POINTER: return QStringLiteral("Invalid pointer");
    case E_FAIL: return QStringLiteral("Unspecified error");
    case E_UNEXPECTED: return QStringLiteral("Catastrophic failure");
    case E_OUTOFMEMORY: return QStringLiteral("Not enough storage is available to complete this operation");
    case E_INVALIDARG: return QStringLiteral("The parameter is incorrect");
    case CLASS_E_NOAGGREGATION: return QStringLiteral("Class does not support aggregation");
    case CLASS_E_CLASSNOTAVAILABLE: return QStringLiteral("ClassFactory cannot supply requested class");
    case REGDB_E_WRITEREGDB: return QStringLiteral("Could not write key to registry");
    case REGDB_E_CLASSNOTREG: return QStringLiteral("Class not registered");
    case CO_E_CLASSSTRING: return QStringLiteral("Invalid class string");
    case CO_E_DLLNOTFOUND: return QStringLiteral("DLL for class not found");
    case CO_E_ERRORINDLL: return QStringLiteral("Error in the DLL");
    case SELFREG_E_TYPELIB: return QStringLiteral("Error registering the type library");
    case SELFREG_E_CLASS: return QStringLiteral("Error registering the classes");
    }
    // Codes without text are printed as unsigned hexadecimal, padded to eight digits: 0x1234 gives
    // "Error 0x00001234".
    return QStringLiteral("Error 0x") + QString::number(quint32(hr), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString ComLastErrorMessage()
{
    return lastError;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& riid, void** ppv)
{
    if (!ppv)
        return fail(E_POINTER, QString());
    *ppv = nullptr;

    // A new ComRegistry on the default path is built on every call.
    const auto entry = ComRegistry().findClass(clsid);
    if (!entry)
        return fail(REGDB_E_CLASSNOTREG, clsid.toString());
    // The absolute path is the key of the loaded-library map, so a relative and an absolute
    // spelling of the same file share one load.
    const QString path = QFileInfo(entry->serverPath).absoluteFilePath();

    DllGetClassObjectFn getClassObject = nullptr;
    {
        // Held across the lookup, the dlopen and the insert, so two threads cannot load and record
        // the same library twice.
        QMutexLocker guard(&libraryMutex());
        auto& libs = loadedLibraries();
        auto it = libs.find(path);
        if (it == libs.end()) {
            if (!QFileInfo::exists(path))
                return fail(CO_E_DLLNOTFOUND, QStringLiteral("%1 for %2 does not exist").arg(path, clsid.toString()));
            void* handle = openLibrary(path);
            if (!handle)
                return fail(CO_E_DLLNOTFOUND, loaderError());
            LoadedLibrary lib;
            lib.handle = handle;
            lib.getClassObject = entryPoint<DllGetClassObjectFn>(handle, "DllGetClassObject");
            lib.canUnloadNow = entryPoint<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
            // A library without DllGetClassObject is closed and not recorded, so a later call
            // tries to load it again.
            if (!lib.getClassObject) {
                dlclose(handle);
                return fail(CO_E_ERRORINDLL, QStringLiteral("%1 has no entry point DllGetClassObject").arg(path));
            }
            // From here the library stays loaded until CoFreeUnusedLibraries finds it unused.
            it = libs.emplace(path, lib).first;
        }
        // Only the function pointer is taken out; the call below runs after the mutex is released.
        getClassObject = it->second.getClassObject;
    }

    HRESULT hr = E_FAIL;
    try {
        hr = getClassObject(&clsid, &riid, ppv);
    } catch (...) {
        // A server must not throw through its entry point; treat it as a failure.
        *ppv = nullptr;
        return fail(E_UNEXPECTED, QStringLiteral("DllGetClassObject of %1 raised an exception").arg(path));
    }
    // Whatever the server wrote is cleared, so callers see null on every failure.
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, QStringLiteral("%1 in %2").arg(clsid.toString(), path));
    }
    return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& riid, void** ppv)
{
    if (!ppv)
        return fail(E_POINTER, QString());
    *ppv = nullptr;
    // Aggregation is refused before any library is loaded.
    if (outer)
        return fail(CLASS_E_NOAGGREGATION, clsid.toString());

    ComPtr<IClassFactory> factory;
    // The reference the class object returns is owned by factory and released when factory goes
    // out of scope.
    HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.put());
    if (FAILED(hr))
        return hr; // the message is already set
    // A success that leaves the pointer null is reported as E_NOINTERFACE.
    if (!factory)
        return fail(E_NOINTERFACE, QStringLiteral("class object of %1").arg(clsid.toString()));
    try {
        hr = factory->CreateInstance(nullptr, riid, ppv);
    } catch (...) {
        *ppv = nullptr;
        return fail(E_UNEXPECTED, QStringLiteral("creating %1 raised an exception").arg(clsid.toString()));
    }
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, QStringLiteral("creating %1 with interface %2").arg(clsid.toString(), riid.toString()));
    }
    return hr;
}

void CoFreeUnusedLibraries()
{
    QMutexLocker guard(&libraryMutex());
    auto& libs = loadedLibraries();
    for (auto it = libs.begin(); it != libs.end();) {
        // A library that cannot say it is unused stays for the rest of the run.
        const bool unused = it->second.canUnloadNow && it->second.canUnloadNow() == S_OK;
        if (unused) {
            dlclose(it->second.handle);
            // erase returns the next element, so the loop continues without touching the erased
            // iterator.
            it = libs.erase(it);
        } else {
            ++it;
        }
    }
}

QStringList ComLoadedLibraries()
{
    QMutexLocker guard(&libraryMutex());
    QStringList out;
    // The map is ordered by path, so the list comes out sorted.
    for (const auto& [path, lib] : loadedLibraries())
        out << path;
    return out;
}

HRESULT ComRegisterServerLibrary(const QString& libraryPath, bool unregister)
{
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    if (!QFileInfo::exists(path))
        return fail(CO_E_DLLNOTFOUND, QStringLiteral("%1 does not exist").arg(path));
    // This load is separate from the map. If the library is already loaded for objects, dlopen
    // raises the loader's count, and the dlclose below lowers it again, so the loaded copy stays.
    void* handle = openLibrary(path);
    if (!handle)
        return fail(CO_E_DLLNOTFOUND, loaderError());
    const auto entry = entryPoint<DllRegisterServerFn>(handle, name);
    if (!entry) {
        dlclose(handle);
        return fail(CO_E_ERRORINDLL, QStringLiteral("%1 has no entry point %2").arg(path, QLatin1String(name)));
    }
    HRESULT hr = E_FAIL;
    try {
        // An exception becomes E_UNEXPECTED, and the library is still closed below.
        hr = entry();
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // Closed on success and failure alike, before the result is checked.
    dlclose(handle);
    if (FAILED(hr))
        return fail(hr, QStringLiteral("%1 in %2").arg(QLatin1String(name), path));
    return hr;
}

QString ComString(const QString& text)
{
    // A null string stays null rather than becoming empty.
    if (text.isNull())
        return QString();
    // Built from the characters and the length, so the result does not share the source's data,
    // which for a literal lives in the image of the library that made it.
    return QString(text.constData(), text.size());
}

QVariant ComVariant(const QVariant& value)
{
    // Only string variants are copied; every other type is returned unchanged.
    if (value.typeId() == QMetaType::QString)
        return QVariant(ComString(value.toString()));
    return value;
}
