#pragma once
// The property panel: the inspected object's properties as the main
// window's filter lets them through, edited in place by kind. Every value
// set marks the active document modified; the Text Editor serves "Text".

#include <QPointer>
#include <QWidget>

#include <functional>

class PropertyDelegate;
class PropertyFilterProxy;
class PropertyModel;
class QTreeView;

class PropertyInspector : public QWidget {
    Q_OBJECT

public:
    explicit PropertyInspector(QWidget* parent = nullptr);
    ~PropertyInspector() override;

    // Shows an element, a document window, or nothing.
    void Inspect(QObject* object);
    QObject* Inspected() const;

    // Set while the Text Editor of the panel is open, cleared when the
    // panel next sets a value (or the editor closed without one): while set,
    // activating a window does not re-point the panel.
    bool InspectorEditing() const { return editing_; }

    // ---- what the panel needs of the main window ------------------------------
    // The active document window's kind (see PropertyFilterProxy).
    void SetActiveKind(std::function<int()> kind);
    // Printer aliases 1 to 5 for the label printer property.
    void SetPrinterAliases(std::function<QStringList()> aliases);
    // A value changed: the active window is marked modified and the
    // commands refreshed.
    void SetOnValueChanged(std::function<void()> changed) { onChanged_ = std::move(changed); }
    // After any value is set: the active designer redraws its handles.
    void SetOnValueSet(std::function<void()> set) { onSet_ = std::move(set); }
    // An item was selected.
    void SetOnItemSelected(std::function<void()> selected) { onSelected_ = std::move(selected); }
    // Errors of setting a value (an error box unless set).
    void SetErrorHandler(std::function<void(const QString&)> handler) { errorHandler_ = std::move(handler); }
    // The modal Text Editor, replaceable for scripted use: gets the lines,
    // true on OK with the lines edited.
    void SetTextEditor(std::function<bool(QStringList& lines)> editor) { textEditor_ = std::move(editor); }

    // The external editor of a text property (the "..." of "Text"): true
    // when the value now differs.
    bool EditText(const QString& fullName);

    PropertyModel& model() const { return *model_; }
    PropertyFilterProxy& proxy() const { return *proxy_; }
    PropertyDelegate& delegate() const { return *delegate_; }
    QTreeView& view() const { return *view_; }

    // The full names listed now, in order (sub-properties after their owner).
    QStringList ListedNames() const;

private:
    void valueSet();
    void report(const QString& message);
    bool runTextEditor(QStringList& lines);

    PropertyModel* model_;
    PropertyFilterProxy* proxy_;
    PropertyDelegate* delegate_;
    QTreeView* view_;
    bool editing_ = false;
    std::function<void()> onChanged_;
    std::function<void()> onSet_;
    std::function<void()> onSelected_;
    std::function<void(const QString&)> errorHandler_;
    std::function<bool(QStringList&)> textEditor_;
};
