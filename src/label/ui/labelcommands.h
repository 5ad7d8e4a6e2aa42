#pragma once
// The main window's commands on the active document window: the six
// add-element buttons, the design surface's editing commands, printing and
// preview, the five printer set-ups with their memorable names, and
// re-sizing every open label to its printer. The main window puts the
// actions on its toolbar and menus and tells the commands which window is
// active.

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class IPrinterSetupDialog;
class LabelWindow;
class PrinterSetup;
class QAction;
class QActionGroup;
class QWidget;
class TMDILabel;

// Who the commands act on.
class LabelWindowProvider {
public:
    virtual ~LabelWindowProvider() = default;
    // The active document window of any kind, or none.
    virtual TMDILabel* ActiveDocument() = 0;
    // The active label window (kind 0) with its design surface, or none.
    virtual LabelWindow* ActiveLabelWindow() = 0;
    // Every open document window in the order of the MDI child list.
    virtual QList<TMDILabel*> OpenDocuments() = 0;
};

// The memorable names of printers 1 to 5.
class PrinterAliasStore {
public:
    virtual ~PrinterAliasStore() = default;
    virtual QString Alias(int number) const = 0;
    // Writes the alias to the settings file and the settings window's list.
    virtual void StoreAlias(int number, const QString& alias) = 0;
};

class LabelCommands : public QObject {
    Q_OBJECT

public:
    // The six element classes, in the order of their buttons.
    static const std::array<const char*, 6> ElementClasses;

    LabelCommands(LabelWindowProvider& windows, PrinterSetup& setup, QString progDir, PrinterAliasStore& aliases,
                  QWidget* dialogParent = nullptr, QObject* parent = nullptr);
    ~LabelCommands() override;

    // ---- actions -----------------------------------------------------------------
    // The add-element buttons ("Add Text line"...), held down while placing.
    QAction* AddElementAction(int index) const { return add_[size_t(index)]; }
    QAction* cut;
    QAction* copy;
    QAction* paste;
    QAction* deleteSelection;
    QAction* sendToBack;
    QAction* alignToGrid;
    QAction* selectAll;
    QAction* alignment;
    QAction* resize;
    QAction* print;
    QAction* printPreview;
    QAction* resizeLabels;
    // "Printer 1" .. "Printer 5", captioned with the aliases.
    QAction* PrinterAction(int number) const { return printers_[size_t(number - 1)]; }

    // ---- the commands ------------------------------------------------------------
    void BeginPlacing(int index);
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SendToBack();
    void AlignToGrid();
    void SelectAll();
    void Alignment();
    void Resize();
    void Print();
    void PrintPreview();
    void PrinterSetupCommand(int number);
    void ResizeLabels();

    // Re-reads the aliases into the printer menu captions.
    void RefreshPrinterCaptions();

    // ---- what the commands ask of the user (replaceable) ----------------------------
    // The printer set-up dialog (the Qt print dialog unless set).
    void SetPrinterSetupDialog(IPrinterSetupDialog* dialog) { setupDialog_ = dialog; }
    // The "Printer Name" input box: false when cancelled.
    using InputBoxFn = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
    void SetInputBox(InputBoxFn box) { inputBox_ = std::move(box); }
    // Errors of a command (an error box unless set).
    void SetErrorHandler(std::function<void(const QString&)> handler) { errorHandler_ = std::move(handler); }

private:
    template <class F>
    void onLabelWindow(F f);
    template <class F>
    void guarded(F f);
    void report(const QString& message);
    void placingEnded(int index);

    LabelWindowProvider& windows_;
    PrinterSetup& setup_;
    QString progDir_;
    PrinterAliasStore& aliases_;
    QWidget* dialogParent_;
    std::array<QAction*, 6> add_{};
    std::array<QAction*, 5> printers_{};
    QActionGroup* addGroup_ = nullptr;
    std::unique_ptr<IPrinterSetupDialog> ownSetupDialog_;
    IPrinterSetupDialog* setupDialog_ = nullptr;
    InputBoxFn inputBox_;
    std::function<void(const QString&)> errorHandler_;
    class ActionButton;
    std::array<std::unique_ptr<ActionButton>, 6> buttons_;
};
