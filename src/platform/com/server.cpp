/*
 * Server-library state. Two atomics count the live objects, changed by the ComObject constructor
 * and destructor, and the server locks, taken by each factory reference and by LockServer.
 * canUnloadNow answers S_OK only when both are zero. The single ComServer holds one ClassFactory
 * per class, filled by addClass while the library loads. getClassObject hands out a factory's
 * interface. registerServer and unregisterServer write or remove registry entries under the path
 * that dladdr finds for this module.
 */
#include "platform/com/server.h"

#include "platform/com/comobject.h"
#include "platform/exception.h"

#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

// Factories live as long as the library; a reference a client holds on one
// counts as a lock, so the library stays while a client may still create.
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ComClassInfo info) : info_(std::move(info)) {}

    const ComClassInfo& info() const { return info_; }

    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Only IUnknown and IClassFactory are offered.
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override
    {
        // Every reference counts as a lock. Release gives the lock back but never deletes, because
        // the factories vector owns the factory.
        ComServer::lock();
        return ++refs_;
    }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        ComServer::unlock();
        return left;
    }

    HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IUnknown* obj = nullptr;
        try {
            // A class without a create function gives null and so E_OUTOFMEMORY; a throwing create
            // gives E_FAIL.
            obj = info_.create ? info_.create() : nullptr;
        } catch (...) {
            return E_FAIL;
        }
        if (!obj)
            return E_OUTOFMEMORY;
        // Hold the object over the query so that a refused interface frees it.
        obj->AddRef();
        // For a ComObject class the count goes 0, 1 after AddRef, 2 after a granted query, 1 after
        // Release, held by the caller. A refused query leaves 1, and the Release takes it to 0 and
        // deletes the object.
        const HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }

    HRESULT LockServer(bool doLock) override
    {
        // The same counter that factory references use.
        if (doLock)
            ComServer::lock();
        else
            ComServer::unlock();
        return S_OK;
    }

private:
    ComClassInfo info_;
    std::atomic<ULONG> refs_{0};
};

// An address inside this module, for dladdr.
void moduleAnchor() {}

} // namespace

struct ComServer::Private {
    std::vector<std::unique_ptr<ClassFactory>> factories;
};

ComServer::ComServer() : d(std::make_unique<Private>()) {}
ComServer::~ComServer() = default;

ComServer& ComServer::instance()
{
    static ComServer server;
    return server;
}

void ComServer::setTypeLibrary(ComTypeLibInfo lib)
{
    typeLib_ = std::move(lib);
}

void ComServer::addClass(ComClassInfo cls)
{
    // A class already added is replaced in place, so the last addClass for a CLSID wins.
    for (auto& f : d->factories)
        if (f->info().clsid == cls.clsid) {
            f = std::make_unique<ClassFactory>(std::move(cls));
            return;
        }
    d->factories.push_back(std::make_unique<ClassFactory>(std::move(cls)));
}

HRESULT ComServer::getClassObject(const CLSID& clsid, const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (auto& f : d->factories)
        if (f->info().clsid == clsid)
            return f->QueryInterface(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComServer::canUnloadNow() const
{
    // Either count above zero keeps the library.
    return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

HRESULT ComServer::registerServer()
{
    const QString path = modulePath();
    try {
        ComRegistry registry;
        // The type library is written before the classes, and unregisterServer removes them in the
        // reverse order.
        registry.registerTypeLib(typeLib_, path);
        for (auto& f : d->factories)
            registry.registerClass(f->info(), typeLib_, path);
    } catch (const Exception& e) {
        // Every failure, including one writing the type library, is reported as SELFREG_E_CLASS;
        // only an Exception is logged.
        qWarning("%s: %s", qPrintable(e.className()), qPrintable(e.message()));
        return SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT ComServer::unregisterServer()
{
    const QString path = modulePath();
    try {
        ComRegistry registry;
        for (auto& f : d->factories)
            registry.unregisterClass(f->info(), typeLib_, path);
        registry.unregisterTypeLib(typeLib_, path);
    } catch (const Exception& e) {
        qWarning("%s: %s", qPrintable(e.className()), qPrintable(e.message()));
        return SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

QString ComServer::modulePath()
{
    Dl_info info{};
    // dladdr on a function of this module names the file that contains it, because each library
    // links its own copy; the result is empty when the lookup fails.
    if (dladdr(reinterpret_cast<void*>(&moduleAnchor), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

void ComServer::objectCreated() { ++liveObjects; }
void ComServer::objectDestroyed() { --liveObjects; }
void ComServer::lock() { ++serverLocks; }
void ComServer::unlock() { --serverLocks; }
long ComServer::objectCount() { return liveObjects; }
long ComServer::lockCount() { return serverLocks; }
