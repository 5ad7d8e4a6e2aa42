#pragma once
// The in-process server side: each server library keeps one ComServer (the
// platform layer is linked into every library on its own), which holds the
// library's type library and one class factory per class, counts the live
// objects and locks, and implements the four exported entry points.
//
// A server library names its classes while it loads, with a static
// registrar in its own sources, and exports the entry points with
// STAVORA_COM_SERVER_EXPORTS.

#include "platform/com/class_registry.h"
#include "platform/com/unknown.h"

#include <QString>

#include <memory>

using DllGetClassObjectFn = HRESULT (*)(const CLSID* rclsid, const IID* riid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

class ComServer {
public:
    static ComServer& instance();

    void setTypeLibrary(ComTypeLibInfo lib);
    const ComTypeLibInfo& typeLibrary() const { return typeLib_; }
    // One factory per class: every creation request makes a new object.
    void addClass(ComClassInfo cls);

    HRESULT getClassObject(const CLSID& clsid, const IID& riid, void** ppv);
    // S_OK when no object and no lock is left, else S_FALSE.
    HRESULT canUnloadNow() const;
    // Write / remove the type library and class entries in the class registry
    // (ComRegistry::defaultPath()), naming this library as the server.
    HRESULT registerServer();
    HRESULT unregisterServer();

    // The full path of the module that holds this code: in a server library
    // the library itself, not the program that loaded it.
    static QString modulePath();

    // Book-keeping of live objects and server locks.
    static void objectCreated();
    static void objectDestroyed();
    static void lock();
    static void unlock();
    static long objectCount();
    static long lockCount();

    ~ComServer();

private:
    ComServer();
    struct Private;
    std::unique_ptr<Private> d;
    ComTypeLibInfo typeLib_;
};

#define STAVORA_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define STAVORA_COM_SERVER_EXPORTS                                                        \
    STAVORA_COM_EXPORT HRESULT DllGetClassObject(const CLSID* rclsid, const IID* riid,    \
                                                 void** ppv)                              \
    {                                                                                     \
        if (!rclsid || !riid)                                                             \
            return E_INVALIDARG;                                                          \
        return ComServer::instance().getClassObject(*rclsid, *riid, ppv);                 \
    }                                                                                     \
    STAVORA_COM_EXPORT HRESULT DllCanUnloadNow() { return ComServer::instance().canUnloadNow(); } \
    STAVORA_COM_EXPORT HRESULT DllRegisterServer() { return ComServer::instance().registerServer(); } \
    STAVORA_COM_EXPORT HRESULT DllUnregisterServer() { return ComServer::instance().unregisterServer(); }
