// The hot-key component over keys registered in memory: ids, duplicates,
// switching on and off, the handlers a press reaches, removal while off.
#include "app/core/hotkeys.h"
#include "platform/desktop/hotkey_service.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Ctrl on its own as a shift state, for the lookups below that take the key and the shift state as
// separate arguments.
const ShiftState Ctrl = ShiftKey::Ctrl;

// Each test builds its own fixture, so the change count and the list of fired presses start empty.
// Both handlers check or record who sent the event.
struct HotKeysFixture {
    HotKeysFixture()
    {
        hotKeys.OnChange = [this](QObject* sender) {
            // Any change event must come from the component itself.
            EXPECT_EQ(sender, &hotKeys);
            ++changes;
        };
        hotKeys.OnHotKey = [this](QObject* sender, quint16 key, ShiftState shift) {
            // Records one entry per press the component handles. The comparison is formatted into
            // the text, so a press from the component reads "component 1" followed by the
            // combination's text.
            fired << QStringLiteral("component %1 %2").arg(sender == &hotKeys).arg(ShortCutToText(ShortCut(key, shift)));
        };
    }
    // The keys are registered in memory, so the tests can read back what is registered, count the
    // register and unregister calls, and simulate a press.
    MemoryHotKeyService service;
    // The service is declared before the component, so it is built first and destroyed last. The
    // component holds it only by pointer.
    THotKeys hotKeys{&service};
    int changes = 0;
    QStringList fired;
};

TEST(HotKeysComponent, IdsComeFromACounterAndAreNeverReused)
{
    HotKeysFixture f;
    // Ids start at 1 and go up by one for each new item.
    EXPECT_EQ(f.hotKeys.AddKey('A', Ctrl), 1);
    EXPECT_EQ(f.hotKeys.AddKey('B', Ctrl), 2);
    // The duplicate gets -1 and takes no id.
    EXPECT_EQ(f.hotKeys.AddKey('A', Ctrl), -1) << "a combination is held once";
    // The result is false because nothing was registered while inactive. The item for A is still
    // removed, as the index lookup for A below shows.
    EXPECT_TRUE(f.hotKeys.RemoveHotKey('A', Ctrl) == false) << "inactive: nothing to release";
    // A's id 1 became free with the removal, yet C gets 3. C sits at index 1, behind B, because
    // A's slot is gone.
    EXPECT_EQ(f.hotKeys.AddKey('C', Ctrl), 3);
    EXPECT_EQ(f.hotKeys.FindKeyId('C', Ctrl), 3);
    EXPECT_EQ(f.hotKeys.FindKeyIndex('C', Ctrl), 1);
    EXPECT_EQ(f.hotKeys.FindKeyIndex('A', Ctrl), -1);
    EXPECT_EQ(f.hotKeys.Keys().Owner(), &f.hotKeys);
    EXPECT_EQ(f.changes, 1) << "AddKey fires nothing; RemoveHotKey fires Change";

    // Reading from a stream gives every item a fresh id, in order.
    f.hotKeys.Loaded();
    // Loaded renumbers from the counter, which stood at 3, so B becomes 4 and C 5. It also fires
    // Change once.
    EXPECT_EQ(f.hotKeys.FindKeyId('B', Ctrl), 4);
    EXPECT_EQ(f.hotKeys.FindKeyId('C', Ctrl), 5);
    EXPECT_EQ(f.changes, 2);
}

TEST(HotKeysComponent, AddingAndRemovingFollowTheActiveState)
{
    struct Case {
        const char* name;
        bool active;
        bool heldElsewhere;
        bool addResult;
        bool registered;
        bool removeResult;
    };
    const Case cases[] = {
        {"inactive: recorded only", false, false, true, false, false},
        {"active: registered", true, false, true, true, true},
        {"active, held elsewhere: refused but kept", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeysFixture f;
        // The service refuses Ctrl+F10 as if another program held it, which matters only when the
        // component tries to register.
        if (c.heldElsewhere)
            f.service.holdElsewhere(MOD_CONTROL, VK_F10);
        f.hotKeys.SetActive(c.active);
        // The result is false only when the component is active and the service refuses. Otherwise
        // it is true, even while inactive, when nothing is registered.
        EXPECT_EQ(f.hotKeys.AddShortCut(scCtrl | VK_F10), c.addResult);
        EXPECT_EQ(f.service.isRegistered(MOD_CONTROL, VK_F10), c.registered);
        EXPECT_EQ(f.hotKeys.Keys().Count(), 1) << "the item stays either way";
        EXPECT_FALSE(f.hotKeys.AddShortCut(scCtrl | VK_F10)) << "a duplicate changes nothing";
        EXPECT_EQ(f.hotKeys.Keys().Count(), 1);
        // One Change for the new item and none for the refused duplicate.
        EXPECT_EQ(f.changes, 1);

        // Removal returns true only when a registration was released. It fires one Change whether
        // or not the key was registered.
        EXPECT_EQ(f.hotKeys.RemoveShortCut(scCtrl | VK_F10), c.removeResult);
        EXPECT_EQ(f.hotKeys.Keys().Count(), 0) << "the item goes either way";
        EXPECT_EQ(f.changes, 2);
        EXPECT_FALSE(f.service.isRegistered(MOD_CONTROL, VK_F10));
        // A second removal finds no item, returns false and fires no Change.
        EXPECT_FALSE(f.hotKeys.RemoveShortCut(scCtrl | VK_F10));
        EXPECT_EQ(f.changes, 2);
    }
}

TEST(HotKeysComponent, SwitchingOnAndOffRegistersOnceAndKeepsTheItems)
{
    HotKeysFixture f;
    f.hotKeys.AddShortCut(scCtrl | VK_F10);
    f.hotKeys.AddShortCut(scCtrl | VK_F11);
    // Switching off a component that is already off must not call unregister.
    f.hotKeys.SetActive(false);
    EXPECT_EQ(f.service.unregisterCalls(), 0) << "off while off does nothing";

    f.hotKeys.SetActive(true);
    f.hotKeys.SetActive(true);
    // Two items give one register call each. The repeated SetActive(true) adds none.
    EXPECT_EQ(f.service.registerCalls(), 2) << "on twice registers once";
    EXPECT_TRUE(f.hotKeys.Active());
    EXPECT_EQ(f.service.registered().size(), 2);
    // Ids are the items' own.
    EXPECT_EQ(f.service.registered().value(f.hotKeys.FindKeyId(VK_F11, Ctrl)).key, VK_F11);

    // Switching off releases both registrations but keeps both items.
    f.hotKeys.SetActive(false);
    EXPECT_TRUE(f.service.registered().isEmpty());
    EXPECT_EQ(f.hotKeys.Keys().Count(), 2);

    // Clearing while active releases every key and stays active.
    f.hotKeys.SetActive(true);
    const int changes = f.changes;
    // ClearHotKeys fires exactly one Change for the whole list, however many items it removes.
    f.hotKeys.ClearHotKeys();
    EXPECT_TRUE(f.service.registered().isEmpty());
    EXPECT_TRUE(f.hotKeys.Active());
    EXPECT_EQ(f.hotKeys.Keys().Count(), 0);
    EXPECT_EQ(f.changes, changes + 1);
    EXPECT_TRUE(f.hotKeys.AddShortCut(scCtrl | VK_F12));
    EXPECT_TRUE(f.service.isRegistered(MOD_CONTROL, VK_F12)) << "still active: a new key registers at once";
}

TEST(HotKeysComponent, APressReachesTheItemsHandlerThenTheComponents)
{
    HotKeysFixture f;
    f.hotKeys.AddHotKey(VK_F10, ShiftKey::Ctrl | ShiftKey::Alt);
    // The test keeps this pointer to the only item, so the item must stay in the collection while
    // the handler is set and the key is pressed.
    TKeyData* item = f.hotKeys.Keys().Items(0);
    item->OnHotKey = [&](QObject* sender, quint16 key, ShiftState shift) {
        f.fired << QStringLiteral("item %1 %2").arg(sender == item).arg(ShortCutToText(ShortCut(key, shift)));
    };
    f.hotKeys.SetActive(true);
    // Ctrl+Alt is registered as the flags 3 and arrives as Alt and Ctrl.
    EXPECT_EQ(f.service.registered().first(), (MemoryHotKeyService::Registration{3, VK_F10}));
    // press returns whether a registered combination matched. The item's handler runs before the
    // component's.
    ASSERT_TRUE(f.service.press(MOD_ALT | MOD_CONTROL, VK_F10));
    EXPECT_EQ(f.fired, (QStringList{QStringLiteral("item 1 Ctrl+Alt+F10"), QStringLiteral("component 1 Ctrl+Alt+F10")}));

    // A combination the collection does not hold fires the component only.
    f.fired.clear();
    // DoHotKey can be called directly with a combination that was never added.
    f.hotKeys.DoHotKey(VK_F12, ShiftKey::Shift);
    EXPECT_EQ(f.fired, QStringList{QStringLiteral("component 1 Shift+F12")});

    // The item's short cut reads and writes its key and shift state.
    item->SetShortCut(scShift | 'Q');
    EXPECT_EQ(item->Key, 'Q');
    EXPECT_EQ(item->Shift, ShiftState(ShiftKey::Shift));
    // Qt's property system reads back the same combined value.
    EXPECT_EQ(item->property("ShortCut").toInt(), scShift | 'Q');
}

TEST(HotKeysComponent, ModifierFlagsMapBothWaysAndIgnoreTheWindowsKey)
{
    const struct {
        ShiftState shift;
        unsigned mod;
    } cases[] = {
        {ShiftKey::Alt, MOD_ALT},
        {ShiftKey::Ctrl, MOD_CONTROL},
        {ShiftKey::Shift, MOD_SHIFT},
        {ShiftKey::Ctrl | ShiftKey::Alt | ShiftKey::Shift, 7},
        {{}, 0},
    };
    for (const auto& c : cases) {
        // Each shift flag maps to one modifier flag. All three together give 7, the three flags
        // combined.
        EXPECT_EQ(TCustomHotKeys::ShiftToMod(c.shift), c.mod);
        // MOD_WIN is added to every input and must be dropped, giving back the same shift state.
        EXPECT_EQ(TCustomHotKeys::ModToShift(c.mod | MOD_WIN), c.shift);
    }
}

} // namespace
