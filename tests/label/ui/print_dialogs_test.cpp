// The print-time windows in process: real key presses and clicks on the
// widgets while the dialog runs modally, through the PrintUi the program uses.

#include "label/printing/printdialogs.h"
#include "label/ui/printtimedialogs.h"
#include "label/ui/selpromptvar.h"
#include "label/ui/widgetprintui.h"

#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A PrintUi whose windows are answered by `act` as soon as they show. A
// window that `act` leaves open is closed after a bounded wait, and the test
// fails.
class Answering {
public:
    // The hook runs inside the modal call each time a window shows. It records the window and its
    // title, checks that the window is top-level and stays on top, and starts the ten-second close
    // timer before act runs. That way a window act leaves open is still closed and the modal call
    // returns.
    explicit Answering(std::function<void(QWidget*)> act)
    {
        ui.SetShownHook([this, act](QWidget* window) {
            shown = window;
            titles.append(window->windowTitle());
            // Each print-time window: top-level, above the others.
            EXPECT_EQ(window->parentWidget(), nullptr);
            EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
            // The window is the timer's context, so the lambda is tied to that window's lifetime.
            QTimer::singleShot(10000, window, [this, window] {
                leftOpen = true;
                window->close();
            });
            act(window);
        });
    }
    // The failure is reported when the helper goes out of scope, after the modal call has
    // returned.
    ~Answering() { EXPECT_FALSE(leftOpen) << "the dialog did not close"; }

    WidgetPrintUi ui;
    QWidget* shown = nullptr;
    QStringList titles;
    bool leftOpen = false;
};

// Looks up a child widget by object name. A missing child is a test failure, and null is returned.
template <class T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void clickRow(QListWidget* list, int row, bool twice = false)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A double click is a click and then the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// ---- Label Count -------------------------------------------------------------------

TEST(LabelCountDialog, AnswersTheValueShownHoweverItCloses)
{
    // In each case the value is read from the model however the window closes, including by Escape
    // and the close box. Two Up presses from the untouched 1 give 3. A value of 5000 set on the
    // spin box ends as 128 in the model.
    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        int expected;
    } cases[] = {
        {"close box, untouched", [](QWidget* w) { w->close(); }, 1},
        {"typed, then the close box",
         [](QWidget* w) {
             QTest::keyClicks(child<QSpinBox>(w, "labelcountspin"), "7");
             w->close();
         },
         7},
        {"typed, then Enter",
         [](QWidget* w) {
             QSpinBox* spin = child<QSpinBox>(w, "labelcountspin");
             QTest::keyClicks(spin, "12");
             QTest::keyClick(spin, Qt::Key_Return);
         },
         12},
        {"arrow up twice, then Escape",
         [](QWidget* w) {
             QSpinBox* spin = child<QSpinBox>(w, "labelcountspin");
             QTest::keyClick(spin, Qt::Key_Up);
             QTest::keyClick(spin, Qt::Key_Up);
             QTest::keyClick(spin, Qt::Key_Escape);
         },
         3},
        {"more than the most, then OK",
         [](QWidget* w) {
             QSpinBox* spin = child<QSpinBox>(w, "labelcountspin");
             spin->setValue(5000);
             QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
         },
         128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answering user(c.act);
        TLabelcountform model;
        // ExecuteLabelCount blocks while the dialog runs; act presses the keys from inside the
        // shown hook.
        user.ui.ExecuteLabelCount(model);
        EXPECT_EQ(model.Value(), c.expected);
        EXPECT_EQ(user.titles, QStringList{QStringLiteral("Label Count")});
    }
}

// ---- Multiple Appointments ---------------------------------------------------------

TEST(MultiAppDialog, TicksAndButtons)
{
    // accepted is what ExecuteMultiApp returns, and ticks is each line's state afterwards,
    // starting from true, false, true. Cancel and the close box return false, but the ticks made
    // before them still reach the model, as the last two cases show.
    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        bool accepted;
        std::vector<bool> ticks;
    } cases[] = {
        {"Clear all, then OK",
         [](QWidget* w) {
             QTest::mouseClick(child<QPushButton>(w, "BitBtn4"), Qt::LeftButton);
             QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
         },
         true, {false, false, false}},
        {"Tick all, then OK",
         [](QWidget* w) {
             QTest::mouseClick(child<QPushButton>(w, "BitBtn3"), Qt::LeftButton);
             QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
         },
         true, {true, true, true}},
        {"keyboard: down, space, Enter",
         [](QWidget* w) {
             QListWidget* list = child<QListWidget>(w, "CheckListBox1");
             // Only the second line changes in the expected result, so down then space ticks the
             // one unticked line, and Enter accepts.
             QTest::keyClick(list, Qt::Key_Down);
             QTest::keyClick(list, Qt::Key_Space);
             QTest::keyClick(list, Qt::Key_Return);
         },
         true, {true, true, true}},
        {"untick the first by its box, then Cancel",
         [](QWidget* w) {
             QListWidget* list = child<QListWidget>(w, "CheckListBox1");
             list->item(0)->setCheckState(Qt::Unchecked);
             QTest::mouseClick(child<QPushButton>(w, "BitBtn2"), Qt::LeftButton);
         },
         false, {false, false, true}},
        {"Tick all keeps the dialog open; the close box cancels",
         [](QWidget* w) {
             QTest::mouseClick(child<QPushButton>(w, "BitBtn3"), Qt::LeftButton);
             EXPECT_TRUE(w->isVisible());
             // Growing the window grows the list; the buttons stay at the right.
             QListWidget* list = child<QListWidget>(w, "CheckListBox1");
             QPushButton* ok = child<QPushButton>(w, "BitBtn1");
             const QSize listSize = list->size();
             const int okFromRight = w->width() - ok->x();
             w->resize(w->width() + 60, w->height() + 40);
             // The list takes the whole growth in both directions, while OK keeps its distance
             // from the right edge.
             EXPECT_EQ(list->size(), listSize + QSize(60, 40));
             EXPECT_EQ(w->width() - ok->x(), okFromRight);
             w->close();
         },
         false, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answering user(c.act);
        TMultiappfrm model;
        model.SetCaption(QStringLiteral("Appointments for Mr John SMITH"));
        model.AddLine(QStringLiteral("Mon 01/01 09:00 Dr A"), true);
        model.AddLine(QStringLiteral("Tue 02/01 10:00 Dr B"), false);
        model.AddLine(QStringLiteral("Wed 03/01 11:00 Dr C"), true);
        EXPECT_EQ(user.ui.ExecuteMultiApp(model), c.accepted);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.Checked(i), c.ticks[size_t(i)]) << i;
        EXPECT_EQ(user.titles, QStringList{QStringLiteral("Appointments for Mr John SMITH")});
    }
}

// ---- Preview -----------------------------------------------------------------------

TEST(PreviewDialog, SizesTheSheetAndPrintsWithoutClosing)
{
    int printed = 0;
    TPreviewfrm model([&] { ++printed; });
    model.FitToLabel(0, 300);
    model.FitToLabel(1, 500);
    model.Picture().canvas(); // the label is drawn on the picture before showing
    // The red image has the picture's own size, so it fills the picture exactly.
    QImage red(model.PictureWidth(), model.PictureHeight(), QImage::Format_RGB32);
    red.fill(Qt::red);
    model.Picture().Assign(red);

    QImage drawn;
    Answering user([&](QWidget* w) {
        // The window size is checked before the resize further down changes it.
        EXPECT_EQ(w->size(), QSize(642, 348));
        drawn = QImage(w->size(), QImage::Format_RGB32);
        w->render(&drawn);
        // Both buttons keep their distance to the right edge.
        QPushButton* print = child<QPushButton>(w, "PrintButton");
        QPushButton* close = child<QPushButton>(w, "BitBtn1");
        // Both buttons stay 94 pixels from the right edge before and after the window grows by
        // 100.
        EXPECT_EQ(w->width() - print->x(), 94);
        w->resize(w->width() + 100, w->height());
        EXPECT_EQ(w->width() - print->x(), 94);
        EXPECT_EQ(w->width() - close->x(), 94);
        // Print runs the model's callback, counted in printed, and leaves the window open; BitBtn1
        // then closes it.
        QTest::mouseClick(print, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(child<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    });
    user.ui.ExecutePreview(model);
    EXPECT_EQ(printed, 1);
    // The picture sits at 26,34 and is 480 by 280; the drawn sheet starts at 16,24 and is 500 by
    // 300, a 10-pixel margin on each side.
    EXPECT_EQ(model.Image1(), QRect(26, 34, 480, 280));
    ASSERT_FALSE(drawn.isNull());
    // The picture, the white sheet's margin around it, and the 8-pixel
    // shadow below and to the right of the sheet.
    EXPECT_EQ(drawn.pixelColor(26 + 240, 34 + 140), QColor(Qt::red));
    // 20,30 is on the sheet but outside the picture, which starts at 26,34, so it shows the white
    // margin.
    EXPECT_EQ(drawn.pixelColor(20, 30), QColor(Qt::white));
    // 4 pixels past the sheet's bottom-right corner is inside the 8-pixel shadow; the next line's
    // 9 pixels is beyond it.
    EXPECT_EQ(drawn.pixelColor(16 + 500 + 4, 24 + 300 + 4), QColor(0x40, 0x40, 0x40));
    EXPECT_NE(drawn.pixelColor(16 + 500 + 9, 24 + 300 + 9), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(user.titles, QStringList{QStringLiteral("Preview")});
}

// ---- Select Prompt value -----------------------------------------------------------

TEST(SelectPromptValue, OkWaitsForAChoiceAndADoubleClickChooses)
{
    const QStringList values{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        int expected;
    } cases[] = {
        {"click, then OK",
         [](QWidget* w) {
             QPushButton* ok = child<QPushButton>(w, "BitBtn1");
             // OK stays disabled until a value is chosen.
             EXPECT_FALSE(ok->isEnabled());
             clickRow(child<QListWidget>(w, "ListBox1"), 1);
             EXPECT_TRUE(ok->isEnabled());
             QTest::mouseClick(ok, Qt::LeftButton);
         },
         1},
        {"double click",
         [](QWidget* w) { clickRow(child<QListWidget>(w, "ListBox1"), 2, true); }, 2},
        {"Enter before a choice does nothing; the close box gives none",
         [](QWidget* w) {
             // Enter with no choice neither closes the window nor chooses, and the close box then
             // returns -1.
             QTest::keyClick(child<QListWidget>(w, "ListBox1"), Qt::Key_Return);
             EXPECT_TRUE(w->isVisible());
             w->close();
         },
         -1},
        {"keyboard: down chooses the first, Enter",
         [](QWidget* w) {
             QListWidget* list = child<QListWidget>(w, "ListBox1");
             list->setFocus();
             EXPECT_FALSE(child<QPushButton>(w, "BitBtn1")->isEnabled());
             // With no current row, Down chooses the first value, row 0.
             QTest::keyClick(list, Qt::Key_Down);
             EXPECT_TRUE(child<QPushButton>(w, "BitBtn1")->isEnabled());
             QTest::keyClick(list, Qt::Key_Return);
         },
         0},
        {"a click, then the close box: the clicked one",
         [](QWidget* w) {
             // The close box returns the clicked value, not -1, once a choice has been made.
             clickRow(child<QListWidget>(w, "ListBox1"), 2);
             w->close();
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answering user(c.act);
        EXPECT_EQ(user.ui.SelectPromptValue(values), c.expected);
        EXPECT_EQ(user.titles, QStringList{QStringLiteral("Select Prompt value")});
    }
    // No values at all: only the close box is left.
    Answering user([](QWidget* w) { w->close(); });
    // An empty list returns -1, as the close box does.
    EXPECT_EQ(user.ui.SelectPromptValue({}), -1);
}

// ---- Places -------------------------------------------------------------------------

TEST(PrintTimePlaces, PromptAndAppointmentChoicesCentreOnTheMainWindowTheRestOnTheScreen)
{
    // A main window off the screen's centre.
    QMainWindow main;
    main.setGeometry(40, 30, 400, 300);
    main.show();
    const QPoint mainCentre = main.frameGeometry().center();
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows 2 pixels of summed x and y distance between the two centres.
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
    QPoint at;
    // Records the window frame's centre and closes it at once, so each call returns straight away.
    auto centreOf = [&at](QWidget* w) {
        at = w->frameGeometry().center();
        w->close();
    };

    Answering prompt(centreOf);
    prompt.ui.SelectPromptValue({QStringLiteral("Red")});
    EXPECT_TRUE(near(at, mainCentre)) << at.x() << "," << at.y();

    Answering appointments(centreOf);
    TMultiappfrm model;
    model.AddLine(QStringLiteral("Mon 01/01 09:00 Dr A"), true);
    appointments.ui.ExecuteMultiApp(model);
    EXPECT_TRUE(near(at, mainCentre)) << at.x() << "," << at.y();

    // The label count centres on the screen even while the main window is shown.
    Answering count(centreOf);
    TLabelcountform counter;
    count.ui.ExecuteLabelCount(counter);
    EXPECT_TRUE(near(at, screenCentre)) << at.x() << "," << at.y();

    // With the main window hidden (in the tray) they go to the screen's centre.
    main.hide();
    Answering hidden(centreOf);
    hidden.ui.SelectPromptValue({QStringLiteral("Red")});
    EXPECT_TRUE(near(at, screenCentre)) << at.x() << "," << at.y();
}

// ---- Messages ----------------------------------------------------------------------

TEST(PrintUiMessages, AreTopMostAndAnswered)
{
    // Matches buttons by their text with '&' mnemonic markers removed, and clicks the first match.
    // If no button matches, the failure is recorded and the window is closed, rather than waiting
    // for the ten-second timer.
    const auto pressButton = [](const char* text) {
        return [text](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String(text)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no button " << text;
            w->close();
        };
    };
    {
        Answering user(pressButton("Yes"));
        // Yes answers true and No answers false.
        EXPECT_TRUE(user.ui.AskErrorYesNo(QStringLiteral("Error loading printer configuration file x")));
    }
    {
        Answering user(pressButton("No"));
        EXPECT_FALSE(user.ui.AskErrorYesNo(QStringLiteral("?")));
    }
    {
        // One OK answers both windows; the titles show the top-most message titled "Information".
        Answering user(pressButton("OK"));
        user.ui.ShowWarning(QStringLiteral("No patient is selected in the clinical system"));
        user.ui.ShowTopMostMessage(QStringLiteral("Printing"));
        EXPECT_EQ(user.titles, (QStringList{QStringLiteral("Warning"), QStringLiteral("Information")}));
    }
}

} // namespace
