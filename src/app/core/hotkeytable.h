#pragma once
// The hot-key table: which hot key prints which label file (a label, a label
// job or an appointment job). It lives in section "Hotkeys" of the settings
// file that `sharehotkeys` chooses (the shared one by default), one entry per
// key in table order, key text = file path; the program always rewrites the
// whole section. The component HotKeys1 holds the same keys as shortcuts.
//
// This is the table window's logic without widgets: the window shows
// Entries() and forwards its buttons; the dialogs and the main window are
// reached through HotkeyTableUi and HotkeyShell, so tests script both.

#include "app/core/hotkeys.h"

#include <QList>
#include <QString>

class DocumentHost;
class EventLog;
class HotKeyService;
class Settings;

struct HotkeyEntry {
    QString key;  // as written: "Ctrl+F10", or as the file spells it
    QString file; // full path
    bool operator==(const HotkeyEntry&) const = default;
};

// The table's dialogs.
class HotkeyTableUi {
public:
    virtual ~HotkeyTableUi() = default;
    // "Edit Hot Key" with a key and a file, showing the values given; true on
    // OK, with the chosen ones in place.
    virtual bool ExecuteEditHotKey(TShortCut& key, QString& file) = 0;
    // "Edit Hot Key" with the key only.
    virtual bool ExecuteEditKey(TShortCut& key) = 0;
    // A warning with OK.
    virtual void ShowWarning(const QString& message) = 0;
    // A warning with Yes and No; true for Yes.
    virtual bool ConfirmWarning(const QString& message) = 0;
};

// What the table asks of the main window.
class HotkeyShell {
public:
    virtual ~HotkeyShell() = default;
    // Rebuilds every document window's caption (they show their hot key).
    virtual void RefreshLabelCaptions() = 0;
    // Closes every appointment-job window and every label window.
    virtual void CloseAllLabels() = 0;
    // Puts the file at the head of the recent-documents list.
    virtual void AddRecentFile(const QString& fileName) = 0;
};

class HotkeyTable {
public:
    static const QString Section;           // "Hotkeys"
    static const QString FailedShortcutText; // "Failed to create shortcut %s.  Shortcut may be in use"
    static const QString DeleteAllQuestion;  // "This will delete all hotkeys.  Are you sure?"

    // service: where the keys are registered (nullptr: the program's default).
    HotkeyTable(Settings& settings, ::EventLog& log, HotkeyShell& shell, DocumentHost& documents,
                HotkeyTableUi& ui, HotKeyService* service = nullptr);

    THotKeys& HotKeys1() { return hotKeys_; }
    const QList<HotkeyEntry>& Entries() const { return entries_; }
    // The file the table is kept in, as `sharehotkeys` chooses it now.
    QString FileName() const;

    // Start-up: reads the section, logs each key and registers them all.
    // Errors of the log reach the caller; the keys are registered anyway.
    void FormCreate();
    // Writes the whole section, then has the captions refreshed. Raises
    // EIniFileException when the file cannot be written.
    void SaveHotkeys();

    int FindHotkeyRowByFile(const QString& fileName) const;
    int ShortCutForFile(const QString& fileName) const;
    QString ShortCutCaptionForFile(const QString& fileName) const;
    void RenameHotkeyFile(const QString& oldName, const QString& newName);
    // The entry for a pressed key: its text compared without letter case,
    // then (for a text written in another form, "^F10") its value; -1.
    int FindHotkeyRowByShortCut(TShortCut shortCut) const;
    // A key text of the table, compared without regard to case.
    bool KeyInUse(const QString& keyText) const;

    // The window's buttons; `row` is the selected row (-1 for none).
    void NewHotkey();
    void EditHotkey(int row);
    void DeleteHotkey(int row);
    void DeleteAll();
    // Opens the row's file in its window; false when nothing was opened.
    bool OpenLabel(int row);
    // The main window's Hotkey command for the current label's file.
    void AssignHotkeyToLabel(const QString& fileName);

private:
    void warnFailed(TShortCut key);
    // Tells once per run that the system refused a combination.
    void logRefused(quint16 key, ShiftState shift, const QString& reason);

    Settings& settings_;
    ::EventLog& log_;
    HotkeyShell& shell_;
    DocumentHost& documents_;
    HotkeyTableUi& ui_;
    THotKeys hotKeys_;
    QList<HotkeyEntry> entries_;
    QList<TShortCut> refusedLogged_;
};
