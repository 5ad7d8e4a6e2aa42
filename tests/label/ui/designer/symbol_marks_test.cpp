// The design surface shows barcodes as the symbols they print, drawn from
// sample values at the label's scale, and marks a symbol whose printed
// footprint leaves its box, leaves the label or overlaps another element:
// a red outline and a line under the label saying which and by how much.

#include "designer_support.h"

#include "label/document/elementaccess.h"
#include "label/elements/ebarcode.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "label/ui/designer/symbolview.h"

#include <QLabel>
#include <QRegularExpression>


using namespace designertest;

namespace {

class SymbolMarks : public ::testing::Test, public DesignerFixture {
protected:
    // A text, a Code 128 and a PDF417 placed with clicks.
    struct Placed {
        Control* text;
        Control* code;
        Control* pdf;
    };
    Placed placeThree(LabelWindow& w)
    {
        return {place(w, QStringLiteral("TELabel"), QPoint(8, 8)), place(w, QStringLiteral("TEStBarcode"), QPoint(8, 80)),
                place(w, QStringLiteral("TEStPDF417Barcode"), QPoint(300, 80))};
    }
};

int RedPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

QLabel* FootprintLine(LabelWindow& w) { return w.findChild<QLabel*>(QStringLiteral("FootprintLine")); }

// Clear of one another and inside the label: the symbols at their printed
// size, no outline, no line under the label.
void LayOutClear(Control* text, Control* code, Control* pdf)
{
    text->SetBounds(8, 8, 200, 20);
    ElementAccess::setCode(code, QStringLiteral("[SURNAME]"));
    code->SetBounds(24, 100, 240, 40);
    ElementAccess::setCode(pdf, QStringLiteral("[SURNAME]|[NHSNo]"));
    pdf->setProperty("NumColumns", 2);
    pdf->SetBounds(330, 180, 120, 60);
}

TEST_F(SymbolMarks, RealSymbolsAtTheirPrintedSizeAndNoMarksWhereAllFits)
{
    auto w = newWindow();
    const auto [text, code, pdf] = placeThree(*w);
    ASSERT_TRUE(text && code && pdf);
    LayOutClear(text, code, pdf);
    w->surface().update();
    const QImage face = w->surface().grab().toImage();
    Screenshot(w.get(), QStringLiteral("designer-real-symbols"));

    EXPECT_TRUE(w->surface().FootprintNotes().isEmpty()) << qPrintable(w->surface().FootprintNotes().join('\n'));
    EXPECT_EQ(RedPixels(face, face.rect()), 0);
    ASSERT_NE(FootprintLine(*w), nullptr);
    EXPECT_FALSE(FootprintLine(*w)->isVisible());
    // A new barcode is a Code 128 in subset B, which holds every printable
    // character.
    EXPECT_EQ(qobject_cast<TEStBarcode*>(code)->Code128Subset(), TStBarCode::csCodeB);
    // Real symbols, not the placeholder pictures.
    EXPECT_FALSE(qobject_cast<TEStBarcode*>(code)->PlaceholderDecoded());
    EXPECT_FALSE(qobject_cast<TEStPDF417Barcode*>(pdf)->PlaceholderDecoded());

    // The PDF417 takes the share of the label it takes on paper: two data
    // columns are 103 modules of 6 dots at 600 dpi, with 8 dots of quiet
    // zone either side, on a page LabelWidth dots wide.
    const SymbolView view = LayOutSymbols(w->document());
    ASSERT_TRUE(view.footprints.contains(pdf));
    const double printed = (103 * 6 + 16) * 500.0 / w->document().LabelWidth();
    EXPECT_NEAR(view.footprints.value(pdf).width(), printed, 2.0);
    // Dark modules fill that footprint on the surface.
    const QRect drawn = view.footprints.value(pdf);
    int dark = 0;
    for (int x = drawn.left(); x <= drawn.right(); ++x)
        dark += qGray(face.pixel(x, drawn.center().y())) < 128;
    EXPECT_GT(dark, drawn.width() / 4);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));
}

TEST_F(SymbolMarks, OutsideItsBoxOutsideTheLabelAndOverlapsAreMarked)
{
    auto w = newWindow();
    const auto [text, code, pdf] = placeThree(*w);
    ASSERT_TRUE(text && code && pdf);
    text->SetBounds(8, 100, 200, 20);
    // A Code 128 of a long surname in a narrow box, printed over the text.
    ElementAccess::setCode(code, QStringLiteral("[SURNAME] [FORENAME]"));
    code->SetBounds(16, 100, 40, 60);
    // A PDF417 whose symbol runs off the label's right edge.
    ElementAccess::setCode(pdf, QStringLiteral("[SURNAME]|[FORENAME]|[NHSNo]"));
    pdf->SetBounds(440, 40, 50, 60);
    w->surface().update();
    const QImage face = w->surface().grab().toImage();
    Screenshot(w.get(), QStringLiteral("designer-footprint-marks"));

    const QStringList notes = w->surface().FootprintNotes();
    ASSERT_EQ(notes.size(), 2) << qPrintable(notes.join('\n'));
    const QString codeNote = notes.filter(code->objectName()).value(0);
    const QString pdfNote = notes.filter(pdf->objectName()).value(0);
    EXPECT_TRUE(codeNote.contains(QRegularExpression(QStringLiteral("leaves its box by \\d+ px")))) << qPrintable(codeNote);
    EXPECT_TRUE(codeNote.contains(QStringLiteral("overlaps ") + text->objectName())) << qPrintable(codeNote);
    EXPECT_TRUE(pdfNote.contains(QRegularExpression(QStringLiteral("leaves the label by \\d+ px")))) << qPrintable(pdfNote);
    EXPECT_TRUE(pdfNote.contains(QRegularExpression(QStringLiteral("leaves its box by \\d+ px")))) << qPrintable(pdfNote);

    // Red outlines around the footprints, and the line under the label says why.
    EXPECT_GT(RedPixels(face, QRect(0, 90, 300, 120)), 20);
    EXPECT_GT(RedPixels(face, QRect(340, 0, 160, face.height())), 20);
    ASSERT_NE(FootprintLine(*w), nullptr);
    EXPECT_TRUE(WaitFor([&] { return FootprintLine(*w)->isVisible(); }));
    EXPECT_TRUE(FootprintLine(*w)->text().contains(codeNote));

    // Moved clear of everything and into the label, the marks go.
    LayOutClear(text, code, pdf);
    w->surface().grab();
    EXPECT_TRUE(w->surface().FootprintNotes().isEmpty()) << qPrintable(w->surface().FootprintNotes().join('\n'));
    EXPECT_TRUE(WaitFor([&] { return !FootprintLine(*w)->isVisible(); }));
}

// The sample label the demonstration set-up ships: its symbols stay in
// their boxes, on the label and clear of the texts.
TEST_F(SymbolMarks, TheShippedSampleLabelHasNoMarks)
{
    auto w = newWindow();
    w->document().LoadFromFile(qEnvironmentVariable("STAVORA_FIXTURES") + QStringLiteral("/../../tools/demo-setup/Sample.lbl"));
    ASSERT_EQ(w->document().Elements().size(), 4u);
    w->surface().update();
    const QImage face = w->surface().grab().toImage();
    Screenshot(w.get(), QStringLiteral("designer-sample-label"));
    EXPECT_TRUE(w->surface().FootprintNotes().isEmpty()) << qPrintable(w->surface().FootprintNotes().join('\n'));
    EXPECT_EQ(RedPixels(face, face.rect()), 0);
}

} // namespace
