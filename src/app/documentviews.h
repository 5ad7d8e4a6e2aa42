#pragma once
// The widgets that show a document inside its MDI child window. The main
// window asks a factory for one whenever it opens a document, so the design
// surface can take the place of the read-only label view here without the
// main window changing. Job windows get their editing window.

#include "label/ui/jobwindow.h"

#include <QList>
#include <QWidget>

#include <exception>
#include <functional>

class Control;
class TMDILabel;

// What the main window asks of a view to enable its commands. A view that
// edits implements it; the read-only views answer "nothing selected".
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual bool CanCopy() const { return false; }
    virtual bool CanPaste() const { return false; }
    virtual QList<Control*> SelectedControls() const { return {}; }
    // An editing command of the main window ("EditCut1", "EditDelete1",
    // "AddText"...), for the view to carry out; false when it does not.
    virtual bool RunCommand(const QString& actionName)
    {
        Q_UNUSED(actionName);
        return false;
    }
};

class DocumentViewFactory {
public:
    virtual ~DocumentViewFactory() = default;
    // The view of a freshly made document window (its file not read yet).
    virtual QWidget* CreateView(TMDILabel& document, QWidget* parent) = 0;
};

// A label drawn by the engine, as it prints with its tokens unfilled.
class ReadOnlyLabelView : public QWidget, public DocumentView {
    Q_OBJECT
public:
    ReadOnlyLabelView(TMDILabel& document, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The label drawn now (white background, label size).
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void documentChanged();
    TMDILabel& document_;
};

// Labels read-only; the job windows with their toolbar and list editing,
// whose commands report errors through `errors`.
class ReadOnlyViewFactory : public DocumentViewFactory {
public:
    ReadOnlyViewFactory(JobWindowActions jobActions = {}, std::function<void(const std::exception&)> errors = {})
        : jobActions_(jobActions), errors_(std::move(errors))
    {
    }
    QWidget* CreateView(TMDILabel& document, QWidget* parent) override;

private:
    JobWindowActions jobActions_;
    std::function<void(const std::exception&)> errors_;
};
