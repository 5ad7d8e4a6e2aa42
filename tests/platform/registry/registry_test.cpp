// Keys and values of the registry stand-in, and what the shell is asked to open.
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "temp_prog_dir.h"

#include <gtest/gtest.h>

TEST(Registry, KeysOpenOnlyWhenThereOrCreatedAndKeepTheirValues)
{
    TempProgDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    const QString key = QStringLiteral("Software\\Tarnell\\Stavora\\MRU");
    {
        Registry r(file);
        EXPECT_FALSE(r.OpenKey(key, false));
        EXPECT_FALSE(r.WriteString(QStringLiteral("MRU1"), QStringLiteral("x"))) << "no key open";
        ASSERT_TRUE(r.OpenKey(key, true));
        EXPECT_TRUE(r.ValueNames().isEmpty());
        EXPECT_TRUE(r.WriteString(QStringLiteral("MRU1"), QStringLiteral("/labels/a & b.lbl")));
        EXPECT_TRUE(r.WriteString(QStringLiteral("MRU2"), QString()));
        r.CloseKey();
    }
    Registry r(file);
    EXPECT_TRUE(r.KeyExists(key));
    ASSERT_TRUE(r.OpenKey(key, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("MRU1")), QStringLiteral("/labels/a & b.lbl"));
    EXPECT_TRUE(r.ValueExists(QStringLiteral("MRU2"))); // an empty value is still a value
    EXPECT_FALSE(r.ValueExists(QStringLiteral("MRU3")));
    EXPECT_EQ(r.ValueNames(), (QStringList{"MRU1", "MRU2"}));
    EXPECT_TRUE(r.DeleteValue(QStringLiteral("MRU1")));
    EXPECT_FALSE(r.DeleteValue(QStringLiteral("MRU1")));
    EXPECT_TRUE(r.KeyExists(key)); // a key outlives its values
    // Another key is another list.
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Tarnell\\Stavora\\Openlabels"), true));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("MRU2")));
}

TEST(Registry, TheEnvironmentNamesTheUsersStore)
{
    TempProgDir dir;
    const QString file = dir.filePath(QStringLiteral("user.ini"));
    qputenv(Registry::EnvironmentVariable, file.toLocal8Bit());
    {
        Registry r;
        EXPECT_EQ(r.fileName(), file);
        ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Tarnell\\Stavora\\Openlabels"), true));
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
