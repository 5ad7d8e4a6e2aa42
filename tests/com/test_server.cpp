// A minimal in-process server; built twice under two names.
#include "test_server_api.h"

#include "platform/com/client.h"
#include "platform/com/comobject.h"
#include "platform/com/server.h"

namespace {

// TestServer implements ITestServer on ComObject; it is only ever made by the class factory
// registered below.
class TestServer final : public ComObject<ITestServer> {
public:
    // The literal lives in this library's image: the boundary must copy it.
    void Name(QString* Result) override { *Result = ComString(QStringLiteral(TEST_SERVER_NAME)); }
    // Reports ComServer's count of live objects, narrowed to 32 bits, so a client can see its
    // objects come and go.
    int32_t LiveObjects() override { return int32_t(ComServer::objectCount()); }
    // Throws EConvertError carrying the caller's text, so a client can check how an exception from
    // the library reaches it.
    void Fail(const QString& message) override { throw EConvertError(message); }
};

// Runs once when the library loads, as a namespace-scope initializer: it sets the type library
// with its single interface, then adds the class whose factory returns a new TestServer as
// IUnknown. The bool exists only to make the lambda run.
const bool registered = [] {
    ComTypeLibInfo lib;
    lib.libid = LIBID_stavoratest;
    lib.name = QStringLiteral("stavoratest");
    lib.locale = 1033;
    lib.helpString = QStringLiteral("Test Library");
    lib.interfaces = {{IID_ITestServer, QStringLiteral("ITestServer"), QStringLiteral("Interface for TestServer Object")}};
    ComServer::instance().setTypeLibrary(lib);
    ComClassInfo cls;
    cls.clsid = CLASS_TestServer;
    cls.className = QStringLiteral("TestServer");
    cls.description = QStringLiteral("TestServer Object");
    cls.create = [] { return static_cast<IUnknown*>(new TestServer); };
    ComServer::instance().addClass(cls);
    return true;
}();

} // namespace

STAVORA_COM_SERVER_EXPORTS
