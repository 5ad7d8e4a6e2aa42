#pragma once
// The label designer in the main window: labels open on a design surface,
// the "Object Properties" panel is the property inspector, the editing and
// add-element commands act on the active surface, and the five printer
// set-up commands keep their files and memorable names.

#include "app/documentviews.h"
#include "app/mainform.h"
#include "label/ui/labelcommands.h"
#include "label/ui/labelwindow.h"

#include <QObject>

#include <map>
#include <memory>

class AppServices;
class PropertyInspector;

// A label's design surface as the main window's view of it.
class DesignerLabelView : public LabelWindow, public DocumentView {
    Q_OBJECT
public:
    DesignerLabelView(TMDILabel& document, TMainForm& main, QWidget* parent = nullptr);
    ~DesignerLabelView() override;
    bool CanCopy() const override;
    bool CanPaste() const override;
    QList<Control*> SelectedControls() const override;
    bool RunCommand(const QString& actionName) override;

private:
    class ActionButton;
    TMainForm& main_;
    std::map<QString, std::unique_ptr<ActionButton>> buttons_;
};

class LabelDesigner : public QObject,
                      public InspectorHooks,
                      public LabelWindowProvider,
                      public PrinterAliasStore,
                      public DocumentViewFactory {
    Q_OBJECT
public:
    // Plugs itself into the main window, which owns it.
    static LabelDesigner* Install(TMainForm& main, AppServices& services);

    PropertyInspector& Inspector() const { return *inspector_; }
    LabelCommands& Commands() const { return *commands_; }

    // ---- InspectorHooks ----------------------------------------------------------
    void ShowInInspector(QObject* object) override;
    bool InspectorEditing() const override;
    // ---- LabelWindowProvider ------------------------------------------------------
    TMDILabel* ActiveDocument() override;
    LabelWindow* ActiveLabelWindow() override;
    QList<TMDILabel*> OpenDocuments() override;
    // ---- PrinterAliasStore ----------------------------------------------------------
    QString Alias(int number) const override;
    void StoreAlias(int number, const QString& alias) override;
    // ---- DocumentViewFactory ----------------------------------------------------------
    QWidget* CreateView(TMDILabel& document, QWidget* parent) override;

private:
    LabelDesigner(TMainForm& main, AppServices& services);

    TMainForm& main_;
    AppServices& services_;
    PropertyInspector* inspector_ = nullptr;
    LabelCommands* commands_ = nullptr;
};
