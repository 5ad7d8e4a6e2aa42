#pragma once
// The widgets that show a document inside its MDI child window. The main
// window asks a factory for one whenever it opens a document, so the design
// surface and the job window's editor can take the place of the read-only
// views here without the main window changing.

#include <QList>
#include <QWidget>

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

// A label job's or appointment job's description and list.
class ReadOnlyJobView : public QWidget, public DocumentView {
    Q_OBJECT
public:
    ReadOnlyJobView(TMDILabel& document, QWidget* parent = nullptr);
    QStringList ShownLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    TMDILabel& document_;
    class QLabel* title_;
    class QLabel* text_;
    class QListWidget* list_;
};

class ReadOnlyViewFactory : public DocumentViewFactory {
public:
    QWidget* CreateView(TMDILabel& document, QWidget* parent) override;
};
