// The hot-key windows with real key and mouse events: the capture box, the
// two Edit Hot Key dialogs and the table window's buttons and keys. Each
// window is saved as a PNG under the build folder's screenshots.
#include "hotkeys_fixture.h"

#include "app/hotkeys/hotkeyedit.h"
#include "app/hotkeys/hotkeyforms.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace hotkeytest;

namespace {

// Saves a grab of the widget as name.png in a screenshots folder next to the test program's
// folder. The folder is made first, and whether the save worked is not checked.
void screenshot(QWidget* window, const QString& name)
{
    // applicationDirPath is the folder of the running executable, so "/../screenshots" is a folder
    // beside it.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs `act` on the next modal window other than `below` once it is up.
void whenModal(QWidget* below, std::function<void(QWidget*)> act)
{
    // The timer polls every 10 ms from whatever event loop is running. So it must be started
    // before the call that opens the window, because that call blocks in the window's own loop
    // until the window closes.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, below, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks are skipped until a modal window other than `below` is active. Passing the form as
        // `below` keeps the form itself from matching while it is modal.
        if (!modal || modal == below)
            return;
        // Stopping before act runs means act runs once, even if act spins a nested loop.
        // deleteLater frees the timer once control is back in the event loop.
        timer->stop();
        timer->deleteLater();
        // act runs inside the modal window's loop, so a click on OK or Yes there ends the exec
        // that the test is waiting in.
        act(modal);
    });
    timer->start();
}

TEST(HotKeyCaptureBox, ShowsTheCombinationPressed)
{
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TShortCut value;
        const char* text;
    } cases[] = {
        {"Ctrl and a function key", Qt::Key_F10, Qt::ControlModifier, scCtrl | VK_F10, "Ctrl+F10"},
        {"all three modifiers", Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
         scShift | scCtrl | scAlt | 'K', "Shift+Ctrl+Alt+K"},
        {"a number-pad digit", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, scCtrl | VK_NUMPAD1, "Ctrl+1"},
        {"a shifted digit is its key", Qt::Key_Exclam, Qt::ShiftModifier, scShift | '1', "Shift+1"},
        {"Ctrl+Enter is captured", Qt::Key_Return, Qt::ControlModifier, scCtrl | VK_RETURN, "Ctrl+Enter"},
        {"a plain key", Qt::Key_F9, Qt::NoModifier, VK_F9, "F9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh box for each case starts at None and counts its changed signals from zero.
        THotKeyEdit box;
        EXPECT_EQ(box.text(), QStringLiteral("None"));
        int changes = 0;
        QObject::connect(&box, &THotKeyEdit::changed, [&] { ++changes; });
        // A click is a press and a release, and the box must emit changed exactly once for it.
        QTest::keyClick(&box, c.key, c.modifiers);
        // The number-pad case gives VK_NUMPAD1 while its text still reads Ctrl+1. Shift with "!"
        // gives the plain key 1.
        EXPECT_EQ(box.HotKey(), c.value);
        EXPECT_EQ(box.text(), QLatin1String(c.text));
        EXPECT_EQ(changes, 1);
    }

    THotKeyEdit box;
    box.SetHotKey(scCtrl | VK_F10);
    // Modifiers alone show what is held, and the value comes back on release.
    QTest::keyPress(&box, Qt::Key_Control, Qt::ControlModifier);
    // With only Ctrl down, the text shows the held modifier with a trailing plus. The stored value
    // is unchanged.
    EXPECT_EQ(box.text(), QStringLiteral("Ctrl+"));
    QTest::keyRelease(&box, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(box.text(), QStringLiteral("Ctrl+F10"));
    // Backspace clears; Escape is the dialog's and changes nothing.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.HotKey(), scCtrl | VK_F10);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.HotKey(), 0);
    EXPECT_EQ(box.text(), QStringLiteral("None"));
}

TEST(HotKeyCaptureBox, SaysWhenTheSystemRefusesTheCombination)
{
    THotKeyEdit box;
    box.SetHotKey(scCtrl | VK_F9);
    // The check returns the reason for a refusal, or an empty string when the combination is free.
    // Here only Ctrl+F9 is refused.
    box.SetRefusalCheck([](TShortCut value) {
        return value == (scCtrl | VK_F9) ? QStringLiteral("held by another program") : QString();
    });
    // Setting the check tests the current value at once, so the reason appears in brackets without
    // any key press.
    EXPECT_EQ(box.text(), QStringLiteral("Ctrl+F9 (held by another program)")) << "the value it was given";
    QTest::keyClick(&box, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("Ctrl+F10"));
    // An empty Refusal means the last combination passed the check.
    EXPECT_TRUE(box.Refusal().isEmpty());
    QTest::keyClick(&box, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(box.HotKey(), scCtrl | VK_F9) << "still chosen: the refusal only informs";
    EXPECT_EQ(box.Refusal(), QStringLiteral("held by another program"));
    EXPECT_EQ(box.text(), QStringLiteral("Ctrl+F9 (held by another program)"));
}

TEST(HotKeyDialogs, OkNeedsAnExistingFileAndAKeyAndInUseOnlyInforms)
{
    TempProgDir dir;
    // The file holds only an empty label object, which is enough for it to exist on disk.
    const QString label = dir.writeFile(QStringLiteral("a.lbl"), "object MDILabel: TMDILabel\r\nend\r\n");
    const QStringList table{QStringLiteral("ctrl+f10")};
    // In-use compares the key's text with each table entry, ignoring case, so the captured
    // "Ctrl+F10" matches the stored "ctrl+f10".
    const HotkeyInUse inUse = [&](const QString& text) {
        return std::any_of(table.begin(), table.end(),
                           [&](const QString& k) { return k.compare(text, Qt::CaseInsensitive) == 0; });
    };

    // This dialog asks for a key and a label file. OK starts disabled because neither is set.
    Tedithotkeyfrm dialog(inUse);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Hot Key"));
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.InUse->isVisible());

    QTest::keyClick(dialog.HotKey1, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(dialog.InUse->isVisible()) << "the table holds ctrl+f10";
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "no file yet";
    // This hook replaces the file dialog, so Browse fills the file box with the returned path and
    // no real dialog opens.
    dialog.executeOpenDialog = [&](const QString&) { return label; };
    QTest::mouseClick(dialog.browse, Qt::LeftButton);
    EXPECT_EQ(dialog.filename->text(), label);
    EXPECT_TRUE(dialog.OKBtn->isEnabled()) << "In Use does not block OK";
    screenshot(&dialog, QStringLiteral("edithotkeyfrm"));

    QTest::keyClick(dialog.HotKey1, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_FALSE(dialog.InUse->isVisible());
    // Typing appends to the path, so the box now names a file that does not exist.
    QTest::keyClicks(dialog.filename, QStringLiteral("x"));
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "the file named is not there";
    dialog.filename->setText(label);
    QTest::keyClick(dialog.HotKey1, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "no key";

    // This variant asks for a key only, so OK is enabled from the start even with no key chosen.
    Tedithotkeyfrm1 keyOnly(inUse);
    keyOnly.show();
    EXPECT_TRUE(keyOnly.OKBtn->isEnabled());
    QTest::keyClick(keyOnly.HotKey1, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(keyOnly.InUse->isVisible());
    screenshot(&keyOnly, QStringLiteral("edithotkeyfrm1"));
    QTest::keyClick(keyOnly.HotKey1, Qt::Key_Backspace);
    EXPECT_FALSE(keyOnly.InUse->isVisible());
    EXPECT_TRUE(keyOnly.OKBtn->isEnabled()) << "no key is an answer too";
}

TEST_F(HotkeyTableTest, TheTableWindowDrivesTheTable)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"));
    // The rows are written straight into the settings file before the form is built. The form
    // reads them and registers their keys as it is made.
    writeSection({QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + b});
    // With Ctrl+F9 held elsewhere, the New dialog below can show its refusal text.
    service.holdElsewhere(MOD_CONTROL, VK_F9);
    Thotkeyfrm form(settings, log, shell, documents, errors, &service);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("HotKey Shortcuts"));
    ASSERT_EQ(form.grid->rowCount(), 2);
    EXPECT_EQ(form.grid->horizontalHeaderItem(0)->text(), QStringLiteral("HotKey"));
    EXPECT_EQ(form.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Label"));
    EXPECT_EQ(form.grid->item(1, 0)->text(), QStringLiteral("Ctrl+F11"));
    EXPECT_EQ(form.grid->item(1, 1)->text(), b);
    EXPECT_EQ(service.registered().size(), 2) << "registered as the window is made";
    screenshot(&form, QStringLiteral("hotkeyfrm"));

    // Insert, with a modifier held, is New: a key and a file typed in.
    bool newShown = false;
    // The watcher is set up before the key press that opens the dialog, because that press does
    // not return until the dialog closes.
    whenModal(&form, [&](QWidget* modal) {
        auto* dialog = qobject_cast<Tedithotkeyfrm*>(modal);
        ASSERT_NE(dialog, nullptr);
        newShown = true;
        EXPECT_EQ(dialog->HotKey1->text(), QStringLiteral("None"));
        // A combination another program holds: the box says so.
        QTest::keyClick(dialog->HotKey1, Qt::Key_F9, Qt::ControlModifier);
        EXPECT_EQ(dialog->HotKey1->text(), QStringLiteral("Ctrl+F9 (held by another program)"));
        screenshot(dialog, QStringLiteral("edithotkey-held"));
        // With the dialog up, no key is registered at all, so the table's two keys were released
        // when the dialog opened.
        EXPECT_TRUE(service.registered().isEmpty()) << "the trial registration is gone";
        QTest::keyClick(dialog->HotKey1, Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(dialog->HotKey1->text(), QStringLiteral("Ctrl+F12"));
        dialog->filename->setText(a);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    form.grid->setFocus();
    // Shift is held to show that Insert with a modifier still means New. The click returns only
    // after OK in the dialog.
    QTest::keyClick(form.grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(newShown);
    // The new row is added as the third, and its key is registered once the dialog has closed.
    ASSERT_EQ(form.grid->rowCount(), 3);
    EXPECT_EQ(form.grid->item(2, 0)->text(), QStringLiteral("Ctrl+F12"));
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F12));

    // A double click on a row is Edit, showing the row.
    bool editShown = false;
    whenModal(&form, [&](QWidget* modal) {
        auto* dialog = qobject_cast<Tedithotkeyfrm*>(modal);
        // The message names the class and title of the modal window that did appear, so a wrong
        // window can be told apart.
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className() << " " << modal->windowTitle().toStdString();
        editShown = true;
        EXPECT_EQ(dialog->HotKey1->text(), QStringLiteral("Ctrl+F11"));
        EXPECT_EQ(dialog->filename->text(), b);
        dialog->filename->setText(a);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    // This is the label cell of the second row, in viewport coordinates, as the mouse clicks need.
    const QRect row1 = form.grid->visualRect(form.grid->model()->index(1, 1));
    // An item view takes a double click after the press that selects.
    QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, row1.center());
    QTest::mouseDClick(form.grid->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_TRUE(editShown);
    // OK writes the chosen file back into the row that was edited.
    EXPECT_EQ(form.grid->item(1, 1)->text(), a);

    // Delete, whatever the modifiers, deletes the selected row.
    form.grid->selectRow(0);
    // Ctrl+Delete acts as Delete. Removing row 0, which is Ctrl+F10, also releases its key.
    QTest::keyClick(form.grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(form.grid->rowCount(), 2);
    EXPECT_FALSE(service.isRegistered(MOD_CONTROL, VK_F10));

    // Delete All asks first.
    whenModal(&form, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), HotkeyTable::DeleteAllQuestion);
        screenshot(box, QStringLiteral("hotkeyfrm-deleteall"));
        box->button(QMessageBox::Yes)->click();
    });
    // The click waits in the question box. After Yes the grid is empty.
    QTest::mouseClick(form.DeleteAllBtn, Qt::LeftButton);
    EXPECT_EQ(form.grid->rowCount(), 0);
    // The section is read back from the settings file, so the deletion reached the disk.
    EXPECT_TRUE(section().isEmpty());
}

TEST_F(HotkeyTableTest, OpenShowsTheRowsLabelAndClosesTheWindow)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a});
    Thotkeyfrm form(settings, log, shell, documents, errors, &service);
    // With no window to skip, the first modal window found is the form itself, once exec shows it.
    whenModal(nullptr, [&](QWidget* modal) {
        ASSERT_EQ(modal, &form);
        form.grid->selectRow(0);
        // Opening with a row selected opens that row's file, adds it to the recent files and
        // accepts the form, which ends exec.
        QTest::mouseClick(form.Openlabel, Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    // The shell saw only the recent-file call: no refresh of captions and no closing of labels.
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("recent ") + a}));
    ASSERT_EQ(documents.Windows().size(), 1u);
    // The one window opened is for the selected row's file.
    EXPECT_EQ(documents.Windows()[0]->FileName(), a);
}

} // namespace
