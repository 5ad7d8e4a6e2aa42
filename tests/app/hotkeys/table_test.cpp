// The hot-key table: reading its section at start-up, the editing commands
// with their dialogs scripted, the key of the current label, Save As, and
// the settings file it lives in.
#include "hotkeys_fixture.h"

#include "platform/exception.h"

#include <QDir>
#include <QFileInfo>

using namespace hotkeytest;

namespace {

// The section mixes key spellings, repeats Ctrl+F10 as "^F10", and holds two key texts that name
// no key.
TEST_F(HotkeyTableTest, StartUpListsAndRegistersTheSectionAsWritten)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"));
    writeSection({QStringLiteral("ctrl+f10=") + a, QStringLiteral("Ctrl+F11=") + b,
                  QStringLiteral("^F10=") + b, // the same key again
                  QStringLiteral("^F12=") + b,     // the other form of Ctrl
                  QStringLiteral("Ctrl+Nothing=") + a, QStringLiteral("Alt+Nowhere=") + b});
    auto table = makeTable();
    table->FormCreate();

    // Entries keep each key text as written. Both "^F10" and "Alt+Nowhere" drop out as repeats,
    // leaving four rows.
    EXPECT_EQ(table->Entries(), (QList<HotkeyEntry>{{QStringLiteral("ctrl+f10"), a},
                                                    {QStringLiteral("Ctrl+F11"), b},
                                                    {QStringLiteral("^F12"), b},
                                                    {QStringLiteral("Ctrl+Nothing"), a}}));
    // Only the first duplicate counts, and a key text naming no key is
    // listed once (as no key) and never fires.
    EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("Registered hotkey ctrl+f10 ") + a,
                                          QStringLiteral("Registered hotkey Ctrl+F11 ") + b,
                                          QStringLiteral("FAILED hotkey registration ^F10 ") + b,
                                          QStringLiteral("Registered hotkey ^F12 ") + b,
                                          QStringLiteral("Registered hotkey Ctrl+Nothing ") + a,
                                          QStringLiteral("FAILED hotkey registration Alt+Nowhere ") + b}));
    EXPECT_TRUE(table->HotKeys1().Active());
    // Three keys go to the service; "Ctrl+Nothing" is listed but not registered, since it names no
    // key.
    EXPECT_EQ(service.registered().size(), 3);
    for (TShortCut key : {CtrlF10, CtrlF11, CtrlF12})
        EXPECT_TRUE(service.isRegistered(MOD_CONTROL, key & scKeyMask)) << ShortCutToText(key).toStdString();

    // The label windows' questions compare files exactly.
    EXPECT_EQ(table->ShortCutForFile(a), CtrlF10);
    // The caption is the entry's text in brackets, in its written case, not the canonical
    // "Ctrl+F10".
    EXPECT_EQ(table->ShortCutCaptionForFile(a), QStringLiteral("[ctrl+f10]"));
    EXPECT_EQ(table->ShortCutForFile(a.toUpper()), 0);
    EXPECT_TRUE(table->ShortCutCaptionForFile(dir.filePath(QStringLiteral("c.lbl"))).isEmpty());
    // b appears in rows 1 and 2; the first row found is returned.
    EXPECT_EQ(table->FindHotkeyRowByFile(b), 1);
    EXPECT_TRUE(table->KeyInUse(QStringLiteral("Ctrl+F10")));
    EXPECT_FALSE(table->KeyInUse(QStringLiteral("Ctrl+F9")));
}

TEST_F(HotkeyTableTest, AKeyTheSystemRefusesIsListedAndLoggedOnce)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + a});
    // The service refuses Ctrl+F11, as if another program held it.
    service.holdElsewhere(MOD_CONTROL, VK_F11);
    auto table = makeTable();
    table->FormCreate();
    // Registering again (every hot key and every dialog does) adds no line.
    table->HotKeys1().SetActive(false);
    table->HotKeys1().SetActive(true);

    EXPECT_EQ(table->Entries().size(), 2);
    EXPECT_EQ(logMessages().filter(QStringLiteral("could not be registered")),
              QStringList{QStringLiteral("Hotkey Ctrl+F11 could not be registered with the system: "
                                         "held by another program")});
    // The refused key is still listed and logged as registered in the table.
    EXPECT_TRUE(logMessages().contains(QStringLiteral("Registered hotkey Ctrl+F11 ") + a));
}

TEST_F(HotkeyTableTest, NewAddsAKeyUnlessItIsInUseAndAlwaysRewritesTheSection)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a});
    auto table = makeTable();
    table->FormCreate();

    // A number-pad digit is stored as its digit.
    ui.editAnswers = {KeyAndFile{TShortCut(scCtrl | VK_NUMPAD1), b}, KeyAndFile{CtrlF10, b}, std::nullopt};
    table->NewHotkey();
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_NUMPAD1));
    // The number-pad key is written as "Ctrl+1" while VK_NUMPAD1 is what was registered.
    EXPECT_EQ(section(), (QStringList{QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+1=") + b}));

    // In use: a warning, and the table and section stay as they were.
    shell.calls.clear();
    table->NewHotkey();
    EXPECT_EQ(ui.shown.last(), QStringLiteral("warning: Failed to create shortcut Ctrl+F10.  Shortcut may be in use"));
    EXPECT_EQ(table->Entries().size(), 2);
    EXPECT_EQ(section(), (QStringList{QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+1=") + b}));
    // Even a refused new key rewrites the section and refreshes the captions once.
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("refresh")}) << "rewritten, captions refreshed";
    EXPECT_TRUE(table->HotKeys1().Active());
    EXPECT_EQ(service.registered().size(), 2);

    // Cancel changes nothing but still brings the keys back.
    table->NewHotkey();
    EXPECT_EQ(table->Entries().size(), 2);
    EXPECT_EQ(service.registered().size(), 2);

    // One entry per dialog, each the number of keys registered while that dialog was up.
    EXPECT_EQ(ui.registeredDuringDialogs, (QList<int>{0, 0, 0})) << "no key is live while a dialog is up";

    // At the next start the digit comes back as the main row's.
    auto next = makeTable();
    next->FormCreate();
    // Read back from "Ctrl+1", the key becomes scCtrl | '1', no longer the number-pad code.
    EXPECT_EQ(next->ShortCutForFile(b), scCtrl | '1');
}

TEST_F(HotkeyTableTest, EditChangesTheFileOrTheKeyInPlace)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"));
    writeSection({QStringLiteral("ctrl+f10=") + a, QStringLiteral("Ctrl+F11=") + b});
    auto table = makeTable();
    table->FormCreate();

    // The three answers are used in order by the three EditHotkey(0) calls below.
    ui.editAnswers = {
        KeyAndFile{CtrlF10, b},   // the file only: the key text stays as written
        KeyAndFile{CtrlF12, b},   // a new key
        KeyAndFile{CtrlF11, a},   // the key of the other entry
    };
    table->EditHotkey(0);
    // The dialog gets the key as canonical text and the entry's current file, not its written
    // "ctrl+f10".
    EXPECT_EQ(ui.shown[0], QStringLiteral("edit Ctrl+F10 ") + a);
    EXPECT_EQ(table->Entries()[0], (HotkeyEntry{QStringLiteral("ctrl+f10"), b}));
    // Changing only the file leaves both the written key text and its registration alone.
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F10)) << "its key stays registered";

    table->EditHotkey(0);
    EXPECT_EQ(table->Entries()[0], (HotkeyEntry{QStringLiteral("Ctrl+F12"), b}));
    EXPECT_FALSE(service.isRegistered(MOD_CONTROL, VK_F10));
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F12));

    // Ctrl+F11 belongs to row 1, so the edit is refused and row 0 keeps Ctrl+F12 with file b.
    table->EditHotkey(0);
    EXPECT_EQ(ui.shown.last(), QStringLiteral("warning: Failed to create shortcut Ctrl+F11.  Shortcut may be in use"));
    EXPECT_EQ(table->Entries()[0], (HotkeyEntry{QStringLiteral("Ctrl+F12"), b}));
    EXPECT_EQ(section(), (QStringList{QStringLiteral("Ctrl+F12=") + b, QStringLiteral("Ctrl+F11=") + b}));

    // Nothing selected: no dialog, and the keys come back.
    ui.shown.clear();
    // A row of -1 opens no dialog, yet the keys are registered again.
    table->EditHotkey(-1);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(service.registered().size(), 2);
}

TEST_F(HotkeyTableTest, DeleteAndDeleteAll)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + a, QStringLiteral("Ctrl+F12=") + a});
    auto table = makeTable();
    table->FormCreate();

    // Deleting the middle row unregisters its key and rewrites the section without it.
    table->DeleteHotkey(1);
    EXPECT_FALSE(service.isRegistered(MOD_CONTROL, VK_F11));
    EXPECT_EQ(section(), (QStringList{QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F12=") + a}));
    // Row 5 is past the end of the two rows, so the call changes nothing.
    table->DeleteHotkey(5); // nothing there: nothing happens
    EXPECT_EQ(table->Entries().size(), 2);

    // With the confirmation answered No, DeleteAll keeps both rows.
    ui.yes = false;
    table->DeleteAll();
    EXPECT_EQ(ui.shown.last(), QStringLiteral("confirm: This will delete all hotkeys.  Are you sure?"));
    EXPECT_EQ(table->Entries().size(), 2);

    ui.yes = true;
    table->DeleteAll();
    EXPECT_TRUE(table->Entries().isEmpty());
    EXPECT_TRUE(service.registered().isEmpty());
    EXPECT_TRUE(section().isEmpty());
    // After DeleteAll the component stays on, so a new key registers at once.
    EXPECT_TRUE(table->HotKeys1().Active()) << "on, with no keys";
    ui.editAnswers = {KeyAndFile{CtrlF10, a}};
    table->NewHotkey();
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F10));
}

TEST_F(HotkeyTableTest, TheCurrentLabelsKeyIsSetChangedAndCleared)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"));
    const QString c = labelFile(QStringLiteral("c.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + b});
    auto table = makeTable();
    table->FormCreate();

    // Each step sets the key of one label through the key-only dialog. shown is what the dialog
    // was offered, "key " followed by the label's current key text, and section is the expected
    // file afterwards.
    struct Step {
        const char* what;
        QString file;
        std::optional<TShortCut> answer;
        QString shown;
        QStringList section;
    };
    // A TShortCut of 0 clears the label's key; std::nullopt is a cancel. Shift+F10 replaces a's
    // entry in its own row, at the top.
    const Step steps[] = {
        {"a label without a key gets one", c, CtrlF12, QStringLiteral("key "),
         {QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + b, QStringLiteral("Ctrl+F12=") + c}},
        {"a key in use is refused", c, CtrlF10, QStringLiteral("key Ctrl+F12"),
         {QStringLiteral("Ctrl+F10=") + a, QStringLiteral("Ctrl+F11=") + b, QStringLiteral("Ctrl+F12=") + c}},
        {"a changed key replaces the entry in place", a, TShortCut(scShift | VK_F10), QStringLiteral("key Ctrl+F10"),
         {QStringLiteral("Shift+F10=") + a, QStringLiteral("Ctrl+F11=") + b, QStringLiteral("Ctrl+F12=") + c}},
        {"clearing deletes the entry", a, TShortCut(0), QStringLiteral("key Shift+F10"),
         {QStringLiteral("Ctrl+F11=") + b, QStringLiteral("Ctrl+F12=") + c}},
        {"and again for a second label", b, TShortCut(0), QStringLiteral("key Ctrl+F11"),
         {QStringLiteral("Ctrl+F12=") + c}},
        {"cancel changes nothing", c, std::nullopt, QStringLiteral("key Ctrl+F12"), {QStringLiteral("Ctrl+F12=") + c}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Only one answer is queued, so each AssignHotkeyToLabel uses exactly one dialog.
        ui.keyAnswers = {s.answer};
        table->AssignHotkeyToLabel(s.file);
        EXPECT_EQ(ui.shown.filter(QStringLiteral("key ")).last(), s.shown);
        EXPECT_EQ(section(), s.section);
        // The registrations follow the table.
        EXPECT_EQ(service.registered().size(), s.section.size());
        for (const QString& line : s.section) {
            EXPECT_TRUE(registered(TextToShortCut(line.section(QLatin1Char('='), 0, 0))))
                << line.toStdString();
        }
    }
    EXPECT_TRUE(ui.shown.contains(QStringLiteral("warning: Failed to create shortcut Ctrl+F10.  Shortcut may be in use")));
    // One zero per step: no key was live during any of the six dialogs.
    EXPECT_EQ(ui.registeredDuringDialogs, QList<int>(std::size(steps), 0)) << "no key is live while a dialog is up";
}

TEST_F(HotkeyTableTest, SaveAsMovesTheKeyAndTheSectionFollowsAtTheNextEdit)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString moved = dir.filePath(QStringLiteral("moved.lbl"));
    writeSection({QStringLiteral("Ctrl+F10=") + a});
    auto table = makeTable();
    table->FormCreate();

    // The rename changes only the in-memory entry. A rename from a file with no entry is ignored.
    table->RenameHotkeyFile(a, moved);
    table->RenameHotkeyFile(dir.filePath(QStringLiteral("other.lbl")), a); // no entry: nothing
    EXPECT_EQ(table->ShortCutForFile(moved), CtrlF10);
    EXPECT_EQ(table->ShortCutForFile(a), 0);
    EXPECT_EQ(section(), QStringList{QStringLiteral("Ctrl+F10=") + a}) << "not written yet";

    // A cancelled NewHotkey still rewrites the section, and this is what writes the moved file to
    // disk.
    ui.editAnswers = {std::nullopt}; // an edit that changes nothing
    table->NewHotkey();
    EXPECT_EQ(section(), QStringList{QStringLiteral("Ctrl+F10=") + moved});
}

TEST_F(HotkeyTableTest, TheSettingChoosesTheFileAndAFileThatCannotBeWrittenIsReported)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    TempProgDir shared;
    settings.SharedDir = shared.progDir();
    // The shared folder and the program's own folder hold different keys, so the table shows which
    // file was read.
    shared.writeFile(QStringLiteral("Stavora.ini"), "[Hotkeys]\r\nCtrl+F10=" + a.toUtf8() + "\r\n");
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Hotkeys]\r\nCtrl+F11=" + a.toUtf8() + "\r\n");

    auto table = makeTable();
    table->FormCreate();
    EXPECT_EQ(table->Entries(), (QList<HotkeyEntry>{{QStringLiteral("Ctrl+F10"), a}})) << "shared by default";

    // Switched to the local file: the next save writes the table there.
    settings.sharehotkeys = false;
    // With sharehotkeys off, saving writes the table read from the shared file into the local one,
    // replacing its Ctrl+F11 line.
    table->SaveHotkeys();
    EXPECT_EQ(section(), QStringList{QStringLiteral("Ctrl+F10=") + a});

    // A folder that is not there: the error reaches the caller, the table
    // and the registrations stay as edited.
    settings.sharehotkeys = true;
    // The shared folder no longer exists, so the next write of the settings file fails.
    settings.SharedDir = dir.filePath(QStringLiteral("gone/")) ;
    ui.editAnswers = {KeyAndFile{CtrlF11, a}};
    // The exception comes after the change: the new row stays in the table and Ctrl+F11 stays
    // registered.
    EXPECT_THROW(table->NewHotkey(), EIniFileException);
    EXPECT_EQ(table->Entries().size(), 2);
    EXPECT_TRUE(table->HotKeys1().Active());
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F11));
    // Edit keeps its dialog's errors to itself, but not the file's.
    ui.editAnswers = {KeyAndFile{CtrlF12, a}};
    // Edit also keeps its change in memory and registered, and lets the file's exception through.
    EXPECT_THROW(table->EditHotkey(1), EIniFileException);
    EXPECT_EQ(table->Entries()[1].key, QStringLiteral("Ctrl+F12"));
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F12));
}

TEST_F(HotkeyTableTest, ASettingsFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder where the file should be reads as nothing and cannot be
    // replaced: the table starts empty and an edit says it could not write.
    ASSERT_TRUE(QDir().mkdir(iniPath()));
    const QString a = labelFile(QStringLiteral("a.lbl"));
    auto table = makeTable();
    table->FormCreate();
    EXPECT_TRUE(table->Entries().isEmpty());
    EXPECT_TRUE(table->HotKeys1().Active());
    ui.editAnswers = {KeyAndFile{CtrlF10, a}};
    EXPECT_THROW(table->NewHotkey(), EIniFileException);
    // The failed write leaves the folder in place rather than replacing it with a file.
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F10)) << "the key works for this run";
}

} // namespace
