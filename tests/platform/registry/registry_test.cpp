// Keys and values of the registry stand-in, and what the shell is asked to open.
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

TEST(Registry, KeysOpenOnlyWhenThereOrCreatedAndKeepTheirValues)
{
    // TempProgDir gives each test a fresh folder, so the registry file starts absent and no key
    // exists yet.
    TempProgDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    const QString key = QStringLiteral("Software\\Tarnell\\Stavora\\MRU");
    {
        Registry r(file);
        // With create false, a missing key is not opened, and the write below fails because no key
        // is open.
        EXPECT_FALSE(r.OpenKey(key, false));
        EXPECT_FALSE(r.WriteString(QStringLiteral("MRU1"), QStringLiteral("x"))) << "no key open";
        ASSERT_TRUE(r.OpenKey(key, true));
        EXPECT_TRUE(r.ValueNames().isEmpty());
        // The value holds a space and an ampersand, so the round trip shows such characters come
        // back unchanged from the file.
        EXPECT_TRUE(r.WriteString(QStringLiteral("MRU1"), QStringLiteral("/labels/a & b.lbl")));
        // An empty string is written on purpose: the second object checks that it still counts as
        // a value.
        EXPECT_TRUE(r.WriteString(QStringLiteral("MRU2"), QString()));
        // The key is closed inside the block, and the first object is destroyed at the block's
        // end, before the second object reads the same file.
        r.CloseKey();
    }
    // A fresh object on the same file sees only what the first object left in that file.
    Registry r(file);
    EXPECT_TRUE(r.KeyExists(key));
    ASSERT_TRUE(r.OpenKey(key, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("MRU1")), QStringLiteral("/labels/a & b.lbl"));
    EXPECT_TRUE(r.ValueExists(QStringLiteral("MRU2"))); // an empty value is still a value
    EXPECT_FALSE(r.ValueExists(QStringLiteral("MRU3")));
    // The expected list is in write order, which is also alphabetical, so this does not tell which
    // order ValueNames keeps.
    EXPECT_EQ(r.ValueNames(), (QStringList{"MRU1", "MRU2"}));
    EXPECT_TRUE(r.DeleteValue(QStringLiteral("MRU1")));
    // A second delete of the same name reports false.
    EXPECT_FALSE(r.DeleteValue(QStringLiteral("MRU1")));
    EXPECT_TRUE(r.KeyExists(key)); // a key outlives its values
    // Another key is another list.
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Tarnell\\Stavora\\Openlabels"), true));
    // MRU2 was written under the MRU key, so it is not seen once the Openlabels key is open.
    EXPECT_FALSE(r.ValueExists(QStringLiteral("MRU2")));
}

TEST(Registry, TheEnvironmentNamesTheUsersStore)
{
    TempProgDir dir;
    const QString file = dir.filePath(QStringLiteral("user.ini"));
    // A Registry made without a file name takes its file from this variable; the variable is
    // removed afterwards so later tests see the default again.
    qputenv(Registry::EnvironmentVariable, file.toLocal8Bit());
    {
        Registry r;
        EXPECT_EQ(r.fileName(), file);
        ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Tarnell\\Stavora\\Openlabels"), true));
        // The write's result is not checked here; the file's text holding Label1 after the object
        // is gone is the check.
        r.WriteString(QStringLiteral("Label1"), QStringLiteral("/a.lbl"));
    }
    qunsetenv(Registry::EnvironmentVariable);
    EXPECT_TRUE(dir.readFile(QStringLiteral("user.ini")).contains("Label1"));
}

TEST(Shell, FilesOpenAsFilesAndHostsAsWebAddresses)
{
    const struct {
        const char* target;
        const char* url;
    } cases[] = {
        {"/opt/stavora/Stavora.pdf", "file:///opt/stavora/Stavora.pdf"},
        {"www.brissom.co.uk", "http://www.brissom.co.uk"},
        {"http://www.brissom.co.uk/support4.html", "http://www.brissom.co.uk/support4.html"},
        {"/opt/My Labels/Stavora.pdf", "file:///opt/My Labels/Stavora.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shell::TargetUrl(QLatin1String(c.target)).toString(), QLatin1String(c.url)) << c.target;
}

TEST(Shell, SaysWhyNothingOpenedTheTarget)
{
    // xdg-open stand-ins that end as the real one does: 0 opened, 2 no such
    // file, 3 no program for it; and none at all on the path.
    const struct {
        const char* what;
        int exitCode; // -1: no xdg-open
        const char* reason; // empty: nothing is said
    } cases[] = {
        {"opened", 0, ""},
        {"missing file", 2, "/opt/stavora/Stavora.pdf could not be opened: it does not exist."},
        {"no program", 3, "/opt/stavora/Stavora.pdf could not be opened: no program on this desktop opens it."},
        {"no xdg-open", -1, "/opt/stavora/Stavora.pdf could not be opened: xdg-open could not be started."},
    };
    const QByteArray path = qgetenv("PATH");
    for (const auto& c : cases) {
        TempProgDir dir;
        // Only cases with a code of 0 or more get a script; with -1 the folder on PATH holds no
        // xdg-open, so it cannot be started.
        if (c.exitCode >= 0) {
            const QString opener = dir.writeFile(QStringLiteral("xdg-open"),
                                                 QByteArray("#!/bin/sh\necho \"$1\" > \"${0%/*}/asked\"\nexit ")
                                                     + QByteArray::number(c.exitCode) + "\n");
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", dir.path().toLocal8Bit());
        // receiver is passed to Open with the callback and lives until the end of this iteration,
        // after the wait below.
        QObject receiver;
        QStringList said;
        Shell::Open(QStringLiteral("/opt/stavora/Stavora.pdf"), &receiver,
                    [&said](const QString& reason) { said << reason; });
        qputenv("PATH", path);
        // Done when the opener has ended and gone.
        QTRY_VERIFY_WITH_TIMEOUT(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(), 30000);
        if (c.exitCode >= 0) {
            EXPECT_EQ(dir.readFile(QStringLiteral("asked")).trimmed(), "file:///opt/stavora/Stavora.pdf") << c.what;
        }
        // An empty reason in the table stands for no message, so the case with exit code 0 expects
        // an empty list.
        EXPECT_EQ(said, *c.reason ? QStringList{QLatin1String(c.reason)} : QStringList{}) << c.what;
    }
}
