// The design surface driven by real mouse and key events: placing each
// element class with the window's clamping, moving and sizing with the
// grid, stretch text, the double-click editors, selection by rubber band
// and Shift, and the keys.

#include "designer_support.h"

#include "label/document/elementaccess.h"
#include "label/elements/elabel.h"
#include "label/ui/stringeditor.h"
#include "platform/canvas_tools.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace designertest;

namespace {

// Exercises the design surface of a fresh label window through QTest mouse and key events, using
// the fixture's place and Drag helpers and its 500-wide surface. Each test checks element bounds
// against the 8-pixel grid snap from Arrange::SnapToStep and the window's clamping to the label
// edges. It also checks the effects on the document: the modified flag, the selection, the
// inspected object and the stretch reference. The editing test arms WhenModal before each double
// click so the modal Text Editor gets answered, once with OK and once with Cancel.
class Surface : public ::testing::Test, public DesignerFixture {};

TEST_F(Surface, PlacesEachElementClassAtTheSnappedClick)
{
    auto w = newWindow();
    // The client height is read from the document instead of being fixed, and it must exceed 240
    // so that the lower click points fit on the label.
    const int ch = w->document().ClientHeight();
    ASSERT_EQ(w->surface().size(), QSize(500, ch));
    ASSERT_GT(ch, 240);
    const QStringList classes{QStringLiteral("TELabel"), QStringLiteral("TEStBarcode"),
                              QStringLiteral("TEStPDF417Barcode"), QStringLiteral("TEImage"),
                              QStringLiteral("TEShape"), QStringLiteral("TELine")};
    // Down the left, then down the right.
    const QList<QPoint> at{{13, 5}, {13, 45}, {13, 130}, {293, 5}, {293, 85}, {397, 85}};
    for (int i = 0; i < classes.size(); ++i) {
        const QString& cls = classes[i];
        const int x = at[i].x();
        const int y = at[i].y();
        // Cleared before each placement so that the check below proves this placement set it.
        w->document().MarkModified(false);
        Control* c = place(*w, cls, QPoint(x, y));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(QLatin1String(c->metaObject()->className()), cls);
        // 13 snaps to 16; the window then keeps the element on the label.
        EXPECT_EQ(c->Left(), std::min(Arrange::SnapToStep(x, 8), 500 - c->Width())) << qPrintable(cls);
        EXPECT_GT(c->Width(), 0) << qPrintable(cls);
        EXPECT_GT(c->Height(), 0) << qPrintable(cls);
        EXPECT_EQ(c->Top(), std::min(Arrange::SnapToStep(y, 8), ch - c->Height())) << qPrintable(cls);
        EXPECT_TRUE(w->document().Modified()) << qPrintable(cls);
        EXPECT_EQ(host.inspected, c) << qPrintable(cls) << ": the panel shows the new element";
        EXPECT_EQ(w->surface().Selection(), QList<Control*>{c});
        EXPECT_TRUE(w->surface().PlacingClass().isEmpty());
        // A new text element gets placeholder text and becomes the stretch reference, so its width
        // is taken as StretchWidth.
        if (cls == QLatin1String("TELabel")) {
            EXPECT_EQ(ElementAccess::text(c), QStringLiteral("Double Click to Edit"));
            EXPECT_EQ(w->document().StretchWidth(), c->Width());
        }
    }
    Screenshot(w.get(), QStringLiteral("designer-every-element"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));
}

TEST_F(Surface, PlacingIsClampedToTheLabel)
{
    auto w = newWindow();
    // A 1-D code is 200 by 75: near the bottom right corner it is pulled in.
    const int ch = w->document().ClientHeight();
    // Wherever the snap lands, a 200 by 75 code there would cross both edges, so it is pulled in
    // to 300 = 500 - 200 across and ch - 75 down.
    Control* code = place(*w, QStringLiteral("TEStBarcode"), QPoint(470, ch - 20));
    EXPECT_EQ(code->BoundsRect(), QRect(300, ch - 75, 200, 75));

    // A text wider than the label: the left goes negative, then the width is cut.
    ::Font big;
    big.SetName(QStringLiteral("Arial"));
    // A font this large makes the default text wider than the 500-pixel label.
    big.SetHeight(-120);
    w->document().SetFont(big);
    Control* text = place(*w, QStringLiteral("TELabel"), QPoint(10, 10));
    ASSERT_TRUE(ElementAccess::isTextElement(text));
    EXPECT_EQ(text->Width(), 500);
    EXPECT_LT(text->Left(), 0) << "the left is taken from the wide element before its width is cut";
}

TEST_F(Surface, PlacingByDraggingTakesTheDraggedSnappedArea)
{
    auto w = newWindow();
    FakeButton button;
    w->document().BeginPlacing(QStringLiteral("TEShape"), &button);
    Drag(&w->surface(), QPoint(21, 19), QPoint(99, 61));
    ASSERT_EQ(w->document().Elements().size(), 1u);
    // 21..99 across and 19..61 down: 24..96 and 16..64.
    EXPECT_EQ(w->document().Elements().front()->BoundsRect(), QRect(24, 16, 72, 48));
    EXPECT_FALSE(button.down);
}

TEST_F(Surface, EscapeCancelsPlacingAndLetsTheButtonUp)
{
    auto w = newWindow();
    FakeButton button;
    w->document().BeginPlacing(QStringLiteral("TEShape"), &button);
    QTest::keyClick(&w->surface(), Qt::Key_Escape);
    EXPECT_FALSE(button.down);
    QTest::mouseClick(&w->surface(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(w->document().Elements().empty());
}

TEST_F(Surface, MovesAndSizesOnTheGrid)
{
    auto w = newWindow();
    Control* shape = place(*w, QStringLiteral("TEShape"), QPoint(40, 24));
    const QSize size = shape->BoundsRect().size();
    // 40 and 24 are already multiples of 8, so the shape stays exactly where it was clicked.
    ASSERT_EQ(shape->BoundsRect().topLeft(), QPoint(40, 24));
    // Cleared so that the move alone has to set the flag.
    w->document().MarkModified(false);

    // 13 right and 6 down: 53 snaps to 56, 30 to 32.
    Drag(&w->surface(), QPoint(50, 30), QPoint(63, 36));
    EXPECT_EQ(shape->BoundsRect(), QRect(QPoint(56, 32), size));
    EXPECT_TRUE(w->document().Modified());

    // The bottom right handle, 21 right and 10 down: each edge snaps.
    Screenshot(w.get(), QStringLiteral("designer-selection-handles"));
    const QPoint handle = DesignSurface::HandleRect(shape->BoundsRect(), DesignSurface::BottomRight).center();
    Drag(&w->surface(), handle, handle + QPoint(21, 10));
    // The edges are snapped, not the size: the new right and bottom are the old edges plus the
    // drag, rounded to the grid, and the width and height follow from them.
    const int right = Arrange::SnapToStep(56 + size.width() + 21, 8);
    const int bottom = Arrange::SnapToStep(32 + size.height() + 10, 8);
    EXPECT_EQ(shape->BoundsRect(), QRect(56, 32, right - 56, bottom - 32));
    const int width = shape->Width();

    // Dragged past the right edge: the window pulls it back in.
    Drag(&w->surface(), QPoint(60, 40), QPoint(600, 40));
    EXPECT_EQ(shape->Left(), 500 - width);

    // Without the grid a move is to the pixel.
    w->document().SetSnaptogrid(false);
    Drag(&w->surface(), QPoint(450, 50), QPoint(437, 53));
    // The previous move left the shape at 500 - width; moving 13 left and 3 down with no snapping
    // gives a left of 500 - width - 13 and a top of 32 + 3 = 35.
    EXPECT_EQ(shape->BoundsRect().topLeft(), QPoint(500 - width - 13, 35));
}

TEST_F(Surface, ArrowKeysMoveAndShiftSizes)
{
    auto w = newWindow();
    Control* shape = place(*w, QStringLiteral("TEShape"), QPoint(40, 24));
    const int height = shape->Height();
    // A plain arrow moves one grid step, Ctrl moves one pixel and Shift resizes by one step: the
    // left goes from 40 to 48, then to 47, the height grows by 8, and the top goes from 24 to 16.
    QTest::keyClick(&w->surface(), Qt::Key_Right);
    EXPECT_EQ(shape->Left(), 48);
    QTest::keyClick(&w->surface(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(shape->Left(), 47);
    QTest::keyClick(&w->surface(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(shape->Height(), height + 8);
    QTest::keyClick(&w->surface(), Qt::Key_Up);
    EXPECT_EQ(shape->Top(), 16);
}

TEST_F(Surface, StretchTextKeepsItsFontInProportion)
{
    auto w = newWindow();
    Control* text = place(*w, QStringLiteral("TELabel"), QPoint(40, 24));
    // AutoSize is turned off first so that the bounds set below are kept.
    text->setProperty("AutoSize", false);
    ElementAccess::setFontHeight(text, -16);
    text->SetBounds(40, 24, 100, 30);
    // Selecting it takes the stretch reference: height -16 at width 100.
    w->surface().ClearSelection();
    QTest::mouseClick(&w->surface(), Qt::LeftButton, {}, QPoint(60, 30));
    ASSERT_EQ(w->document().StretchWidth(), 100);
    ASSERT_EQ(w->document().StretchFontHeight(), -16);

    // Doubling the width from 100 to 200 doubles the font height from -16 to -32, keeping the
    // ratio of height to width, and the reference moves to the new width.
    const QPoint handle = DesignSurface::HandleRect(text->BoundsRect(), DesignSurface::Right).center();
    Drag(&w->surface(), handle, handle + QPoint(100, 0));
    EXPECT_EQ(text->Width(), 200);
    EXPECT_EQ(ElementAccess::fontHeight(text), -32);
    EXPECT_EQ(w->document().StretchWidth(), 200);

    // Off: the font stays.
    text->setProperty("Stretchtext", false);
    const QPoint back = DesignSurface::HandleRect(text->BoundsRect(), DesignSurface::Right).center();
    // 200 - 56 = 144 is a grid multiple, so the width lands on it exactly.
    Drag(&w->surface(), back, back - QPoint(56, 0));
    EXPECT_EQ(text->Width(), 144);
    EXPECT_EQ(ElementAccess::fontHeight(text), -32);
}

TEST_F(Surface, RubberBandAndShiftClickSelect)
{
    auto w = newWindow();
    Control* a = place(*w, QStringLiteral("TEShape"), QPoint(8, 8));
    Control* b = place(*w, QStringLiteral("TEShape"), QPoint(80, 8));
    Control* c = place(*w, QStringLiteral("TEShape"), QPoint(300, 150));
    // From empty space across the first two.
    Drag(&w->surface(), QPoint(150, 100), QPoint(30, 30));
    EXPECT_EQ(w->surface().Selection(), (QList<Control*>{a, b}));
    // A Shift-click inside c adds it, and a Shift-click inside a removes a while keeping the order
    // of the rest.
    QTest::mouseClick(&w->surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(320, 170));
    EXPECT_EQ(w->surface().Selection(), (QList<Control*>{a, b, c}));
    QTest::mouseClick(&w->surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    EXPECT_EQ(w->surface().Selection(), (QList<Control*>{b, c}));
    // A group moves together, the first selected snapping.
    const int cLeft = c->Left();
    // b moves 9 right from 80 to 89 and snaps to 88; c follows by the 8 that b actually moved, not
    // by the raw 9.
    Drag(&w->surface(), QPoint(100, 30), QPoint(109, 30));
    EXPECT_EQ(b->Left(), 88);
    EXPECT_EQ(c->Left(), cLeft + 8);
    // A click on empty space clears it, and the panel shows the window.
    QTest::mouseClick(&w->surface(), Qt::LeftButton, {}, QPoint(450, 20));
    EXPECT_TRUE(w->surface().Selection().isEmpty());
    EXPECT_EQ(host.inspected, &w->document());
}

struct EditCase {
    const char* className;
    const char* property; // Text or Code
    QString typed;
    QString expected;
};

TEST_F(Surface, DoubleClickEditsTextAndCodesInTheTextEditor)
{
    // The label's text keeps a trailing CR LF after the editor's last line, while the codes keep
    // none.
    const EditCase cases[] = {
        {"TELabel", "Text", QStringLiteral("Mrs Smith"), QStringLiteral("Mrs Smith\r\n")},
        // A code ends with its last line: a break after it would be scanned.
        {"TEStBarcode", "Code", QStringLiteral("12345678"), QStringLiteral("12345678")},
        {"TEStPDF417Barcode", "Code", QStringLiteral("Hello PDF"), QStringLiteral("Hello PDF")},
    };
    for (const EditCase& c : cases) {
        // Each case gets a new window so that nothing from the previous element carries over.
        auto w = newWindow();
        Control* e = place(*w, QLatin1String(c.className), QPoint(40, 40));
        w->document().MarkModified(false);
        QString shown;
        // shown records what the editor first offered, so the placeholder check can run after the
        // dialog has closed.
        WhenModal<TfrmStringeditor>([&](TfrmStringeditor* editor) {
            shown = editor->redStrings->toPlainText();
            editor->btnClear->click();
            QTest::keyClicks(editor->redStrings, c.typed);
            Screenshot(editor, QStringLiteral("text-editor"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        const QPoint inside = e->BoundsRect().center();
        QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, inside);
        EXPECT_EQ(e->property(c.property).toString(), c.expected) << c.className;
        EXPECT_TRUE(w->document().Modified()) << c.className;
        if (QLatin1String(c.className) == QLatin1String("TELabel")) {
            EXPECT_TRUE(shown.isEmpty()) << "the placeholder is not offered for editing";
        }
        // Typed text leaves the element's Field at 0.
        EXPECT_EQ(e->property("Field").toInt(), 0) << c.className;

        // Cancel leaves the value alone.
        WhenModal<TfrmStringeditor>([&](TfrmStringeditor* editor) {
            QTest::keyClicks(editor->redStrings, QStringLiteral("junk"));
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, inside);
        EXPECT_EQ(e->property(c.property).toString(), c.expected) << c.className;
    }
}

} // namespace
