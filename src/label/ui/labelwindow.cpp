/*
 * Hosts a label's design surface in a fixed-size widget with a warning line below it. It answers
 * the document's save, yes/no/cancel and text-editor questions with Qt dialogs unless the main
 * window has set replacements. The first constructor creates and owns the document; the second
 * shows a document owned elsewhere, which changes how closing is handled. Both constructors set
 * document_ before calling build(), which depends on it.
 */
#include "label/ui/labelwindow.h"

#include "label/document/mdilabel.h"
#include "label/ui/alignmentdialog.h"
#include "label/ui/designer/designsurface.h"
#include "label/ui/sizedialog.h"
#include "label/ui/stringeditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QVBoxLayout>

LabelWindow::LabelWindow(LabelWindowHost& host, QWidget* parent) : QWidget(parent)
{
    owned_ = std::make_unique<TMDILabel>(host, *this);
    document_ = owned_.get();
    build();
}

// owned_ stays empty here, and closeEvent uses that to tell a borrowed document from an owned one.
LabelWindow::LabelWindow(TMDILabel& document, QWidget* parent) : QWidget(parent), document_(&document)
{
    build();
}

void LabelWindow::build()
{
    surface_ = new DesignSurface(*document_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize makes the window follow the size of the surface and the warning line rather
    // than being resized freely.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(surface_);
    // A line under the label, shown while a barcode's printed footprint
    // leaves its box or the label or overlaps another element.
    footprintLine_ = new QLabel(this);
    footprintLine_->setObjectName(QStringLiteral("FootprintLine"));
    footprintLine_->setStyleSheet(QStringLiteral("color: #c00000;"));
    footprintLine_->setWordWrap(true);
    footprintLine_->hide();
    layout->addWidget(footprintLine_);
    // Notes are shown one per line; an empty list hides the line again.
    connect(surface_, &DesignSurface::FootprintNotesChanged, this, [this](const QStringList& notes) {
        footprintLine_->setText(notes.join(QLatin1Char('\n')));
        footprintLine_->setVisible(!notes.isEmpty());
    });
    setFocusProxy(surface_);
    // The title follows the document's caption; the direct call sets it once before any change
    // arrives.
    connect(document_, &TForm::Changed, this, &LabelWindow::captionChanged);
    captionChanged();
}

// The surface is a child widget, and ~QWidget would delete it only after owned_ had already been
// destroyed, so it is deleted explicitly before owned_ is reset.
LabelWindow::~LabelWindow()
{
    // The surface goes before the document it shows.
    delete surface_;
    surface_ = nullptr;
    owned_.reset();
}

void LabelWindow::captionChanged()
{
    if (windowTitle() != document_->Caption())
        setWindowTitle(document_->Caption());
}

void LabelWindow::SetErrorHandler(std::function<void(const QString&)> handler)
{
    errorHandler_ = handler;
    surface_->SetErrorHandler(std::move(handler));
}

void LabelWindow::report(const QString& message)
{
    if (errorHandler_)
        errorHandler_(message);
    else
        QMessageBox::critical(this, QApplication::applicationName(), message);
}

QString LabelWindow::QtFilter(const QString& vclFilter)
{
    // "Name|mask|Name|mask": Qt takes the names, which carry their masks.
    const QStringList parts = vclFilter.split(QLatin1Char('|'));
    QStringList names;
    // Even indices hold the names; e.g. "Labels (*.lbl)|*.lbl|All (*.*)|*.*" gives "Labels
    // (*.lbl);;All (*.*)".
    for (int i = 0; i < parts.size(); i += 2)
        names << parts[i];
    return names.join(QStringLiteral(";;"));
}

bool LabelWindow::ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    // A replacement dialog takes over entirely; none of the settings below apply to it.
    if (saveDialog_)
        return saveDialog_(fileName, defaultExt, filter);
    QFileDialog dialog(this, QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QtFilter(filter));
    dialog.setDefaultSuffix(defaultExt);
    // A known file name preselects that file; only without one does the save folder set the start
    // directory.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    else if (!saveFolder_.isEmpty())
        dialog.setDirectory(saveFolder_);
    // On cancel or an empty selection, fileName is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

LabelWindowDialogs::Answer LabelWindow::AskYesNoCancel(const QString& message)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), message,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // Escape, and any result other than Yes or No, counts as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool LabelWindow::ExecuteTextEditor(QStringList& lines)
{
    TfrmStringeditor editor(this);
    editor.SetStrings(lines);
    // Each edit marks the active label modified, or this window's document when no provider is
    // set; a provider that returns null marks nothing.
    editor.SetOnModified([this] {
        TMDILabel* active = activeLabel_ ? activeLabel_() : document_;
        if (active)
            active->MarkModified(true);
    });
    // On cancel, lines is left unchanged, though edits may already have marked a label modified.
    if (editor.exec() != QDialog::Accepted)
        return false;
    lines = editor.GetStrings();
    return true;
}

bool LabelWindow::ShowAlignmentDialog()
{
    AlignmentDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    surface_->AlignSelection(dialog.Horizontal(), dialog.Vertical());
    return true;
}

bool LabelWindow::ShowSizeDialog()
{
    SizeDialog dialog(this);
    dialog.SetLimits(QSize(document_->ClientWidth(), document_->ClientHeight()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    surface_->SizeSelection(dialog.WidthMode(), dialog.WidthValue(), dialog.HeightMode(), dialog.HeightValue());
    return true;
}

void LabelWindow::closeEvent(QCloseEvent* event)
{
    if (!owned_) {
        // The window that owns the document has asked already.
        surface_->SetActive(false);
        event->accept();
        return;
    }
    try {
        // FormCloseQuery may ask to save; false keeps the window open.
        if (!document_->FormCloseQuery()) {
            event->ignore();
            return;
        }
    } catch (const std::exception& e) {
        // Saving failed: the label stays open with its changes.
        const auto* own = dynamic_cast<const Exception*>(&e);
        report(own ? own->message() : QString::fromLocal8Bit(e.what()));
        event->ignore();
        return;
    }
    surface_->SetActive(false);
    event->accept();
}
