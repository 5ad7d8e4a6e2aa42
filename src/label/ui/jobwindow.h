#pragma once
// The label-job and appointment-job windows: a toolbar with the list's
// commands and the main window's Save, Save As and Hotkey actions, a rich
// text description, and the list, over a job document (TMDIJob or TApptJob)
// that does the work. The main window puts the widget in its MDI area; the
// document's caption is the window's title; shown on its own, the
// document's close question decides whether the window closes and
// activating the window activates the document (inside the main window its
// document window does both).

#include "label/jobs/documenthost.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

class QAction;
class QFrame;
class QListWidget;
class QToolBar;
class TMDIJob;
class TRTFLabel;

// The main window's actions that the job toolbar shows after its own (any
// may be null).
struct JobWindowActions {
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* hotkey = nullptr;
};

class JobWindow : public QWidget {
    Q_OBJECT
public:
    JobWindow(TMDIJob& job, const JobWindowActions& actions, QWidget* parent = nullptr);
    ~JobWindow() override;

    TMDIJob& Job() const { return job_; }

    QToolBar* ToolBar1() const { return toolBar_; }
    QFrame* Panel1() const { return panel_; }
    TRTFLabel* RTFLabel1() const { return description_; }
    QListWidget* ListBox1() const { return list_; }
    // The toolbar's own buttons, left to right, named by their hints.
    QAction* Action(const QString& hint) const;

    // What a command's error does (the program's error report); by default
    // an error box.
    void SetErrorHandler(std::function<void(const std::exception&)> handler) { errorHandler_ = std::move(handler); }

    // The RTF of a description: an Arial title, centred, bold and red, then
    // the paragraphs in blue.
    static QString DescriptionRtf(const QString& title, const QStringList& paragraphs);

    // The hints of the toolbar's own buttons, left to right.
    static QStringList ButtonHints();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addCommand(const QString& hint, int icon, void (TMDIJob::*command)());
    void run(const std::function<void()>& command);
    void showList();
    void showCaption();

    TMDIJob& job_;
    QToolBar* toolBar_;
    QFrame* panel_;
    TRTFLabel* description_;
    QListWidget* list_;
    std::function<void(const std::exception&)> errorHandler_;
};

// The open dialog and error box of the job windows' list editing.
class WidgetJobDialogs : public JobDialogs {
public:
    explicit WidgetJobDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    void ShowError(const QString& message) override;

    // A filter in the "Description|pattern|..." form as the file dialog
    // takes it ("Description;;...").
    static QString QtFilter(const QString& filter);

private:
    QPointer<QWidget> parent_;
};
