#pragma once
// What a label window needs of the rest of the program, and of the user. The
// shell implements these over its main window, hot-key table, recent
// documents list, event log and printer set-up component; the widget layer
// implements the dialogs and the design surface. Tests script all of them.

#include <QString>
#include <QStringList>

class ComponentClassRegistry;
class Control;
class PrinterSetup;
class QObject;

class LabelWindowHost {
public:
    virtual ~LabelWindowHost() = default;

    // The program folder with its trailing separator.
    virtual QString ProgDir() const = 0;
    // The classes label files may name.
    virtual const ComponentClassRegistry& Classes() const = 0;
    // The main window's printer set-up component; null when the program has
    // no printer object at all.
    virtual PrinterSetup* PrinterSetupComponent() = 0;
    // Appends a line to the event log (may raise when the log cannot be written).
    virtual void EventLog(const QString& line) = 0;

    // The main window: refresh captions and command states; the property
    // panel; whether a value edit of the panel is under way.
    virtual void UpdateUi() = 0;
    virtual void ShowInInspector(QObject* object) = 0;
    virtual bool InspectorEditing() const = 0;

    // The hot-key table: the key bound to a file (0 / empty when none) and
    // moving a binding to a file's new name.
    virtual int ShortCutForFile(const QString& fileName) = 0;
    virtual QString ShortCutCaptionForFile(const QString& fileName) = 0;
    virtual void RenameHotkeyFile(const QString& oldName, const QString& newName) = 0;

    // The recent-documents list.
    virtual void AddRecentFile(const QString& fileName) = 0;
};

class LabelWindowDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~LabelWindowDialogs() = default;

    // The save dialog with its default extension and filter ("Stavora Files
    // (*.lbl)|*.lbl"), starting at `fileName`; false when cancelled.
    virtual bool ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter) = 0;
    // A confirmation with Yes, No and Cancel; closing it counts as Cancel.
    virtual Answer AskYesNoCancel(const QString& message) = 0;
    // The Text Editor, modal, on `lines`; true on OK (lines hold the result).
    virtual bool ExecuteTextEditor(QStringList& lines) = 0;
};

// The design surface as the window drives it.
class FormDesigner {
public:
    virtual ~FormDesigner() = default;
    virtual void SetActive(bool active) = 0;
    virtual bool DisplayGrid() const = 0;
    virtual void SetDisplayGrid(bool on) = 0;
    virtual bool SnapToGrid() const = 0;
    virtual void SetSnapToGrid(bool on) = 0;
    virtual void ClearSelection() = 0;
    // Arms placing an element of the class at the next click; an empty name
    // cancels placing.
    virtual void BeginPlacing(const QString& className) = 0;
};

// The main window's add-element button that stays down while placing.
class PlacingToolButton {
public:
    virtual ~PlacingToolButton() = default;
    virtual void SetDown(bool down) = 0;
};
