#pragma once
// The client side: creating objects by class identifier from whichever
// library the class registry names, keeping loaded libraries until they
// agree to go, and registering server libraries.

#include "platform/com/comptr.h"
#include "platform/com/unknown.h"
#include "platform/exception.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The platform's error for a failed COM call; the message holds the
// system's text for the code and, where there is one, the reason.
class EOleSysError : public Exception {
public:
    EOleSysError(QString message, HRESULT code) : Exception(std::move(message)), code_(code) {}
    QString className() const override { return QStringLiteral("EOleSysError"); }
    HRESULT errorCode() const { return code_; }

private:
    HRESULT code_;
};

// Loads (once) the library registered for the class and asks its
// DllGetClassObject for the class object.
HRESULT CoGetClassObject(const CLSID& clsid, const IID& riid, void** ppv);
// A new object of the class, asked for riid. Aggregation is not supported.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& riid, void** ppv);
// Unloads every loaded server library whose DllCanUnloadNow says S_OK.
void CoFreeUnusedLibraries();

// The system's text for a result code ("Class not registered", ...).
QString ComErrorText(HRESULT hr);
// Why the last failed call of this runtime on this thread failed (the code's
// text and the detail: the class, the library, the loader's message).
QString ComLastErrorMessage();

// Full paths of the server libraries the runtime holds loaded.
QStringList ComLoadedLibraries();

// Creates the class and asks for T, raising EOleSysError with a clear message
// when the class is not registered, its library cannot be loaded or has no
// entry points, or the object does not offer T.
template <class T>
ComPtr<T> CreateComObject(const CLSID& clsid)
{
    ComPtr<T> result;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, T::iid, result.put());
    if (FAILED(hr) || !result)
        throw EOleSysError(ComLastErrorMessage(), FAILED(hr) ? hr : E_NOINTERFACE);
    return result;
}

// Loads a server library and calls its DllRegisterServer (or, with
// unregister, DllUnregisterServer). On failure the code says why and
// ComLastErrorMessage() gives the full text.
HRESULT ComRegisterServerLibrary(const QString& libraryPath, bool unregister = false);

// Strings and variants handed across a library boundary are deep copies, so
// that they outlive the library that made them (a literal's text lives in
// the library's own image).
QString ComString(const QString& text);
QVariant ComVariant(const QVariant& value);
