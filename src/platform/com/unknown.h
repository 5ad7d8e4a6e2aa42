/*
 * Declares the root interface that objects crossing a library boundary implement, the
 * class-factory interface built on it, and the 32-bit result codes with the two tests that sort
 * them. A caller asks an object for another interface through QueryInterface by identifier, and
 * each interface exposes its identifier as a static iid so it can be named by type. AddRef and
 * Release govern lifetime, and the protected destructors stop anyone deleting an object through
 * these interface pointers. A factory makes instances through CreateInstance and can keep its
 * library loaded through LockServer.
 */
#pragma once
// The root of every interface that crosses a library boundary: reference
// counting and interface discovery, with the platform's 32-bit result codes.

#include "platform/com/guid.h"

#include <cstdint>

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_WRITEREGDB = HRESULT(0x80040151u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9u);
constexpr HRESULT SELFREG_E_TYPELIB = HRESULT(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201u);

// Only the sign decides. Every code with its top bit set is negative and so a failure, while
// S_FALSE (1) still counts as success, so compare with S_OK where the two must be told apart.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr IID IID_IUnknown = GUID::literal("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = GUID::literal("{00000001-0000-0000-C000-000000000046}");

class IUnknown {
public:
    static constexpr const IID& iid = IID_IUnknown;

    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Lifetime goes through Release only.
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    static constexpr const IID& iid = IID_IClassFactory;

    virtual HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};
