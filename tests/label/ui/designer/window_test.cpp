// The label window and the main window's editing commands on it: the
// clipboard between two labels, Select All and Delete, Send to Back, Align
// to Grid, the Alignment and Size dialogs, the Text Editor, and the close
// question.

#include "designer_support.h"

#include "label/document/elementaccess.h"
#include "label/stream/textparser.h"
#include "label/ui/alignmentdialog.h"
#include "label/document/clipboardtext.h"
#include "label/ui/labelcommands.h"
#include "label/ui/printersetupdialog.h"
#include "label/ui/sizedialog.h"
#include "label/ui/stringeditor.h"
#include "platform/printing/printer_setup_file.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"

#include <optional>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>

using namespace designertest;

namespace {

// The commands acting on whichever window the test says is active.
struct Windows : LabelWindowProvider {
    // Returns null when no window is set active; the tests clear active to check that Select All,
    // Delete, Paste and the add buttons then do nothing and report no error.
    TMDILabel* ActiveDocument() override { return active ? &active->document() : nullptr; }
    LabelWindow* ActiveLabelWindow() override { return active; }
    // Built from open rather than active: the printer set-up tests fill only open, and the label
    // resize that follows a set-up reaches the documents listed here.
    QList<TMDILabel*> OpenDocuments() override
    {
        QList<TMDILabel*> docs;
        for (LabelWindow* w : open)
            docs << &w->document();
        return docs;
    }
    // Set by each test to the window the commands should act on; null stands for no label window.
    LabelWindow* active = nullptr;
    QList<LabelWindow*> open;
};

// Printer numbers are 1-based here: Alias and StoreAlias index names with n - 1, so n must lie in
// 1 to 5.
struct Aliases : PrinterAliasStore {
    QString Alias(int n) const override { return names[n - 1]; }
    void StoreAlias(int n, const QString& alias) override
    {
        names[n - 1] = alias;
        // Each store is logged, so a test can count writes; two set-ups of printer 2 leave stored
        // as {2, 2}.
        stored << n;
    }
    // The starting names are what the name box shows first; printer 2's box opens with "Printer
    // 2".
    QStringList names{QStringLiteral("Printer 1"), QStringLiteral("Printer 2"), QStringLiteral("Printer 3"),
                      QStringLiteral("Printer 4"), QStringLiteral("Printer 5")};
    QList<int> stored;
};

class Window : public ::testing::Test, public DesignerFixture {
protected:
    // Built on first call, after the fixture's host exists. Every message passed to the error
    // handler is appended to errors, which the tests expect to be empty or to hold an exact count.
    LabelCommands& commands()
    {
        if (!commands_) {
            commands_ = std::make_unique<LabelCommands>(windows, *host.setup, host.progDir(), aliases);
            commands_->SetErrorHandler([this](const QString& m) { errors << m; });
        }
        return *commands_;
    }

    Windows windows;
    Aliases aliases;
    std::unique_ptr<LabelCommands> commands_;
};

// Each of the six add actions is triggered in turn. One click then places one element of that
// action's class and lets the button up.
TEST_F(Window, AddButtonsStayDownWhilePlacing)
{
    auto w = newWindow();
    windows.active = w.get();
    for (int i = 0; i < 6; ++i) {
        QAction* add = commands().AddElementAction(i);
        add->trigger();
        EXPECT_TRUE(add->isChecked()) << i;
        EXPECT_EQ(w->surface().PlacingClass(), QLatin1String(LabelCommands::ElementClasses[size_t(i)])) << i;
        // The clicks go 60 pixels apart along the top: x is 16, 76, 136 and so on up to 316.
        QTest::mouseClick(&w->surface(), Qt::LeftButton, {}, QPoint(16 + 60 * i, 16));
        EXPECT_FALSE(add->isChecked()) << i;
        // Elements grows by exactly one per click, and the newest element is last in the list.
        ASSERT_EQ(w->document().Elements().size(), size_t(i + 1));
        EXPECT_EQ(QLatin1String(w->document().Elements().back()->metaObject()->className()),
                  QLatin1String(LabelCommands::ElementClasses[size_t(i)]));
    }
    // Let up by hand: nothing is placed.
    QAction* add = commands().AddElementAction(4);
    add->trigger();
    add->trigger();
    // The second trigger undoes the first, so neither a checked button nor a placing class is left
    // behind.
    EXPECT_FALSE(add->isChecked());
    EXPECT_TRUE(w->surface().PlacingClass().isEmpty());
    // Without a label window there is nothing to place on.
    windows.active = nullptr;
    add->trigger();
    // Without a window the button cannot stay down even for one trigger.
    EXPECT_FALSE(add->isChecked());
}

// The selection is cleared first, so the check below proves that the right press itself selected
// the shape.
TEST_F(Window, TheLabelMenuIsTheSurfacesContextMenu)
{
    auto w = newWindow();
    QMenu menu;
    menu.addAction(QStringLiteral("Cut"));
    w->surface().SetContextMenu(&menu);
    Control* shape = place(*w, QStringLiteral("TEShape"), QPoint(40, 40));
    w->surface().ClearSelection();
    const QPoint at = shape->BoundsRect().center();
    // QTest's right press sends only the mouse event. The context menu event is therefore built by
    // hand from the same point, in both surface and global coordinates.
    QTest::mousePress(&w->surface(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->surface().mapToGlobal(at));
    QApplication::sendEvent(&w->surface(), &event);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(w->surface().Selection(), QList<Control*>{shape}) << "the menu acts on what was clicked";
    // Closed here so the popup does not outlive the test's menu.
    menu.close();
}

// The text and the shape get non-default properties (no stretch, a line width of 3), so the paste
// can be checked to carry them through the clipboard text.
TEST_F(Window, CutCopyAndPasteBetweenTwoLabels)
{
    auto first = newWindow();
    auto second = newWindow();
    Control* text = place(*first, QStringLiteral("TELabel"), QPoint(40, 40));
    ElementAccess::setText(text, QStringLiteral("Mrs [SURNAME]\r\n"));
    text->setProperty("Stretchtext", false);
    Control* shape = place(*first, QStringLiteral("TEShape"), QPoint(200, 100));
    shape->setProperty("Linewidth", 3);

    windows.active = first.get();
    commands().SelectAll();
    commands().Copy();
    // FromMime reads back the label text that Copy put on the clipboard. Its first object is the
    // first placed text, named ELabel1.
    const QByteArray onClipboard = ClipboardText::FromMime(QApplication::clipboard()->mimeData());
    ASSERT_FALSE(onClipboard.isEmpty());
    EXPECT_TRUE(onClipboard.startsWith("object ELabel1: TELabel")) << onClipboard.constData();

    windows.active = second.get();
    // Cleared first, so the Modified check after Paste shows that the paste marked the label.
    second->document().MarkModified(false);
    commands().Paste();
    // This is a reference to the document's own list, so it also shows the two elements added by
    // the second paste below.
    const auto& pasted = second->document().Elements();
    ASSERT_EQ(pasted.size(), 2u);
    // The first pasted moves one grid step down and right; the rest stay.
    EXPECT_EQ(pasted[0]->BoundsRect(), text->BoundsRect().translated(8, 8));
    EXPECT_EQ(pasted[1]->BoundsRect(), shape->BoundsRect());
    EXPECT_EQ(ElementAccess::text(pasted[0]), QStringLiteral("Mrs [SURNAME]\r\n"));
    EXPECT_FALSE(ElementAccess::stretchText(pasted[0]));
    EXPECT_EQ(pasted[1]->property("Linewidth").toInt(), 3);
    // The pasted elements become the selection, in the order they were pasted.
    EXPECT_EQ(second->surface().Selection(), (QList<Control*>{pasted[0], pasted[1]}));
    EXPECT_TRUE(second->document().Modified());

    // Pasting again into the same label gives fresh names.
    commands().Paste();
    ASSERT_EQ(pasted.size(), 4u);
    // Names are compared lower-cased, so a repeat that differs only in case would still fail.
    EXPECT_NE(pasted[2]->objectName().toLower(), pasted[0]->objectName().toLower());

    // Cut takes the selection off the first label.
    windows.active = first.get();
    // Select with one argument replaces the selection, so only the shape is cut and the text
    // stays.
    first->surface().Select(shape);
    commands().Cut();
    ASSERT_EQ(first->document().Elements().size(), 1u);
    EXPECT_TRUE(ClipboardText::FromMime(QApplication::clipboard()->mimeData()).startsWith("object EShape"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));
}

// Each case puts bad label text on the clipboard. Paste must add nothing and report exactly one
// error: an unknown class, a value out of range, a whole window object, or a quoted string that
// never closes.
TEST_F(Window, PasteRefusesWhatIsNotLabelElementsAndLeavesTheLabelAlone)
{
    auto w = newWindow();
    windows.active = w.get();
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"unknown class", "object X1: TButton\r\n  Left = 1\r\nend\r\n"},
        {"number out of range", "object EShape1: TEShape\r\n  Left = 99999999\r\nend\r\n"},
        {"a window", "object MDILabel1: TMDILabel\r\n  object ELabel1: TELabel\r\n  end\r\nend\r\n"},
        {"broken text", "object EShape1: TEShape\r\n  Left = 'open\r\n"},
    };
    for (const auto& c : cases) {
        // Cleared per case, so each case's count covers only its own paste.
        errors.clear();
        // ToMime wraps the raw text in the same form FromMime reads. Paste therefore treats it as
        // label elements and has to reject it on content.
        QApplication::clipboard()->setMimeData(ClipboardText::ToMime(c.text));
        commands().Paste();
        EXPECT_TRUE(w->document().Elements().empty()) << c.name;
        EXPECT_EQ(errors.size(), 1) << c.name;
    }
    // Ordinary text on the clipboard is not ours: nothing happens at all.
    errors.clear();
    // Plain text carries none of the label mime data, so Paste ignores it instead of reporting it.
    QApplication::clipboard()->setText(QStringLiteral("just words"));
    commands().Paste();
    EXPECT_TRUE(w->document().Elements().empty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Window, SelectAllThenDelete)
{
    auto w = newWindow();
    windows.active = w.get();
    for (QPoint p : {QPoint(8, 8), QPoint(100, 8), QPoint(200, 100)})
        place(*w, QStringLiteral("TEShape"), p);
    // Cleared after placing, so the Modified check after Delete counts only the delete.
    w->document().MarkModified(false);
    commands().SelectAll();
    EXPECT_EQ(w->surface().SelectedCount(), 3);
    commands().Delete();
    EXPECT_TRUE(w->document().Elements().empty());
    EXPECT_TRUE(w->surface().Selection().isEmpty());
    EXPECT_TRUE(w->document().Modified());
    // After the delete, the host's inspected document is this window's document.
    EXPECT_EQ(host.inspected, &w->document());
    // Without an active label window the commands do nothing.
    windows.active = nullptr;
    commands().SelectAll();
    commands().Delete();
    commands().Paste();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Window, SendToBackAndAlignToGrid)
{
    auto w = newWindow();
    windows.active = w.get();
    Control* a = place(*w, QStringLiteral("TEShape"), QPoint(8, 8));
    Control* b = place(*w, QStringLiteral("TEShape"), QPoint(20, 20));
    // Placing leaves the new element selected, so Send to Back acts on b alone and moves it to the
    // front of Elements.
    commands().SendToBack();
    EXPECT_EQ(w->document().Elements().front(), b);
    // Drawn first, it is found under the other where they overlap.
    EXPECT_EQ(w->surface().ElementAt(QPoint(30, 30)), a);
    const QByteArray file = w->document().WriteLabel();
    // The written label keeps the element order, so b's name comes before a's in the file.
    EXPECT_LT(file.indexOf(b->objectName().toUtf8()), file.indexOf(a->objectName().toUtf8()));

    const struct {
        QPoint at, snapped;
    } cases[] = {{{43, 21}, {40, 24}}, {{44, 20}, {48, 24}}, {{3, 4}, {0, 8}}, {{16, 16}, {16, 16}}};
    // Snapping is off so SetBounds keeps each off-grid start as given, and only AlignToGrid moves
    // b.
    w->document().SetSnaptogrid(false);
    for (const auto& c : cases) {
        b->SetBounds(c.at.x(), c.at.y(), 50, 50);
        commands().AlignToGrid();
        EXPECT_EQ(b->BoundsRect().topLeft(), c.snapped) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(Window, AlignmentAndSizeDialogsActOnTheSelection)
{
    auto w = newWindow();
    windows.active = w.get();
    // Snapping is off, so the odd sizes such as 31 by 11 and the off-grid positions stay exact.
    w->document().SetSnaptogrid(false);
    QList<Control*> three;
    const QList<QRect> rects{QRect(40, 30, 100, 20), QRect(10, 80, 60, 40), QRect(200, 150, 31, 11)};
    for (const QRect& r : rects) {
        Control* c = place(*w, QStringLiteral("TEShape"), r.topLeft());
        // place only picks the top-left corner, so SetBounds then gives each shape its exact size.
        c->SetBounds(r.x(), r.y(), r.width(), r.height());
        three << c;
    }
    w->surface().Select(three[0]);
    // Passing true adds to the selection, so all three shapes end up selected.
    w->surface().Select(three[1], true);
    w->surface().Select(three[2], true);

    // The handler is registered before the command because the dialog runs modally inside it.
    // Return then accepts the two radio choices.
    WhenModal<AlignmentDialog>([](AlignmentDialog* d) {
        Screenshot(d, QStringLiteral("alignment-dialog"));
        QTest::mouseClick(d->horizontalGroup->button(int(Arrange::Align::End)), Qt::LeftButton);
        QTest::mouseClick(d->verticalGroup->button(int(Arrange::Align::Centre)), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_Return);
    });
    commands().Alignment();
    // The expectation is Arrange::Aligned applied to the original rects with a label size of 500
    // by 250. This checks that the command applies the chosen modes, not fixed coordinates.
    EXPECT_EQ(Arrange::BoundsOf(three), Arrange::Aligned(rects, Arrange::Align::End, Arrange::Align::Centre, {500, 250}));

    // Taken after alignment, so the expected sizes are derived from the aligned rects.
    const QList<QRect> before = Arrange::BoundsOf(three);
    WhenModal<SizeDialog>([](SizeDialog* d) {
        Screenshot(d, QStringLiteral("size-dialog"));
        QTest::mouseClick(d->widthGroup->button(int(Arrange::Size::GrowToLargest)), Qt::LeftButton);
        QTest::mouseClick(d->heightGroup->button(int(Arrange::Size::Value)), Qt::LeftButton);
        // Selecting all first makes the typed 33 replace the old value instead of adding digits to
        // it.
        d->heightEdit->selectAll();
        QTest::keyClicks(d->heightEdit, QStringLiteral("33"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    commands().Resize();
    // The width value is 0 because GrowToLargest takes its size from the largest shape, not from a
    // number.
    EXPECT_EQ(Arrange::BoundsOf(three), Arrange::Sized(before, Arrange::Size::GrowToLargest, 0, Arrange::Size::Value, 33));

    // Cancel changes nothing.
    const QList<QRect> sized = Arrange::BoundsOf(three);
    WhenModal<AlignmentDialog>([](AlignmentDialog* d) {
        QTest::mouseClick(d->horizontalGroup->button(int(Arrange::Align::Start)), Qt::LeftButton);
        // Escape rejects the dialog, so the Start choice clicked just before must not be applied.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    commands().Alignment();
    EXPECT_EQ(Arrange::BoundsOf(three), sized);
}

TEST_F(Window, AnExactSizeBeyondTheLabelKeepsTheElementOnIt)
{
    // 2000 typed for a 500-pixel label: the element must stay in sight.
    auto w = newWindow();
    windows.active = w.get();
    Control* c = place(*w, QStringLiteral("TEShape"), QPoint(40, 40));
    w->surface().Select(c);
    WhenModal<SizeDialog>([](SizeDialog* d) {
        // The width box cannot go past the label's 500-pixel width.
        EXPECT_EQ(d->widthEdit->maximum(), 500);
        QTest::mouseClick(d->widthGroup->button(int(Arrange::Size::Value)), Qt::LeftButton);
        QTest::mouseClick(d->heightGroup->button(int(Arrange::Size::Value)), Qt::LeftButton);
        for (QSpinBox* edit : {d->widthEdit, d->heightEdit}) {
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("2000"));
        }
        QTest::keyClick(d, Qt::Key_Return);
    });
    commands().Resize();
    // The label rectangle comes from the client size, so the check holds whatever value the spin
    // boxes actually accepted from the typed 2000.
    const QRect label(0, 0, w->document().ClientWidth(), w->document().ClientHeight());
    EXPECT_TRUE(label.contains(c->BoundsRect())) << c->Left() << "," << c->Top() << " " << c->Width() << "x"
                                                 << c->Height() << " on " << label.width() << "x" << label.height();
}

TEST_F(Window, TextEditorCountsLinesAndMarksOnlyAChange)
{
    // Only a count of 1 takes the singular form; 0 and 2 both read "lines".
    EXPECT_EQ(TfrmStringeditor::LineCountText(0), QStringLiteral("0 lines"));
    EXPECT_EQ(TfrmStringeditor::LineCountText(1), QStringLiteral("1 line"));
    EXPECT_EQ(TfrmStringeditor::LineCountText(2), QStringLiteral("2 lines"));

    // Text is appended at the end of the start lines. The hook must fire once only when OK closes
    // on changed text; Cancel never fires it, even after typing.
    const struct {
        const char* name;
        QStringList start;
        QString typed; // appended
        bool ok;
        bool marked;
    } cases[] = {
        {"OK unchanged", {QStringLiteral("one")}, {}, true, false},
        {"OK changed", {QStringLiteral("one")}, QStringLiteral("\ntwo"), true, true},
        {"Cancel changed", {QStringLiteral("one")}, QStringLiteral("x"), false, false},
    };
    for (const auto& c : cases) {
        // A fresh editor counts zero lines until SetStrings fills it.
        TfrmStringeditor editor;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Text Editor"));
        EXPECT_EQ(editor.lblCount->text(), QStringLiteral("0 lines"));
        editor.SetStrings(c.start);
        EXPECT_EQ(editor.lblCount->text(), QStringLiteral("1 line"));
        int marks = 0;
        editor.SetOnModified([&] { ++marks; });
        WhenModal<TfrmStringeditor>([&](TfrmStringeditor* e) {
            e->redStrings->moveCursor(QTextCursor::End);
            // A newline is sent as the Return key and every other character by keyClicks, one at a
            // time.
            for (const QChar ch : c.typed) {
                if (ch == QLatin1Char('\n'))
                    QTest::keyClick(e->redStrings, Qt::Key_Return);
                else
                    QTest::keyClicks(e->redStrings, QString(ch));
            }
            if (c.ok)
                QTest::mouseClick(e->btnOK, Qt::LeftButton);
            else
                QTest::mouseClick(e->btnCancel, Qt::LeftButton);
        });
        // exec returns once the scripted click closes the dialog; only OK yields Accepted.
        EXPECT_EQ(editor.exec() == QDialog::Accepted, c.ok) << c.name;
        EXPECT_EQ(marks, c.marked ? 1 : 0) << c.name;
    }

    TfrmStringeditor editor;
    editor.SetStrings({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(editor.lblCount->text(), QStringLiteral("2 lines"));
    EXPECT_EQ(editor.GetStrings(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Clear empties the lines and resets the count label to zero at once.
    QTest::mouseClick(editor.btnClear, Qt::LeftButton);
    EXPECT_EQ(editor.lblCount->text(), QStringLiteral("0 lines"));
    EXPECT_TRUE(editor.GetStrings().isEmpty());
}

// A double click on the text opens the editor. OK on unchanged text leaves the Modified flag as it
// was, and an actual change sets it.
TEST_F(Window, TextEditorOkMarksTheLabelOnlyWhenTheTextChanged)
{
    auto w = newWindow();
    Control* text = place(*w, QStringLiteral("TELabel"), QPoint(40, 40));
    ElementAccess::setText(text, QStringLiteral("same\r\n"));
    const QPoint at = text->BoundsRect().center();
    const struct {
        const char* name;
        bool modifiedBefore;
        QString typed;
        bool modifiedAfter;
    } cases[] = {
        {"unchanged, saved label", false, {}, false},
        {"unchanged, label with changes", true, {}, true},
        {"changed", false, QStringLiteral("!"), true},
    };
    for (const auto& c : cases) {
        // Each case sets its own starting flag on the same label and element.
        w->document().MarkModified(c.modifiedBefore);
        WhenModal<TfrmStringeditor>([&](TfrmStringeditor* e) {
            e->redStrings->moveCursor(QTextCursor::End);
            QTest::keyClicks(e->redStrings, c.typed);
            QTest::mouseClick(e->btnOK, Qt::LeftButton);
        });
        QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, at);
        EXPECT_EQ(w->document().Modified(), c.modifiedAfter) << c.name;
    }
    // Only the third case typed anything. "!" went at the end of the line "same", and the element
    // keeps its CRLF ending: "same\r\n" becomes "same!\r\n".
    EXPECT_EQ(ElementAccess::text(text), QStringLiteral("same!\r\n"));
}

// NoButton as the answer means the label is left unmodified and no question is expected.
struct CloseCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool named;       // the window has a file name
    bool saveAnswered; // the Save As dialog (if any) gets a name
    bool closes;
    bool written;
};

TEST_F(Window, CloseQuestionYesNoAndCancel)
{
    // The last case shows that cancelling Save As after Yes still closes the window, without
    // writing a file.
    const CloseCase cases[] = {
        {"unmodified", QMessageBox::NoButton, true, false, true, false},
        {"Yes, named", QMessageBox::Yes, true, false, true, true},
        {"No", QMessageBox::No, true, false, true, false},
        {"Cancel", QMessageBox::Cancel, true, false, false, false},
        {"Yes, no name, Save As answered", QMessageBox::Yes, false, true, true, true},
        {"Yes, no name, Save As cancelled", QMessageBox::Yes, false, false, true, false},
    };
    for (const CloseCase& c : cases) {
        auto w = newWindow();
        // The file name comes from the case's index (close-0.lbl to close-5.lbl), so no case sees
        // a file written by an earlier one.
        const QString file = host.filePath(QStringLiteral("close-%1.lbl").arg(int(&c - cases)));
        if (c.named)
            w->document().SetFileName(file);
        place(*w, QStringLiteral("TEShape"), QPoint(40, 40));
        // Placing marked the label modified; only the unmodified case clears that.
        if (c.answer == QMessageBox::NoButton)
            w->document().MarkModified(false);
        QString asked;
        if (c.answer != QMessageBox::NoButton) {
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                // For an unnamed label, Save As opens only after the answer, so its handler is
                // registered inside the question's handler, before the button is clicked.
                if (!c.named) {
                    WhenModal<QFileDialog>([&](QFileDialog* d) {
                        if (!c.saveAnswered) {
                            d->reject();
                            return;
                        }
                        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                        // A failed ASSERT here returns from the handler only, not from the test.
                        ASSERT_NE(name, nullptr);
                        name->setText(file);
                        QTest::keyClick(name, Qt::Key_Return);
                    });
                }
                ClickButton(box, c.answer);
            });
        }
        EXPECT_EQ(w->close(), c.closes) << c.name;
        if (c.answer != QMessageBox::NoButton) {
            // The question names only the file's name, not its folder. An unnamed label gives an
            // empty name, which leaves two spaces in "Label  has been modified".
            const QString namePart = c.named ? QFileInfo(file).fileName() : QString();
            EXPECT_EQ(asked, QStringLiteral("Label %1 has been modified.  Do you wish to save?").arg(namePart)) << c.name;
        }
        EXPECT_EQ(QFile::exists(file), c.written) << c.name;
        if (c.written) {
            auto reopened = newWindow();
            // Reloading the written file must give back the one placed shape.
            reopened->document().LoadFromFile(file);
            EXPECT_EQ(reopened->document().Elements().size(), 1u) << c.name;
        }
    }
}

// The folder does not exist, so the save fails. The window must stay open with the label still
// modified, and exactly one error must name the file.
TEST_F(Window, SavingOnCloseThatFailsKeepsTheWindowOpen)
{
    auto w = newWindow();
    w->document().SetFileName(host.filePath(QStringLiteral("no-such-folder/label.lbl")));
    place(*w, QStringLiteral("TEShape"), QPoint(40, 40));
    WhenModal<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::Yes); });
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->document().Modified());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("label.lbl"))) << qPrintable(errors.first());
}

// A set-up dialog that answers from the script and remembers what it showed.
struct ScriptedSetupDialog : IPrinterSetupDialog {
    bool Execute(Printer& printer) override
    {
        // The device name is recorded before the ok check, so a cancelled dialog still counts as
        // shown.
        shown << printer.DeviceName();
        if (!ok)
            return false;
        // Applies device index choose with settings. With the default of 1, that is the second
        // device in the list.
        printer.SetPrinter(choose, settings);
        return true;
    }
    bool ok = true;
    int choose = 1;
    // A 100 by 50 mm page at 600 dpi in both directions.
    PrinterSettings settings = PageSettings(100, 50, 600, 600);
    QStringList shown;
};

TEST_F(Window, PrinterSetupSavesThePrinterTheAliasAndResizesTheLabels)
{
    auto w = newWindow();
    windows.open = {w.get()};
    // This ties the label to printer 2, so setting up printer 2 resizes it.
    w->document().SetLabelPrinter(TMDILabel::printer2);
    const int before = w->document().ClientHeight();
    ScriptedSetupDialog dialog;
    commands().SetPrinterSetupDialog(&dialog);
    QStringList boxes;
    std::optional<QString> answer = QStringLiteral("Labels");
    // Each call records caption, prompt and starting value joined by "|". An empty answer makes
    // the box report a cancel.
    commands().SetInputBox([&](const QString& caption, const QString& prompt, QString& value) {
        boxes << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + value;
        if (!answer)
            return false;
        value = *answer;
        return true;
    });
    // The set-up file for printer 2 under progDir must not exist before the first set-up writes
    // it.
    const QString file = PrinterSetupFileName(host.progDir(), 2);
    ASSERT_FALSE(QFile::exists(file));

    // A 100 by 30 mm label on the second printer.
    dialog.settings = PageSettings(100, 30, 600, 600);
    commands().PrinterAction(2)->trigger();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Printer Name|Enter a memorable name for this printer|Printer 2")});
    EXPECT_EQ(aliases.names[1], QStringLiteral("Labels"));
    EXPECT_EQ(commands().PrinterAction(2)->text(), QStringLiteral("Labels"));
    // Read back on printers of the same names.
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    for (const char* name : {"PDF", "Label Writer"})
        devices.push_back(std::make_unique<PdfPrinterDevice>(host.dir.path(), QLatin1String(name)));
    // The check list starts on index 0 ("PDF"), so reading "Label Writer" back shows that the file
    // chose the device.
    Printer check(std::move(devices), 0);
    ASSERT_TRUE(LoadPrinterSetup(check, file));
    EXPECT_EQ(check.DeviceName(), QStringLiteral("Label Writer"));
    EXPECT_EQ(check.Settings(), dialog.settings);
    // "Resize labels" gave the open label its printer's shape: 100 by 30.
    EXPECT_EQ(w->document().ClientHeight(), 150);
    EXPECT_NE(before, 150);

    // Again: the dialog opens on the stored printer; a cancelled name box
    // still writes the name it showed.
    host.printer->SetPrinterIndex(0);
    answer.reset();
    commands().PrinterSetupCommand(2);
    EXPECT_EQ(dialog.shown.last(), QStringLiteral("Label Writer"));
    // The second store comes from the cancelled name box, which writes back the "Labels" it
    // showed.
    EXPECT_EQ(aliases.stored, (QList<int>{2, 2}));
    EXPECT_EQ(aliases.names[1], QStringLiteral("Labels"));

    // A cancelled dialog writes nothing at all.
    const QByteArray saved = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialog.ok = false;
    dialog.settings = PageSettings(60, 60, 600, 600);
    commands().PrinterSetupCommand(2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    EXPECT_EQ(aliases.stored.size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));
}

TEST_F(Window, PrinterSetupWithoutPrintersShowsNothing)
{
    // The host has an empty printer list, with its own commands and aliases. The input box fails
    // the test if it is ever asked.
    FakeLabelHost bare{QStringList{}};
    Aliases names;
    LabelCommands none(windows, *bare.setup, bare.progDir(), names);
    ScriptedSetupDialog dialog;
    none.SetPrinterSetupDialog(&dialog);
    none.SetInputBox([](const QString&, const QString&, QString&) {
        ADD_FAILURE() << "no name asked without a printer";
        return false;
    });
    none.PrinterSetupCommand(1);
    EXPECT_TRUE(dialog.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(PrinterSetupFileName(bare.progDir(), 1)));
    // Nothing is shown, written or stored when there is no printer to set up.
    EXPECT_TRUE(names.stored.isEmpty());
}

TEST_F(Window, ADamagedSetUpFileIsReportedAndChangesNothing)
{
    const QString file = PrinterSetupFileName(host.progDir(), 3);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One hundred 'x' bytes, which the set-up reader must reject.
    f.write(QByteArray(100, 'x'));
    f.close();
    ScriptedSetupDialog dialog;
    commands().SetPrinterSetupDialog(&dialog);
    commands().PrinterSetupCommand(3);
    // The damaged file gives one error, and the command stops before the dialog and the alias
    // store.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(dialog.shown.isEmpty());
    EXPECT_TRUE(aliases.stored.isEmpty());
}

TEST_F(Window, TheSetUpDialogChoosesALabelSizeThatTheFileAndTheLabelKeep)
{
    auto w = newWindow();
    windows.open = {w.get()};
    // No scripted dialog is set, so the real PrinterSetupForm opens. The name box always answers
    // cancel.
    commands().SetInputBox([](const QString&, const QString&, QString&) { return false; });
    host.printer->SetPrinter(0, PageSettings(100, 50, 600, 600));
    // Both the live printer and printer 1's file start on device 0 with a 100 by 50 mm page.
    host.saveSetup(1, 0, PageSettings(100, 50, 600, 600));

    // A custom 62 by 29 mm label on the first printer, typed in millimetres.
    bool shown = false;
    WhenModal<PrinterSetupForm>([&](PrinterSetupForm* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Print Setup"));
        auto* printerBox = d->findChild<QComboBox*>(QStringLiteral("printerCombo"));
        auto* paper = d->findChild<QComboBox*>(QStringLiteral("paperCombo"));
        auto* width = d->findChild<QDoubleSpinBox*>(QStringLiteral("paperWidth"));
        auto* height = d->findChild<QDoubleSpinBox*>(QStringLiteral("paperHeight"));
        auto* where = d->findChild<QLabel*>(QStringLiteral("printerWhere"));
        ASSERT_TRUE(printerBox && paper && width && height && where);
        EXPECT_EQ(printerBox->currentText(), QStringLiteral("PDF"));
        // The PDF printer says where its files go.
        EXPECT_TRUE(where->text().contains(host.dir.path())) << qPrintable(where->text());
        // It opens on the stored label size, which is no named sheet.
        EXPECT_EQ(paper->currentIndex(), paper->count() - 1);
        EXPECT_DOUBLE_EQ(width->value(), 100.0);
        EXPECT_DOUBLE_EQ(height->value(), 50.0);
        // A named sheet fills in its size and locks the boxes; Custom frees them.
        paper->setCurrentIndex(paper->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        // A5 is 148 mm wide, which the dialog fills in by itself.
        EXPECT_DOUBLE_EQ(width->value(), 148.0);
        EXPECT_FALSE(width->isEnabled());
        paper->setCurrentIndex(paper->count() - 1);
        ASSERT_TRUE(width->isEnabled());
        for (auto [box, text] : {std::pair{width, "62"}, std::pair{height, "29"}}) {
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(text));
        }
        Screenshot(d, QStringLiteral("printer-setup-dialog"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    commands().PrinterSetupCommand(1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));

    // The set-up file holds the size; a fresh printer list reads it back.
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(host.dir.path(), QStringLiteral("PDF")));
    Printer check(std::move(devices), 0);
    ASSERT_TRUE(LoadPrinterSetup(check, PrinterSetupFileName(host.progDir(), 1)));
    // The typed 62 by 29 mm is stored as 62000 by 29000 micrometres.
    EXPECT_EQ(PaperMicrometres(check.Settings().pageSize), QSize(62000, 29000));
    EXPECT_EQ(check.Settings().orientation, poPortrait);
    // The open label took the shape: 500 pixels wide, 29/62 of that high
    // (the PDF sheet is whole points: 176 by 82).
    EXPECT_NEAR(w->document().ClientHeight(), 500 * 29 / 62.0, 1.0);

    // Another printer, landscape A6; Cancel changes nothing.
    WhenModal<PrinterSetupForm>([](PrinterSetupForm* d) {
        auto* printerBox = d->findChild<QComboBox*>(QStringLiteral("printerCombo"));
        auto* paper = d->findChild<QComboBox*>(QStringLiteral("paperCombo"));
        // Index 1 is "Label Writer".
        printerBox->setCurrentIndex(1);
        // The label size stays when the printer changes.
        EXPECT_DOUBLE_EQ(d->findChild<QDoubleSpinBox*>(QStringLiteral("paperWidth"))->value(), 62.0);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A6"), Qt::MatchStartsWith));
        QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
        // accept is called directly, with no key press, so the A6 and landscape choices are taken
        // as they stand.
        d->accept();
    });
    commands().PrinterSetupCommand(1);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    EXPECT_EQ(host.printer->Settings().pageSize.id(), QPageSize::A6);
    EXPECT_EQ(host.printer->Settings().orientation, poLandscape);

    const QByteArray saved = [&] {
        QFile f(PrinterSetupFileName(host.progDir(), 1));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Rejecting the dialog must leave printer 1's set-up file byte for byte as it was.
    WhenModal<PrinterSetupForm>([](PrinterSetupForm* d) { d->reject(); });
    commands().PrinterSetupCommand(1);
    QFile f(PrinterSetupFileName(host.progDir(), 1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

TEST_F(Window, TheSetUpDialogKeepsAPageToTheMicrometreUntilItIsEdited)
{
    PrinterSettings stored = PageSettings(100, 50, 600, 600);
    // The page is set in hundredths of a millimetre: 62.55 by 28.9 mm, finer than the tenths the
    // boxes show.
    stored.pageSize = LabelPageSize(62.55, 28.9);
    host.printer->SetPrinter(0, stored);
    PrinterSetupForm form(*host.printer);
    // The boxes show tenths; OK untouched keeps the page as it was.
    EXPECT_EQ(PaperMicrometres(form.Chosen().pageSize), QSize(62550, 28900));
    form.findChild<QDoubleSpinBox*>(QStringLiteral("paperWidth"))->setValue(70);
    // Editing the width rewrites only the width. The height keeps its exact 28900 micrometres.
    EXPECT_EQ(PaperMicrometres(form.Chosen().pageSize), QSize(70000, 28900));
}

TEST_F(Window, ReadingALabelIntoTheWindowDropsTheSelection)
{
    auto w = newWindow();
    Control* shape = place(*w, QStringLiteral("TEShape"), QPoint(40, 40));
    ASSERT_EQ(w->surface().Selection(), QList<Control*>{shape});
    const QByteArray text = w->document().WriteLabel();
    // Reading the label's own text replaces its elements. The old shape object is no longer in the
    // document, so the selection must not keep it.
    w->document().ReadLabel(text);
    EXPECT_TRUE(w->surface().Selection().isEmpty());
    ASSERT_EQ(w->document().Elements().size(), 1u);
    // The new element is there to click.
    QTest::mouseClick(&w->surface(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(w->surface().Selection(), QList<Control*>{w->document().Elements().front()});
    // repaint paints at once, so drawing the reloaded elements runs inside the test.
    w->surface().repaint();
}

} // namespace
