// The runtime as a client and an installer see it: registration entries,
// creation through the registry, clear failures, and unloading.
#include "test_server_api.h"

#include "platform/com/class_registry.h"
#include "platform/com/client.h"
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Builds the path of a test library beside the test executable, so "StavoraNoEntry" becomes
// "<appdir>/libStavoraNoEntry.so".
QString testLibrary(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib%1.so").arg(QLatin1String(name));
}

// Asks the loader itself, not the runtime, whether a library is mapped.
bool loaderHolds(const QString& path)
{
    // RTLD_NOLOAD returns a handle only if the library is already mapped and never loads it. The
    // handle still takes a reference, so it is closed again at once.
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

// Each test gets a fresh temporary folder and a registry file that the environment variable points
// at. TearDown frees idle libraries, so the next test starts with none still mapped.
class ComRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registryPath = dir.filePath(QStringLiteral("registry/ComRegistry.ini"));
        // The folder does not exist yet: registration has to make it.
        qputenv("STAVORA_COM_REGISTRY", QFile::encodeName(registryPath));
        serverA = testLibrary("StavoraTestServerA");
        serverB = testLibrary("StavoraTestServerB");
    }
    void TearDown() override
    {
        // Libraries are freed here so a server loaded in one test cannot make a later test's
        // loaderHolds check pass.
        CoFreeUnusedLibraries();
        qunsetenv("STAVORA_COM_REGISTRY");
    }

    // Creates an object through the registry and returns its name, or throws EOleSysError when no
    // class is registered. The object is released when obj leaves scope.
    QString nameOfNewObject()
    {
        ComPtr<ITestServer> obj = CreateComObject<ITestServer>(CLASS_TestServer);
        QString name;
        obj->Name(&name);
        return name;
    }

    TempProgDir dir;
    QString registryPath;
    QString serverA, serverB;
};

TEST_F(ComRuntime, RegistrationWritesAndUnregistrationRemovesTheEntries)
{
    ASSERT_EQ(ComRegisterServerLibrary(serverA), S_OK) << qPrintable(ComLastErrorMessage());
    // defaultPath follows the environment variable set in SetUp.
    EXPECT_EQ(ComRegistry::defaultPath(), registryPath);

    const IniFile ini(registryPath);
    const QString cls = QStringLiteral("CLSID\\{5B0F3A61-2C4D-4E8F-9A17-3D6B2E90C4A5}");
    const QString lib = QStringLiteral("TypeLib\\{7E21C9D4-88B0-4F3A-B6E5-0A9C1D2F3B47}\\1.0");
    const QString itf = QStringLiteral("Interface\\{C4A8E1F0-5D3B-4B92-8E6A-1F7C0B9D2E58}");
    const struct {
        QString section, key, value;
    } entries[] = {
        {cls, "InprocServer32", serverA},
        {cls, "ThreadingModel", "Apartment"},
        {cls, "Description", "TestServer Object"},
        {cls, "ProgID", "stavoratest.TestServer"},
        {cls, "TypeLib", "{7E21C9D4-88B0-4F3A-B6E5-0A9C1D2F3B47}"},
        {"stavoratest.TestServer", "CLSID", "{5B0F3A61-2C4D-4E8F-9A17-3D6B2E90C4A5}"},
        {lib, "Path", serverA},
        {lib, "HelpString", "Test Library"},
        {lib, "Locale", "1033"},
        {itf, "Name", "ITestServer"},
        {itf, "TypeLib", "{7E21C9D4-88B0-4F3A-B6E5-0A9C1D2F3B47}"},
    };
    // A missing key reads as "<absent>", so it fails visibly instead of matching an empty expected
    // value.
    for (const auto& e : entries)
        EXPECT_EQ(ini.ReadString(e.section, e.key, QStringLiteral("<absent>")), e.value)
            << qPrintable(e.section) << " " << qPrintable(e.key);
    EXPECT_EQ(ComRegistry().clsidFromProgID(QStringLiteral("stavoratest.TestServer")), CLASS_TestServer);

    // The true argument unregisters, and every section the registration wrote, including the
    // ProgID section, must then be gone.
    ASSERT_EQ(ComRegisterServerLibrary(serverA, true), S_OK) << qPrintable(ComLastErrorMessage());
    for (const QString& s : {cls, lib, itf, QStringLiteral("stavoratest.TestServer")})
        EXPECT_FALSE(ini.SectionExists(s)) << qPrintable(s);
    EXPECT_FALSE(ComRegistry().findClass(CLASS_TestServer));
}

// Both libraries register the same class, and each registration overwrites the class entry. After
// A and B, B serves. Registering A again makes A serve. Removing B leaves A, and removing A leaves
// no class, so creation throws.
TEST_F(ComRuntime, TheLastRegisteredLibraryServesEveryNewObject)
{
    ASSERT_EQ(ComRegisterServerLibrary(serverA), S_OK);
    ASSERT_EQ(ComRegisterServerLibrary(serverB), S_OK);
    EXPECT_EQ(nameOfNewObject(), QStringLiteral("Test server B"));

    ASSERT_EQ(ComRegisterServerLibrary(serverA), S_OK);
    EXPECT_EQ(nameOfNewObject(), QStringLiteral("Test server A"));

    // Unregistering the library that no longer serves leaves the one that does.
    ASSERT_EQ(ComRegisterServerLibrary(serverB, true), S_OK);
    EXPECT_EQ(nameOfNewObject(), QStringLiteral("Test server A"));
    ASSERT_EQ(ComRegisterServerLibrary(serverA, true), S_OK);
    EXPECT_THROW(nameOfNewObject(), EOleSysError);
}

TEST_F(ComRuntime, FailuresAreClearErrorsNotCrashes)
{
    // Registration would make the registry folder, but these cases write the file directly, so the
    // folder is made first.
    QDir().mkpath(QFileInfo(registryPath).absolutePath());
    const QString textFile = dir.writeFile(QStringLiteral("notalibrary.so"), "just text\n");
    const QString noEntry = testLibrary("StavoraNoEntry");
    const QString cls = ComRegistry::classSection(CLASS_TestServer);
    const struct {
        const char* what;
        QString serverPath;  // empty: the class is not registered
        IID asked;
        HRESULT code;
        QString mentions;
    } cases[] = {
        {"unregistered class", {}, IID_ITestServer, REGDB_E_CLASSNOTREG, "Class not registered"},
        {"missing library", dir.filePath("gone.so"), IID_ITestServer, CO_E_DLLNOTFOUND, "gone.so"},
        {"foreign file", textFile, IID_ITestServer, CO_E_DLLNOTFOUND, "notalibrary.so"},
        {"library without entry points", noEntry, IID_ITestServer, CO_E_ERRORINDLL, "DllGetClassObject"},
        {"interface not offered", serverA, IID_INotServed, E_NOINTERFACE, "No such interface supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file on each pass keeps the cases apart, and a case with no server path
        // then has no class entry at all.
        QFile::remove(registryPath);
        if (!c.serverPath.isEmpty())
            IniFile(registryPath).WriteString(cls, QStringLiteral("InprocServer32"), c.serverPath);

        // The non-null sentinel proves the failing call itself clears the out-parameter.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(CLASS_TestServer, nullptr, c.asked, &out), c.code);
        EXPECT_EQ(out, nullptr);
        const QString message = ComLastErrorMessage();
        EXPECT_TRUE(message.contains(c.mentions)) << qPrintable(message);
        // Every message starts with the standard text of its code and then adds the detail, such
        // as the missing file or entry point.
        EXPECT_TRUE(message.startsWith(ComErrorText(c.code))) << qPrintable(message);
    }

    // The throwing form carries the same code and text.
    QFile::remove(registryPath);
    // With the registry file removed, the throwing wrapper must report the same
    // class-not-registered code, and its message must include the class id as text.
    try {
        CreateComObject<ITestServer>(CLASS_TestServer);
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.errorCode(), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(e.className(), QStringLiteral("EOleSysError"));
        EXPECT_TRUE(e.message().contains(CLASS_TestServer.toString())) << qPrintable(e.message());
    }

    // A library that serves other classes only: its entry point refuses.
    IniFile(registryPath).WriteString(ComRegistry::classSection(IID_INotServed), QStringLiteral("InprocServer32"), serverA);
    void* out = nullptr;
    EXPECT_EQ(CoCreateInstance(IID_INotServed, nullptr, IID_IUnknown, &out), CLASS_E_CLASSNOTAVAILABLE);

    // Registration tools meet the same failures.
    EXPECT_EQ(ComRegisterServerLibrary(noEntry), CO_E_ERRORINDLL);
    EXPECT_TRUE(ComLastErrorMessage().contains(QStringLiteral("DllRegisterServer")));
    EXPECT_EQ(ComRegisterServerLibrary(textFile), CO_E_DLLNOTFOUND);
    // A library whose load or lookup failed is not kept in the loaded list.
    EXPECT_FALSE(ComLoadedLibraries().contains(noEntry));
}

TEST_F(ComRuntime, ObjectsAreFreedAtZeroAndTheLibraryGoesOnlyWhenItAgrees)
{
    ASSERT_EQ(ComRegisterServerLibrary(serverA), S_OK);
    // Registering loads the library, but nothing uses it afterwards, so freeing idle libraries
    // unmaps it.
    CoFreeUnusedLibraries();
    ASSERT_FALSE(loaderHolds(serverA));

    ComPtr<ITestServer> one = CreateComObject<ITestServer>(CLASS_TestServer);
    ComPtr<ITestServer> two = CreateComObject<ITestServer>(CLASS_TestServer);
    EXPECT_NE(one.get(), two.get()) << "one object per creation";
    // LiveObjects counts objects inside the server: two creations give 2, and one release gives 1.
    EXPECT_EQ(one->LiveObjects(), 2);
    one.reset();
    EXPECT_EQ(two->LiveObjects(), 1);

    QString name;
    two->Name(&name);
    // The remaining object keeps the library, which both the runtime's list and the loader
    // confirm.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ComLoadedLibraries().contains(serverA)) << "an object is alive";
    EXPECT_TRUE(loaderHolds(serverA));

    // A locked class object keeps the library as well.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLASS_TestServer, IID_IClassFactory, factory.put()), S_OK);
    // LockServer(true) holds the library after both the factory and the last object are released.
    ASSERT_EQ(factory->LockServer(true), S_OK);
    factory.reset();
    two.reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(loaderHolds(serverA)) << "the server is locked";

    // A fresh factory undoes the lock, and only after that release does freeing unload the
    // library.
    ASSERT_EQ(CoGetClassObject(CLASS_TestServer, IID_IClassFactory, factory.put()), S_OK);
    factory->LockServer(false);
    factory.reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ComLoadedLibraries().contains(serverA));
    EXPECT_FALSE(loaderHolds(serverA));

    // Text received from the library outlives it.
    EXPECT_EQ(name, QStringLiteral("Test server A"));

    // And it loads again on demand.
    EXPECT_EQ(nameOfNewObject(), QStringLiteral("Test server A"));
}

TEST_F(ComRuntime, AnErrorRaisedInsideAServerReachesTheCallerWithItsClass)
{
    ASSERT_EQ(ComRegisterServerLibrary(serverA), S_OK);
    // An exception raised in the server crosses into the caller as the same class, with its
    // message unchanged.
    ComPtr<ITestServer> obj = CreateComObject<ITestServer>(CLASS_TestServer);
    try {
        obj->Fail(QStringLiteral("'x' is not a valid integer value"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.message(), QStringLiteral("'x' is not a valid integer value"));
    }
}

} // namespace
