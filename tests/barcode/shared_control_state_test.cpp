// The control state both barcode controls publish: alignment goes to a label
// file by name, the storing rules, and which changes repaint each control.

#include "barcode/pdf417barcode.h"
#include "barcode/stbarcode.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Calls the control's Is<Name>Stored slot directly and fails the test if it is absent; stored
// starts true, so a failed call reads as stored.
bool IsStored(QObject& o, const char* property)
{
    bool stored = true;
    const QByteArray method = QByteArray("Is") + property + "Stored";
    EXPECT_TRUE(QMetaObject::invokeMethod(&o, method.constData(), Q_RETURN_ARG(bool, stored))) << method.constData();
    return stored;
}

// alignAndEnabledRepaint says whether changing Align or Enabled emits Changed for this kind of
// control.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<PublishedControl>()> make;
    bool alignAndEnabledRepaint;
};

// Both controls are built behind a PublishedControl pointer, so every test runs the same checks on
// each kind.
const Kind kinds[] = {
    {"linear", [] { return std::make_unique<TStBarCode>(); }, true},
    {"PDF417", [] { return std::make_unique<TStPDF417Barcode>(); }, false},
};

TEST(SharedControlState, AlignIsWrittenAndReadByName)
{
    for (const Kind& k : kinds) {
        const auto c = k.make();
        const QMetaObject* mo = c->metaObject();
        const QMetaProperty align = mo->property(mo->indexOfProperty("Align"));
        ASSERT_TRUE(align.isEnumType()) << k.name;
        EXPECT_STREQ(align.enumerator().valueToKey(PublishedControl::alClient), "alClient") << k.name;
        // The default alignment is not written; once it is set by its key name, it is.
        EXPECT_FALSE(IsStored(*c, "Align")) << k.name;
        // The value is a string holding the enum key, so setProperty must convert the name through
        // the meta-object.
        EXPECT_TRUE(c->setProperty("Align", QStringLiteral("alRight"))) << k.name;
        EXPECT_EQ(c->Align(), PublishedControl::alRight) << k.name;
        EXPECT_TRUE(IsStored(*c, "Align")) << k.name;
    }
}

TEST(SharedControlState, StoringFollowsTheParentFlags)
{
    for (const Kind& k : kinds) {
        const auto c = k.make();
        EXPECT_FALSE(IsStored(*c, "ShowHint")) << k.name;
        EXPECT_FALSE(IsStored(*c, "ParentShowHint")) << k.name;
        // Turning ShowHint on also clears ParentShowHint, which makes both properties stored.
        c->SetShowHint(true);
        EXPECT_FALSE(c->ParentShowHint()) << k.name;
        EXPECT_TRUE(IsStored(*c, "ShowHint")) << k.name;
        EXPECT_TRUE(IsStored(*c, "ParentShowHint")) << k.name;

        EXPECT_FALSE(IsStored(*c, "Font")) << k.name;
        // Font becomes stored only once ParentFont is turned off, and ParentFont is then stored
        // too.
        c->SetParentFont(false);
        EXPECT_TRUE(IsStored(*c, "Font")) << k.name;
        EXPECT_TRUE(IsStored(*c, "ParentFont")) << k.name;

        // Visible and Enabled are not stored at their defaults and are stored once set to false.
        EXPECT_FALSE(IsStored(*c, "Visible")) << k.name;
        EXPECT_FALSE(IsStored(*c, "Enabled")) << k.name;
        c->SetVisible(false);
        c->SetEnabled(false);
        EXPECT_TRUE(IsStored(*c, "Visible")) << k.name;
        EXPECT_TRUE(IsStored(*c, "Enabled")) << k.name;
    }
}

TEST(SharedControlState, RepaintRules)
{
    const std::pair<const char*, std::function<void(PublishedControl&)>> changes[] = {
        {"Align", [](PublishedControl& c) { c.SetAlign(PublishedControl::alTop); }},
        {"Enabled", [](PublishedControl& c) { c.SetEnabled(false); }},
        {"Visible", [](PublishedControl& c) { c.SetVisible(false); }},
    };
    for (const Kind& k : kinds) {
        for (const auto& [name, change] : changes) {
            // A fresh control for each change keeps repaint counts from carrying over between
            // changes.
            const auto c = k.make();
            int repaints = 0;
            QObject::connect(c.get(), &Control::Changed, [&repaints] { ++repaints; });
            change(*c);
            change(*c); // the same value again does nothing
            // Visible repaints for both kinds, while Align and Enabled repaint only the linear
            // control; e.g. PDF417 with Align expects 0.
            const bool expected = std::string(name) == "Visible" || k.alignAndEnabledRepaint;
            EXPECT_EQ(repaints, expected ? 1 : 0) << k.name << " " << name;
        }
    }
}

} // namespace
