// Ini-file operations from the command line, for tests that need another
// process or another user: "write FILE SECTION KEY VALUE", "read FILE
// SECTION KEY", "hammer FILE SECTION PREFIX COUNT" (COUNT keys, one write
// each), "readmany FILE SECTION KEY COUNT" (COUNT reads, the last printed).
// An error goes to standard error and the exit code is 1; a lock that
// another program holds too long is told as "locked: FILE".
#include "platform/ini.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    IniFile::SetLockNotice([](const QString& file) { std::fprintf(stderr, "locked: %s\n", qPrintable(file)); });
    try {
        if (a.size() == 6 && a[1] == QLatin1String("write")) {
            IniFile(a[2]).WriteString(a[3], a[4], a[5]);
        } else if (a.size() == 5 && a[1] == QLatin1String("read")) {
            std::printf("%s\n", qPrintable(IniFile(a[2]).ReadString(a[3], a[4], QStringLiteral("<default>"))));
        } else if (a.size() == 6 && a[1] == QLatin1String("hammer")) {
            IniFile ini(a[2]);
            for (int i = 1, n = a[5].toInt(); i <= n; ++i)
                ini.WriteString(a[3], a[4] + QString::number(i), QString::number(i));
        } else if (a.size() == 6 && a[1] == QLatin1String("readmany")) {
            QString value;
            for (int i = 0, n = a[5].toInt(); i < n; ++i)
                value = IniFile(a[2]).ReadString(a[3], a[4], QStringLiteral("<default>"));
            std::printf("%s\n", qPrintable(value));
        } else {
            std::fprintf(stderr, "usage: ini-probe write|read|hammer|readmany ...\n");
            return 2;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
