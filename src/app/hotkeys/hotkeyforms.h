#pragma once
// The hot-key windows: "HotKey Shortcuts" (the table, with HotKeys1 and the
// road of a hot key) and the two "Edit Hot Key" dialogs, one for a key and a
// file, one for a key only. They are thin views over HotkeyTable.

#include "app/hotkeys/hotkeyroad.h"
#include "app/core/hotkeytable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class THotKeyEdit;

// Whether a key text is in the table already (the "In Use" marker).
using HotkeyInUse = std::function<bool(const QString& keyText)>;

// "Edit Hot Key" with a key and a file.
class Tedithotkeyfrm : public QDialog {
    Q_OBJECT
public:
    static const QString Hint;       // "Press hotkey combination (eg CTRL F10) "
    static const QString OpenFilter; // the browse button's filter

    explicit Tedithotkeyfrm(HotkeyInUse inUse, QWidget* parent = nullptr);

    THotKeyEdit* HotKey1 = nullptr;
    QLineEdit* filename = nullptr;
    QToolButton* browse = nullptr;
    QLabel* InUse = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The browse button's open dialog; tests replace it. Returns the chosen
    // file, empty when cancelled.
    std::function<QString(const QString& start)> executeOpenDialog;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void HotKey1Change();
    void filenameChange();
    void browseClick();

    HotkeyInUse inUse_;
};

// "Edit Hot Key" with the key only.
class Tedithotkeyfrm1 : public QDialog {
    Q_OBJECT
public:
    explicit Tedithotkeyfrm1(HotkeyInUse inUse, QWidget* parent = nullptr);

    THotKeyEdit* HotKey1 = nullptr;
    QLabel* InUse = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void HotKey1Change();

    HotkeyInUse inUse_;
};

// "HotKey Shortcuts": made once at start-up, it reads the table, registers
// every key and lives until the program ends.
class Thotkeyfrm : public QDialog, private HotkeyTableUi {
    Q_OBJECT
public:
    // service: where the keys are registered (nullptr: the program's default).
    Thotkeyfrm(Settings& settings, ::EventLog& log, HotkeyShell& shell, DocumentHost& documents,
               ErrorReporter& errors, HotKeyService* service = nullptr, QWidget* parent = nullptr);
    ~Thotkeyfrm() override;

    HotkeyTable& Table() { return *table_; }
    HotkeyRoad& Road() { return *road_; }
    THotKeys& HotKeys1() { return table_->HotKeys1(); }

    // The label windows' questions and the main window's commands.
    int ShortCutForFile(const QString& fileName) const { return table_->ShortCutForFile(fileName); }
    QString ShortCutCaptionForFile(const QString& fileName) const { return table_->ShortCutCaptionForFile(fileName); }
    void RenameHotkeyFile(const QString& oldName, const QString& newName) { table_->RenameHotkeyFile(oldName, newName); }
    void AssignHotkeyToLabel(const QString& fileName);

    QTableWidget* grid = nullptr;
    QPushButton* newhkey = nullptr;
    QPushButton* edithkey = nullptr;
    QPushButton* delhkey = nullptr;
    QPushButton* DeleteAllBtn = nullptr;
    QPushButton* Openlabel = nullptr;
    QPushButton* OKBtn = nullptr;

    // Redraws the table from the entries, keeping the selected row.
    void Redraw();
    int SelectedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // HotkeyTableUi
    bool ExecuteEditHotKey(TShortCut& key, QString& file) override;
    bool ExecuteEditKey(TShortCut& key) override;
    void ShowWarning(const QString& message) override;
    bool ConfirmWarning(const QString& message) override;

    // Why the system refuses a combination now; empty when it takes it.
    QString RefusalOf(TShortCut value);
    // Runs a button's operation; errors go to the error report.
    void guarded(const std::function<void()>& operation);
    bool FormKeyDown(QKeyEvent* e);

    ErrorReporter& errors_;
    std::unique_ptr<HotkeyTable> table_;
    std::unique_ptr<HotkeyRoad> road_;
};
