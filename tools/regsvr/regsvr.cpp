// Registers or unregisters an in-process server library: calls its
// DllRegisterServer or DllUnregisterServer, which write or remove its
// entries in the class registry (STAVORA_COM_REGISTRY, or the user's
// configuration folder).
#include "platform/com/class_registry.h"
#include "platform/com/client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// Adds the newline itself and writes through qPrintable, so callers pass lines without one.
void print(FILE* to, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), to);
}

// Shows the class registry path the library would be written to and returns 2, the exit code for
// every argument error.
int usage()
{
    print(stderr, QStringLiteral("Usage: stavora-regsvr [-u] LIBRARY\n"
                                 "  Registers the in-process server LIBRARY; with -u, unregisters it.\n"
                                 "  The class registry is %1").arg(ComRegistry::defaultPath()));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool unregister = false;
    QString library;
    // "-u" or "/u" may stand anywhere; any other dash option or a second library name ends with
    // usage, so "-u a.so b.so" exits 2.
    for (const QString& a : args) {
        if (a == QLatin1String("-u") || a == QLatin1String("/u"))
            unregister = true;
        else if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return usage();
        else if (a.startsWith(QLatin1Char('-')) || !library.isEmpty())
            return usage();
        else
            library = a;
    }
    if (library.isEmpty())
        return usage();

    // The library path is made absolute before it is passed to ComRegisterServerLibrary.
    const QString path = QFileInfo(library).absoluteFilePath();
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const HRESULT hr = ComRegisterServerLibrary(path, unregister);
    if (FAILED(hr)) {
        // The HRESULT is shown as eight upper-case hex digits, so 0x1f prints as "0000001F".
        print(stderr, QStringLiteral("%1 in %2 failed (0x%3): %4")
                          .arg(QLatin1String(entry), path,
                               QString::number(quint32(hr), 16).toUpper().rightJustified(8, QLatin1Char('0')),
                               ComLastErrorMessage()));
        return 1;
    }
    print(stdout, QStringLiteral("%1 in %2 succeeded.").arg(QLatin1String(entry), path));
    return 0;
}
