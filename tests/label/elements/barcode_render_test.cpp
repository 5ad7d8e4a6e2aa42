// How the barcode elements draw themselves on a page: where the symbol goes,
// that it reads back (with zxing-cpp) as the substituted code, the
// resolution a PDF417 is drawn at, and the element left as it was on every
// path.

#include "elements_support.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/elementclasses.h"
#include "label/elements/epdf417.h"
#include "label/printing/pageplanner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BarcodeFixture : RenderFixture {
    ProgDirWithPictures prog;
    QImage page = MakePage(2500, 1250);

    void print(Control& e, const ElementRenderContext& c, QImage& target)
    {
        Canvas canvas(&target);
        if (auto* bc = qobject_cast<TEStBarcode*>(&e))
            DrawOn(*bc, canvas, target.width(), target.height(), c);
        else if (auto* pdf = qobject_cast<TEStPDF417Barcode*>(&e))
            DrawOn(*pdf, canvas, target.width(), target.height(), c);
    }
};

// Left 100 of a 500 surface on a 2500-pixel page starts at 100 x 2500 / 625
// = 400; the width is scaled by 0.75 of the surface, a third wider than the
// proportional 750.
TEST(BarcodeElementPrint, RectangleScaledByOneAndAQuarterAndThreeQuarters)
{
    BarcodeFixture f;
    TEStBarcode e(f.prog.path());
    e.SetCode128Subset(TStBarCode::csCodeB);
    e.SetCode(QStringLiteral("[SURNAME]"));
    e.SetColor(QColor(255, 255, 160)); // the filled background shows the rectangle
    e.SetBounds(100, 40, 150, 60);
    f.print(e, f.context(1), f.page);

    const QRect drawn = BoundingBox(f.page, IsNotWhite);
    // top 40 x 1250 / 312, bottom that + 60 x 1250 / 187.
    EXPECT_EQ(drawn, QRect(QPoint(400, 160), QPoint(1399, 560)));
    EXPECT_EQ(drawn.width() * 3, 750 * 4);
    EXPECT_EQ(Decode(f.page, ZXing::BarcodeFormat::Code128), std::vector<std::string>{"Smith"});
    EXPECT_EQ(e.Code(), QStringLiteral("[SURNAME]"));
}

TEST(BarcodeElementPrint, SymbolsReadBackAsTheSubstitutedCode)
{
    struct Row {
        const char* what;
        TStBarCode::TStBarCodeType type;
        QString code;
        TEFieldtype field;
        ZXing::BarcodeFormat format;
        std::string decoded;
    };
    const Row table[] = {
        {"NHS number in Code 128", TStBarCode::bcCode128, "[NHSNO \"\\S\"]", TEFieldtype::None,
         ZXing::BarcodeFormat::Code128, "4010232137"},
        {"a field printed alone", TStBarCode::bcCode39, "ignored", TEFieldtype::PostCode,
         ZXing::BarcodeFormat::Code39, "LS6 1AA"},
        // Blanks go and short EAN-13 codes are padded with zeros to 12
        // digits; the check digit follows.
        {"EAN-13 padding", TStBarCode::bcEAN_13, "[LVAR1]", TEFieldtype::None, ZXing::BarcodeFormat::EAN13,
         "1234500000003"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        BarcodeFixture f;
        f.host.fixed["LVAR1"] = QStringLiteral("1 2 3 4 5");
        TEStBarcode e(f.prog.path());
        e.SetBarCodeType(row.type);
        try {
            e.SetCode(row.code); // tokens are no symbol of their own
        } catch (const Exception&) {
        }
        e.SetField(row.field);
        e.SetBounds(60, 40, 150, 60);
        f.print(e, f.context(1), f.page);
        EXPECT_EQ(Decode(f.page, row.format), std::vector<std::string>{row.decoded});
        EXPECT_EQ(e.Code(), row.code.toUpper() == row.code || row.type != TStBarCode::bcCode39
                                ? row.code
                                : row.code.toUpper());
    }
}

// A rejected EAN-13 code of 12 characters fails while its human-readable
// line is formed; the element gets its design code and font back.
TEST(BarcodeElementPrint, RejectedCodeRaisesAndRestoresTheElement)
{
    BarcodeFixture f;
    f.host.fixed["LVAR1"] = QStringLiteral("12A");
    TEStBarcode e(f.prog.path());
    e.SetBarCodeType(TStBarCode::bcEAN_13);
    try {
        e.SetCode(QStringLiteral("[LVAR1]"));
    } catch (const Exception&) {
    }
    e.SetBounds(60, 40, 150, 60);
    const Font font = e.GetFont();
    EXPECT_THROW(f.print(e, f.context(1), f.page), Exception);
    EXPECT_EQ(e.Code(), QStringLiteral("[LVAR1]"));
    EXPECT_TRUE(e.GetFont() == font);
    EXPECT_FALSE(e.ParentFont());
}

TEST(PDF417ElementPrint, SymbolsReadBackAsTheSubstitutedCode)
{
    struct Row {
        const char* what;
        QString code;
        TEFieldtype field;
        bool hideBlankLines;
        std::string decoded;
    };
    const Row table[] = {
        {"tokens and a new line", "[SURNAME][NL][FORENAME]", TEFieldtype::None, false, "Smith\rJane"},
        {"line feeds dropped, returns kept", "A\r\n\r\n\r\nB", TEFieldtype::None, false, "A\r\r\rB"},
        {"three line breaks in a row keep one", "A\r\n\r\n\r\nB", TEFieldtype::None, true, "A\rB"},
        {"a field printed alone", "[SURNAME]", TEFieldtype::NHSNo, false, "401 023 2137"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        BarcodeFixture f;
        TEStPDF417Barcode e(f.prog.path());
        e.SetCode(row.code);
        e.SetField(row.field);
        e.SetCode(row.code);
        e.SetHideBlankLines(row.hideBlankLines);
        e.SetBounds(20, 20, 273, 50);
        QImage page = MakePage(2500, 1500);
        f.print(e, f.context(1), page);
        EXPECT_EQ(Decode(page, ZXing::BarcodeFormat::PDF417), std::vector<std::string>{row.decoded});
        // Placed at 20 x 2500 / 625 and 20 x 1500 / 312, top left of its quiet zone.
        const QRect drawn = BoundingBox(page, IsDark);
        EXPECT_GE(drawn.left(), 80);
        EXPECT_LT(drawn.left(), 80 + 8 * 7);
        EXPECT_GE(drawn.top(), 96);
        EXPECT_EQ(e.Code(), row.code);
    }
}

// A PDF417 draws at its own resolutions where they are set, else at the
// page's; drawing never changes them.
TEST(PDF417ElementPrint, DrawsAtItsOwnResolutionOrThePages)
{
    BarcodeFixture f;
    TEStPDF417Barcode e(f.prog.path());
    e.SetCode(QStringLiteral("[SURNAME]"));
    e.SetBounds(20, 20, 273, 50);

    QImage preview = MakePage(500, 250, 96, 96);
    f.print(e, f.context(2), preview);
    EXPECT_EQ(Decode(preview, ZXing::BarcodeFormat::PDF417), std::vector<std::string>{"Smith"});

    QImage at600 = MakePage(2500, 1250, 600, 600);
    f.print(e, f.context(1), at600);
    EXPECT_EQ(e.ResolutionX(), 0);
    EXPECT_EQ(e.ResolutionY(), 0);
    QImage at300 = MakePage(2500, 1250, 300, 300);
    f.print(e, f.context(1), at300);
    EXPECT_EQ(BoundingBox(at300, IsDark).width() * 2, BoundingBox(at600, IsDark).width());

    // Set to 600, a 300-dpi page gets the symbol rendered for 600: exactly as
    // wide in pixels as on the 600-dpi page.
    e.SetResolutionX(600);
    e.SetResolutionY(600);
    QImage again = MakePage(2500, 1250, 300, 300);
    f.print(e, f.context(1), again);
    EXPECT_EQ(BoundingBox(again, IsDark).size(), BoundingBox(at600, IsDark).size());
    EXPECT_EQ(Decode(again, ZXing::BarcodeFormat::PDF417), std::vector<std::string>{"Smith"});
}

TEST(PDF417ElementPrint, CodeTooLargeRaisesAndRestoresTheElement)
{
    BarcodeFixture f;
    f.host.setPatientField(QStringLiteral("Surname"), QString(3000, QLatin1Char('x')));
    f.host.load();
    TEStPDF417Barcode e(f.prog.path());
    e.SetCode(QStringLiteral("[SURNAME]"));
    const QVariantMap before = StorableProperties(e);
    try {
        f.print(e, f.context(1), f.page);
        ADD_FAILURE() << "no error";
    } catch (const E2DBarcodeError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Code too large for barcode"));
    }
    EXPECT_EQ(StorableProperties(e), before);
    EXPECT_EQ(e.ResolutionX(), 0) << "nothing was printed";
}

// Every element, in both modes: what a label file would hold of it is the
// same after drawing.
TEST(ElementPrint, EveryElementIsLeftAsItWasFound)
{
    BarcodeFixture f;
    QObject owner;
    for (const QString& name : LabelElementClassNames()) {
        SCOPED_TRACE(name.toStdString());
        Control* e = CreateLabelElement(name, f.prog.path(), &owner);
        ASSERT_NE(e, nullptr);
        e->SetBounds(30, 30, 120, 40);
        if (auto* label = qobject_cast<TELabel*>(e)) {
            label->SetText(QStringLiteral("[FULLNAME]"));
            label->SetFitText(true);
        } else if (auto* bc = qobject_cast<TEStBarcode*>(e)) {
            bc->SetCode(QStringLiteral("[NHSNO \"\\S\"]"));
        } else if (auto* pdf = qobject_cast<TEStPDF417Barcode*>(e)) {
            pdf->SetCode(QStringLiteral("[FULLADDRESS]"));
            pdf->SetResolutionX(300);
            pdf->SetResolutionY(300);
        } else if (auto* image = qobject_cast<TEImage*>(e)) {
            TPicture p;
            p.LoadFromFile(f.prog.dir.filePath("Barcode.bmp"));
            image->SetPicture(p);
        }
        const QVariantMap before = StorableProperties(*e);
        for (int mode : {1, 2}) {
            QImage page = MakePage(2500, 1250);
            Canvas canvas(&page);
            const ElementRenderContext c = f.context(mode);
            ASSERT_NE(AsLabelElement(e), nullptr);
            DrawOn(*AsLabelElement(e), canvas, 2500, 1250, c);
            canvas.Release();
            EXPECT_FALSE(BoundingBox(page, IsDark).isEmpty()) << "mode " << mode << " drew something";
        }
        EXPECT_EQ(StorableProperties(*e), before);
    }
}

} // namespace

namespace {

// On a page every symbol's background goes down before any symbol's bars:
// a later barcode whose box covers an earlier one leaves its bars and quiet
// zones alone, and both read.
TEST(ElementPrint, ALaterSymbolsBackgroundNeverCoversAnEarlierSymbol)
{
    BarcodeFixture f;
    TEStBarcode first(f.prog.path());
    first.setObjectName(QStringLiteral("First"));
    first.SetCode(QStringLiteral("[SURNAME]"));
    first.SetBounds(20, 20, 120, 60);
    TEStBarcode later(f.prog.path());
    later.setObjectName(QStringLiteral("Later"));
    later.SetCode(QStringLiteral("[FORENAME]"));
    later.SetColor(QColor(255, 255, 200)); // its box's background shows where it reaches
    later.SetBounds(20, 20, 480, 60);
    const std::vector<Control*> elements{&first, &later};
    ElementRenderContext c = f.context(1);
    c.TargetWidth = f.page.width();
    c.TargetHeight = f.page.height();
    {
        Canvas canvas(&f.page);
        PagePlanner::drawAll(elements, canvas, c, [](const Control* e) {
            ADD_FAILURE() << e->objectName().toStdString() << " failed";
        });
    }
    EXPECT_EQ(Decode(f.page, ZXing::BarcodeFormat::Code128), (std::vector<std::string>{"Jane", "Smith"}));
}

} // namespace
