#pragma once
// The base of every object a server hands out: a reference count that frees
// the object when it reaches zero, interface discovery over the listed
// interfaces, and the library-wide object count that decides whether the
// library may be unloaded.

#include "platform/com/server.h"
#include "platform/com/unknown.h"

#include <atomic>
#include <tuple>

template <class... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "a COM object serves at least one interface");
    using Primary = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    ComObject() { ComServer::objectCreated(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown)
            *ppv = static_cast<IUnknown*>(static_cast<Primary*>(this));
        else
            (void)((riid == Interfaces::iid ? (*ppv = static_cast<Interfaces*>(this), true) : false) || ...);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++refCount_; }

    ULONG Release() override
    {
        const ULONG left = --refCount_;
        if (left == 0)
            delete this;
        return left;
    }

    ULONG refCount() const { return refCount_; }

protected:
    virtual ~ComObject() { ComServer::objectDestroyed(); }

private:
    // A new object starts at zero: the first QueryInterface takes the first reference.
    std::atomic<ULONG> refCount_{0};
};
