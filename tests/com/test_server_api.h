#pragma once
// The contract of the test server libraries.

#include "platform/com/unknown.h"

#include <QString>

inline constexpr CLSID CLASS_TestServer = GUID::literal("{5B0F3A61-2C4D-4E8F-9A17-3D6B2E90C4A5}");
inline constexpr GUID LIBID_stavoratest = GUID::literal("{7E21C9D4-88B0-4F3A-B6E5-0A9C1D2F3B47}");
inline constexpr IID IID_ITestServer = GUID::literal("{C4A8E1F0-5D3B-4B92-8E6A-1F7C0B9D2E58}");
// Declared but served by nobody.
inline constexpr IID IID_INotServed = GUID::literal("{0D9E8F7A-6B5C-4D3E-A2F1-908172635445}");

class ITestServer : public IUnknown {
public:
    static constexpr const IID& iid = IID_ITestServer;
    // Which library made the object.
    virtual void Name(QString* Result) = 0;
    // Objects of the library alive now.
    virtual int32_t LiveObjects() = 0;
    // Raises EConvertError with the given text.
    virtual void Fail(const QString& message) = 0;

protected:
    ~ITestServer() = default;
};

class INotServed : public IUnknown {
public:
    static constexpr const IID& iid = IID_INotServed;

protected:
    ~INotServed() = default;
};
