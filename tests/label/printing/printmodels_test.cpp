// The print-time dialogs' behaviour and the field-kind scan that decides
// what a print fetches and how many slots a label has.
#include "print_support.h"

#include "label/document/elementaccess.h"
#include "label/elements/elabel.h"

#include <gtest/gtest.h>

namespace printtest {
namespace {

// `FitToLabel` takes an axis (0 for height, 1 for width) and then a size. For a 500 by 300 label
// the picture is 480 by 280 at (26, 34), 20 pixels smaller each way, and the client area is 642 by
// 348; taking 50 off the height takes 50 off both heights.
TEST(PrintDialogs, PreviewFitsTheLabelLessAMarginWithRoomForTheButtons)
{
    const struct {
        int width, height;
        QRect image;
        int clientWidth, clientHeight;
    } cases[] = {
        {500, 300, QRect(26, 34, 480, 280), 642, 348},
        {500, 250, QRect(26, 34, 480, 230), 642, 298},
        {500, 30, QRect(26, 34, 480, 10), 642, 78},
    };
    for (const auto& c : cases) {
        TPreviewfrm preview;
        preview.FitToLabel(0, c.height);
        preview.FitToLabel(1, c.width);
        EXPECT_EQ(preview.Image1(), c.image);
        EXPECT_EQ(preview.Shape1(), QRect(16, 24, c.width, c.height));
        EXPECT_EQ(preview.Shape2(), QRect(24, 32, c.width, c.height)) << "the shadow is 8 pixels down and right";
        EXPECT_EQ(preview.ClientWidth(), c.clientWidth);
        EXPECT_EQ(preview.ClientHeight(), c.clientHeight);
        EXPECT_EQ(preview.Picture().Width(), c.image.width());
        EXPECT_EQ(preview.Picture().Height(), c.image.height());
    }
    // A label too small for the margins still gets a picture to draw on.
    TPreviewfrm tiny;
    tiny.FitToLabel(0, 12);
    tiny.FitToLabel(1, 500);
    EXPECT_EQ(tiny.Picture().Height(), 1);

    int prints = 0;
    // The callback given to the constructor runs once per click, and the dialog does not close
    // between clicks.
    TPreviewfrm withButton([&] { ++prints; });
    withButton.PrintButtonClick();
    withButton.PrintButtonClick();
    EXPECT_EQ(prints, 2) << "the preview stays open for another print";
}

TEST(PrintDialogs, LabelCountKeepsItsRangeAndChoiceTicksAndClears)
{
    TLabelcountform count;
    EXPECT_EQ(count.Value(), 1) << "closed untouched, it answers 1";
    // Values below 1 are stored as 1 and values above 128 as 128: 0 and -4 give 1, 129 gives 128.
    for (const auto& [given, kept] : {std::pair{0, 1}, {-4, 1}, {5, 5}, {128, 128}, {129, 128}}) {
        count.SetValue(given);
        EXPECT_EQ(count.Value(), kept) << given;
    }

    TMultiappfrm choice;
    EXPECT_EQ(choice.Caption(), QStringLiteral("Multiple Appointments"));
    choice.AddLine(QStringLiteral("a"), true);
    choice.AddLine(QStringLiteral("b"), false);
    choice.AddLine(QStringLiteral("c"), true);
    // TickAll ticks every line whatever it started as. An out-of-range index such as 7 is ignored
    // by SetChecked and reads back unchecked.
    choice.TickAll();
    EXPECT_TRUE(choice.Checked(0) && choice.Checked(1) && choice.Checked(2));
    choice.ClearAll();
    EXPECT_FALSE(choice.Checked(0) || choice.Checked(1) || choice.Checked(2));
    choice.SetChecked(7, true);
    EXPECT_FALSE(choice.Checked(7));
    EXPECT_EQ(choice.Line(1), QStringLiteral("b"));
}

// As these cases show, patient fields set bit 1 and appointment fields bit 2; [HOSPNUMBER], [DATE]
// and [LVAR1] set nothing. Case and trailing text matter: "[apnhsno]" gives 6, while "[APNHSNO] "
// gives 2.
TEST(FieldKindScan, TextsAndCodesGiveTheirBits)
{
    const struct {
        const char* text;
        quint16 bits;
    } cases[] = {
        {"Name: [SURNAME]", 1},
        {"[surname]", 1},
        {"[CurrentUser]", 1},
        {"[FULLADDRESS1]", 1},
        {"[HOSPNUMBER]", 0},
        {"[DATE] [LVAR1] plain", 0},
        {"When: [APDATE]", 2},
        {"[apnhsno]", 6},
        {"[APNHSNO] ", 2},
        {"[NHSNo] [APSITE]", 3},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldKindBitsOfText(QLatin1String(c.text)), c.bits) << c.text;
}

// FieldKinds ORs the bits of every element. AppointmentCapacity is 0 until some text holds "[AP";
// after that it follows the slot indexes, here 3. Hasfield on a PDF417 code of "[DOB]" gives the
// patient bit, 1.
TEST(FieldKindScan, LabelsStopAtBothKindsAndCountTheirSlots)
{
    PrintFixture f;
    TMDILabel window(f.labelHost, f.dialogs);
    window.SetPrinting(&f.printing);
    auto addText = [&](const QString& text, int slot) {
        auto* label = qobject_cast<TELabel*>(window.CreateElement(QStringLiteral("TELabel")));
        label->SetText(text);
        label->SetApptIndex(slot);
    };
    addText(QStringLiteral("plain"), 3);
    EXPECT_EQ(window.FieldKinds(), 0);
    EXPECT_EQ(window.AppointmentCapacity(), 0) << "no \"[AP\" text, whatever the slots";
    addText(QStringLiteral("[APDATE]"), 2);
    addText(QStringLiteral("[SURNAME]"), 1);
    // The scan ends at patient and appointment fields: the exact token
    // after them is not seen.
    addText(QStringLiteral("[APNHSNO]"), 3);
    EXPECT_EQ(window.FieldKinds(), 3);
    EXPECT_EQ(window.AppointmentCapacity(), 3);
    auto* code = window.CreateElement(QStringLiteral("TEStPDF417Barcode"));
    ElementAccess::setCode(code, QStringLiteral("[DOB]"));
    EXPECT_EQ(window.Hasfield(code), 1);
    EXPECT_TRUE(f.host.log.isEmpty());

    // Patient fields while the clinical login is not in use are noted.
    f.host.useLogin = false;
    EXPECT_TRUE(window.HasPatientFields());
    EXPECT_EQ(f.host.log, QStringList{QStringLiteral("FDW login disabled and non appointment field found - [SURNAME]")});
}

} // namespace
} // namespace printtest
