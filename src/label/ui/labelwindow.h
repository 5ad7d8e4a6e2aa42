#pragma once
// The label window: an MDI child whose client area is the label's design
// surface. It owns the label document and answers the document's questions
// to the user (save dialog, close question, Text Editor) with real dialogs;
// each of those can be replaced by the main window with its own.

#include "label/document/labelhost.h"

#include <QWidget>

#include <functional>
#include <memory>

class DesignSurface;
class TMDILabel;

class LabelWindow : public QWidget, public LabelWindowDialogs {
    Q_OBJECT

public:
    // A new window of kind 0 with a document over `host`.
    explicit LabelWindow(LabelWindowHost& host, QWidget* parent = nullptr);
    // The surface of a document someone else owns (the main window's MDI
    // child, which asks the close question itself and answers the
    // document's questions).
    explicit LabelWindow(TMDILabel& document, QWidget* parent = nullptr);
    ~LabelWindow() override;

    TMDILabel& document() const { return *document_; }
    DesignSurface& surface() const { return *surface_; }

    // ---- the document's questions -------------------------------------------
    bool ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    Answer AskYesNoCancel(const QString& message) override;
    bool ExecuteTextEditor(QStringList& lines) override;

    using SaveDialogFn = std::function<bool(QString& fileName, const QString& defaultExt, const QString& filter)>;
    // The main window's save dialog in place of the window's own.
    void SetSaveDialog(SaveDialogFn dialog) { saveDialog_ = std::move(dialog); }
    // The folder the window's own save dialog starts in.
    void SetSaveFolder(const QString& folder) { saveFolder_ = folder; }
    // Who is marked modified when the Text Editor's OK changed the text: the
    // active label window, which is this one unless the main window says
    // otherwise.
    void SetActiveLabelProvider(std::function<TMDILabel*()> provider) { activeLabel_ = std::move(provider); }
    // Errors of saving on close and of the surface's gestures (an error box
    // unless set).
    void SetErrorHandler(std::function<void(const QString&)> handler);

    // ---- editing dialogs ---------------------------------------------------------
    // The Alignment and Size dialogs for the selection; false when cancelled.
    bool ShowAlignmentDialog();
    bool ShowSizeDialog();

    // A Qt filter ("Stavora Files (*.lbl)") from a VCL one ("Stavora Files (*.lbl)|*.lbl").
    static QString QtFilter(const QString& vclFilter);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void captionChanged();
    void report(const QString& message);

    std::unique_ptr<TMDILabel> owned_;
    TMDILabel* document_ = nullptr;
    DesignSurface* surface_ = nullptr;
    class QLabel* footprintLine_ = nullptr;
    SaveDialogFn saveDialog_;
    QString saveFolder_;
    std::function<TMDILabel*()> activeLabel_;
    std::function<void(const QString&)> errorHandler_;
};
