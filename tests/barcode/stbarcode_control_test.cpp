// The control's published properties: defaults, stream order and storing,
// the forcing of the bar-to-space ratio, and which changes re-encode or
// repaint.

#include "stbarcode_support.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <gtest/gtest.h>

#include <functional>

namespace {

using BC = TStBarCode;

// Counts the encodings the control runs.
class CountingBarCode : public TStBarCode {
public:
    // Counts each encoding and then runs the real one, so a test can see how many encodings a
    // setter caused.
    void BuildModules() override
    {
        ++builds;
        TStBarCode::BuildModules();
    }
    // Encodings during TStBarCode's constructor are not counted: a virtual call made there reaches
    // the base version, and builds is set to 0 after the base has been constructed.
    int builds = 0;
};

QStringList OwnPropertyNames(const QObject& o)
{
    QStringList names;
    const QMetaObject* mo = o.metaObject();
    // Starting at Control's property count skips every property Control declares, leaving the rest
    // in declaration order.
    for (int i = Control::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    return names;
}

// What a component stream writes: the property's own flag, then the
// control's Is<Name>Stored() where it has one.
bool IsStored(const QObject& o, const char* name)
{
    const QMetaObject* mo = o.metaObject();
    const QMetaProperty p = mo->property(mo->indexOfProperty(name));
    // A property declared STORED false is never written, whatever the control's method says.
    if (!p.isStored())
        return false;
    const QByteArray method = "Is" + QByteArray(name) + "Stored";
    // indexOfMethod needs the full signature, hence the "()"; without such a method the property
    // counts as stored.
    if (mo->indexOfMethod(method + "()") < 0)
        return true;
    bool stored = true;
    // invokeMethod needs a non-const object; the Is...Stored methods are only queried here.
    QMetaObject::invokeMethod(const_cast<QObject*>(&o), method.constData(), Qt::DirectConnection,
                              Q_RETURN_ARG(bool, stored));
    return stored;
}

QStringList StoredNames(const QObject& o)
{
    QStringList stored;
    for (const QString& n : OwnPropertyNames(o))
        if (IsStored(o, n.toLatin1().constData()))
            stored << n;
    return stored;
}

TEST(StBarCodeControl, DefaultsAfterCreate)
{
    BC bc;
    EXPECT_EQ(bc.Width(), 200);
    EXPECT_EQ(bc.Height(), 75);
    EXPECT_EQ(bc.Color(), QColor(Qt::white));
    EXPECT_FALSE(bc.ParentColor());
    EXPECT_TRUE(bc.AddCheckChar());
    EXPECT_EQ(bc.BarCodeType(), BC::bcUPC_A);
    EXPECT_EQ(bc.BarColor(), QColor(Qt::black));
    EXPECT_EQ(bc.BarToSpaceRatio(), 1.0);
    EXPECT_EQ(bc.BarNarrowToWideRatio(), 2);
    EXPECT_EQ(bc.BarWidth(), 12.0);
    EXPECT_FALSE(bc.BearerBars());
    EXPECT_EQ(bc.Code(), "123456789012");
    EXPECT_EQ(bc.Code128Subset(), BC::csCodeA);
    EXPECT_FALSE(bc.ExtendedSyntax());
    EXPECT_TRUE(bc.ShowCode());
    EXPECT_FALSE(bc.ShowGuardChars());
    EXPECT_EQ(bc.SupplementalCode(), "");
    EXPECT_FALSE(bc.TallGuardBars());
    EXPECT_EQ(bc.Version(), "4.03");
    // Version ignores writes: after SetVersion("9.99") it still reads 4.03.
    bc.SetVersion("9.99");
    EXPECT_EQ(bc.property("Version").toString(), "4.03");
    // The default code is encoded at once: a UPC-A symbol of 95 modules.
    EXPECT_EQ(bc.BarInfo().Count(), 95);
}

TEST(StBarCodeControl, PublishedPropertiesInStreamOrder)
{
    BC bc;
    EXPECT_EQ(OwnPropertyNames(bc),
              QStringList({"Align", "Color", "Cursor", "Enabled", "Font", "ParentColor", "ParentFont",
                           "ParentShowHint", "ShowHint", "Visible", "AddCheckChar", "BarCodeType", "BarColor",
                           "BarToSpaceRatio", "BarNarrowToWideRatio", "BarWidth", "BearerBars", "Code",
                           "Code128Subset", "ExtendedSyntax", "ShowCode", "ShowGuardChars", "SupplementalCode",
                           "TallGuardBars", "Version"}));

    const QMetaEnum types = QMetaEnum::fromType<BC::TStBarCodeType>();
    const char* typeNames[] = {"bcUPC_A",           "bcUPC_E",   "bcEAN_8", "bcEAN_13", "bcInterleaved2of5",
                               "bcCodabar",         "bcCode11",  "bcCode39", "bcCode93", "bcCode128"};
    // The ten symbologies must keep this order, with values 0 to 9, because a stream writes
    // enumerations by name.
    ASSERT_EQ(types.keyCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(types.keyToValue(typeNames[i]), i);
    const QMetaEnum subsets = QMetaEnum::fromType<BC::TStCode128CodeSubset>();
    EXPECT_EQ(subsets.keyToValue("csCodeC"), 2);

    // Enumerations go through the meta-object by name, as a stream sets them.
    EXPECT_TRUE(bc.setProperty("BarCodeType", QVariant::fromValue(BC::bcCode39)));
    EXPECT_EQ(bc.BarCodeType(), BC::bcCode39);
}

TEST(StBarCodeControl, WhatAStreamWrites)
{
    BC bc;
    // At defaults, Version, BarNarrowToWideRatio, ExtendedSyntax, SupplementalCode and the
    // parent-linked Font, Visible and Enabled are not written.
    EXPECT_EQ(StoredNames(bc),
              QStringList({"Color", "ParentColor", "AddCheckChar", "BarCodeType", "BarColor", "BarToSpaceRatio",
                           "BarWidth", "BearerBars", "Code", "Code128Subset", "ShowCode", "ShowGuardChars",
                           "TallGuardBars"}));

    bc.SetParentFont(false);
    bc.SetVisible(false);
    bc.SetBarNarrowToWideRatio(3);
    bc.SetExtendedSyntax(true);
    // A BarWidth of 0 and an empty Code drop out of the stored list, while the other changed
    // properties join it.
    bc.SetBarWidth(0);
    bc.SetCode("");
    bc.SetSupplementalCode("12");
    EXPECT_EQ(StoredNames(bc),
              QStringList({"Color", "Font", "ParentColor", "ParentFont", "Visible", "AddCheckChar", "BarCodeType",
                           "BarColor", "BarToSpaceRatio", "BarNarrowToWideRatio", "BearerBars", "Code128Subset",
                           "ExtendedSyntax", "ShowCode", "ShowGuardChars", "SupplementalCode", "TallGuardBars"}));
}

TEST(StBarCodeControl, BarToSpaceRatioForcedWhereElementsAreWholeModules)
{
    // Each symbology is paired with the ratio it must report after SetBarToSpaceRatio(2.0): UPC-A,
    // UPC-E, EAN-8, EAN-13 and Codabar keep 2.0, and the rest force 1.0.
    const std::pair<BC::TStBarCodeType, double> cases[] = {
        {BC::bcUPC_A, 2.0},   {BC::bcUPC_E, 2.0},  {BC::bcEAN_8, 2.0},  {BC::bcEAN_13, 2.0},
        {BC::bcCodabar, 2.0}, {BC::bcInterleaved2of5, 1.0}, {BC::bcCode11, 1.0}, {BC::bcCode39, 1.0},
        {BC::bcCode93, 1.0},  {BC::bcCode128, 1.0},
    };
    for (const auto& [type, stored] : cases) {
        BC bc;
        bc.SetBarCodeType(type);
        bc.SetCode(QString());
        bc.SetBarToSpaceRatio(2.0);
        EXPECT_EQ(bc.BarToSpaceRatio(), stored) << type;
    }
    // Changing the symbology later keeps the ratio.
    BC bc;
    // The ratio is set while UPC-A is the type, so 2.0 is kept; Code 128 would force it to 1.0
    // only if the ratio were set after the switch.
    bc.SetBarToSpaceRatio(2.0);
    bc.SetBarCodeType(BC::bcCode128);
    EXPECT_EQ(bc.BarToSpaceRatio(), 2.0);
}

TEST(StBarCodeControl, RebuildAndRepaintRules)
{
    struct Rule {
        const char* name;
        // rebuild says whether the change must re-encode; every rule here expects exactly one
        // repaint either way.
        std::function<void(BC&)> change;
        bool rebuild;
    };
    const Rule rules[] = {
        {"AddCheckChar", [](BC& b) { b.SetAddCheckChar(false); }, true},
        {"BarCodeType", [](BC& b) { b.SetBarCodeType(BC::bcEAN_13); }, true},
        {"BarColor", [](BC& b) { b.SetBarColor(Qt::red); }, false},
        {"BarToSpaceRatio", [](BC& b) { b.SetBarToSpaceRatio(2); }, true},
        {"BarNarrowToWideRatio", [](BC& b) { b.SetBarNarrowToWideRatio(3); }, true},
        {"BarWidth", [](BC& b) { b.SetBarWidth(10); }, false},
        {"BearerBars", [](BC& b) { b.SetBearerBars(true); }, false},
        {"Code", [](BC& b) { b.SetCode("036000291452"); }, true},
        {"Code128Subset", [](BC& b) { b.SetCode128Subset(BC::csCodeB); }, true},
        {"ExtendedSyntax", [](BC& b) { b.SetExtendedSyntax(true); }, true},
        {"ShowCode", [](BC& b) { b.SetShowCode(false); }, false},
        {"ShowGuardChars", [](BC& b) { b.SetShowGuardChars(true); }, false},
        {"SupplementalCode", [](BC& b) { b.SetSupplementalCode("12"); }, true},
        {"TallGuardBars", [](BC& b) { b.SetTallGuardBars(true); }, false},
    };
    for (const Rule& r : rules) {
        // A fresh control for each rule starts both counters at zero.
        CountingBarCode bc;
        int repaints = 0;
        QObject::connect(&bc, &Control::Changed, [&repaints] { ++repaints; });
        r.change(bc);
        EXPECT_EQ(bc.builds, r.rebuild ? 1 : 0) << r.name;
        EXPECT_EQ(repaints, 1) << r.name;
        // The same value again does nothing.
        r.change(bc);
        EXPECT_EQ(bc.builds, r.rebuild ? 1 : 0) << r.name;
        EXPECT_EQ(repaints, 1) << r.name;
    }

    // A Code 39 code given in lower case equals its stored form: no rebuild.
    CountingBarCode bc;
    bc.SetBarCodeType(BC::bcCode39);
    bc.SetCode("ABC");
    const int builds = bc.builds;
    bc.SetCode("abc");
    EXPECT_EQ(bc.builds, builds);
}

TEST(StBarCodeControl, EncodingPutOffWhileLoading)
{
    CountingBarCode bc;
    const auto defaultSymbol = bc.BarInfo().Items();
    // While loading, setters update values but the encodings they ask for are skipped.
    bc.BeginLoading();
    // setProperty goes through the meta-object, just as a stream would set values.
    bc.setProperty("BarCodeType", QVariant::fromValue(BC::bcCode39));
    bc.setProperty("Code", "abc");
    // Code 39 is already the stored type, so 3.0 is forced to 1.0 even during loading.
    bc.setProperty("BarToSpaceRatio", 3.0);
    EXPECT_EQ(bc.BarInfo().Items(), defaultSymbol); // builds asked for were skipped
    EXPECT_EQ(bc.Code(), "ABC");                      // cased by the stored symbology
    EXPECT_EQ(bc.BarToSpaceRatio(), 1.0);             // forced by it
    const int before = bc.builds;
    // Loaded must run exactly one encoding for all the changes that were put off, and end the
    // loading state.
    bc.Loaded();
    EXPECT_EQ(bc.builds, before + 1);
    EXPECT_FALSE(bc.IsLoading());
    EXPECT_EQ(bc.BarInfo().Count(), 5 * 10); // *ABC*
}

} // namespace
