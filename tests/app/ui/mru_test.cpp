// The recent-documents list: order, limits, captions, icons and the
// registry with its gaps.
#include "app/mru/adpmru.h"
#include "platform/registry/registry.h"
#include "temp_prog_dir.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

constexpr char Key[] = "Software\\Tarnell\\Stavora\\MRU";

QStringList captions(const TadpMRU& mru)
{
    QStringList result;
    for (QAction* a : mru.MenuItems())
        result << a->text();
    return result;
}

} // namespace

// Five files leave four, newest first. A path differing only in letter case replaces the old entry
// at the front with the new spelling, and an empty name is ignored. The menu items are added
// beside the menu's own entry. A limit of 2 trims the list, 0 becomes 1 without trimming, and an
// oversized limit is clamped.
TEST(RecentDocuments, NewestFirstAtMostMaxItemsAndOnceWhateverTheCase)
{
    QMenu reopen;
    reopen.addAction(QStringLiteral("not ours"));
    TadpMRU mru;
    mru.SetParentMenuItem(&reopen);
    for (const char* f : {"/a/1.lbl", "/a/2.lbl", "/a/3.lbl", "/a/4.lbl", "/a/5.lbl"})
        mru.AddFile(QLatin1String(f));
    EXPECT_EQ(mru.Items(), (QStringList{"/a/5.lbl", "/a/4.lbl", "/a/3.lbl", "/a/2.lbl"}));
    mru.AddFile(QStringLiteral("/A/3.LBL"));
    EXPECT_EQ(mru.Items(), (QStringList{"/A/3.LBL", "/a/5.lbl", "/a/4.lbl", "/a/2.lbl"}));
    mru.AddFile(QString());
    EXPECT_EQ(mru.Items().size(), 4);
    EXPECT_EQ(reopen.actions().size(), 5); // the other item stays
    EXPECT_EQ(reopen.actions().first()->text(), QStringLiteral("not ours"));

    mru.SetMaxItems(2);
    EXPECT_EQ(mru.Items().size(), 2);
    mru.SetMaxItems(0);
    EXPECT_EQ(mru.MaxItems(), 1u);
    EXPECT_EQ(mru.Items().size(), 2); // 0 does not trim
    mru.SetMaxItems(4000000000u);
    EXPECT_EQ(mru.MaxItems(), 2147483646u);
}

// Captions double each ampersand so the menu shows it rather than taking it as a mnemonic.
// Triggering an item still passes the original name to the click handler.
TEST(RecentDocuments, CaptionsDoubleAmpersandsAndTheClickGivesTheName)
{
    QMenu reopen;
    TadpMRU mru;
    mru.SetParentMenuItem(&reopen);
    QString clicked;
    mru.SetOnClick([&](TadpMRU*, const QString& name) { clicked = name; });
    mru.AddFile(QStringLiteral("/labels/Smith & Jones.lbl"));
    EXPECT_EQ(captions(mru), QStringList{"/labels/Smith && Jones.lbl"});
    mru.SetShowFullPath(false);
    EXPECT_EQ(captions(mru), QStringList{"Smith && Jones.lbl"});
    mru.MenuItems().first()->trigger();
    EXPECT_EQ(clicked, QStringLiteral("/labels/Smith & Jones.lbl"));
}

TEST(RecentDocuments, IconsByExactExtension)
{
    const struct {
        const char* name;
        int image;
    } cases[] = {{"/x/a.lbl", 4}, {"/x/a.lbj", 20}, {"/x/a.lba", -1}, {"/x/a.LBL", -1}, {"/x/noext", -1}};
    QMenu reopen;
    TadpMRU mru;
    // The image source returns a red square for index 4 and blue for any other index; a negative
    // index gives no icon.
    mru.SetImages([](int index) {
        QPixmap p(4, 4);
        p.fill(index == 4 ? Qt::red : Qt::blue);
        return QIcon(p);
    });
    mru.SetParentMenuItem(&reopen);
    for (const auto& c : cases) {
        EXPECT_EQ(TadpMRU::ImageIndexOf(QLatin1String(c.name)), c.image) << c.name;
        mru.AddFile(QLatin1String(c.name));
        EXPECT_EQ(mru.MenuItems().first()->icon().isNull(), c.image < 0) << c.name;
    }
}

// Loading reads MRU1 and MRU3 across the gap. Saving on destruction leaves the old MRU3 beside the
// new MRU1 and MRU2.
TEST(RecentDocuments, RegistryGapsLoadAndSaveAsTheyAlwaysHave)
{
    TempProgDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    {
        Registry r(file);
        ASSERT_TRUE(r.OpenKey(QLatin1String(Key), true));
        r.WriteString(QStringLiteral("MRU1"), QStringLiteral("/one.lbl"));
        r.WriteString(QStringLiteral("MRU3"), QStringLiteral("/three.lbl"));
    }
    {
        TadpMRU mru;
        mru.SetRegistryFile(file);
        mru.SetRegistryPath(QLatin1String(Key));
        EXPECT_EQ(mru.Items(), (QStringList{"/one.lbl", "/three.lbl"}));
    } // saved: MRU1 deleted (the deletion stops at the missing MRU2), MRU1 and MRU2 written
    {
        Registry r(file);
        ASSERT_TRUE(r.OpenKey(QLatin1String(Key), false));
        EXPECT_EQ(r.ReadString(QStringLiteral("MRU1")), QStringLiteral("/one.lbl"));
        EXPECT_EQ(r.ReadString(QStringLiteral("MRU2")), QStringLiteral("/three.lbl"));
        EXPECT_EQ(r.ReadString(QStringLiteral("MRU3")), QStringLiteral("/three.lbl"));
    }
    TadpMRU again;
    again.SetRegistryFile(file);
    again.SetRegistryPath(QLatin1String(Key));
    // The leftover MRU3 loads as a third item, repeating the second.
    EXPECT_EQ(again.Items().size(), 3);

    // A key that is not there leaves the list alone and saves nothing odd.
    TadpMRU elsewhere;
    elsewhere.SetRegistryFile(file);
    elsewhere.AddFile(QStringLiteral("/kept.lbl"));
    // The list was filled before the path was set, so it must survive a path with no key.
    elsewhere.SetRegistryPath(QStringLiteral("Software\\Tarnell\\Other"));
    EXPECT_EQ(elsewhere.Items(), QStringList{"/kept.lbl"});
}
