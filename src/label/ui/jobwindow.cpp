/*
 * Builds a job window's widgets over a job document and routes its commands to it. Toolbar actions
 * and list double-clicks call TMDIJob member functions through run, which passes a thrown
 * std::exception to the error handler or shows it in an error box. The list and the caption follow
 * the document through its Changed signals, and the list's selection writes back into the
 * document's item index. Close and activation reach the document only when the widget is a
 * top-level window. WidgetJobDialogs turns "Description|pattern" filters into the file dialog's
 * form and shows errors in a message box.
 */
#include "label/ui/jobwindow.h"

#include "label/document/listbox.h"
#include "label/jobs/mdijob.h"
#include "label/ui/rtflabel.h"
#include "label/rtfreader.h"
#include "platform/exception.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The window's outer size range less a frame of 4 pixels a side and a caption.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 27;

// The program's own Exception supplies its message; any other exception's what() is decoded from
// the local 8-bit encoding.
QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

JobWindow::JobWindow(TMDIJob& job, const JobWindowActions& actions, QWidget* parent) : QWidget(parent), job_(job)
{
    setObjectName(job_.objectName());
    resize(job_.ClientWidth(), job_.ClientHeight());
    // Size limits are the job's outer window limits less the frame: an outer minimum of 300 by 200
    // gives a widget minimum of 292 by 173.
    setMinimumSize(TMDIJob::MinWidth - FrameWidth, TMDIJob::MinHeight - FrameHeight);
    setMaximumSize(TMDIJob::MaxWidth - FrameWidth, TMDIJob::MaxHeight - FrameHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The order of these calls is the toolbar's order, and ButtonHints must list the same hints in
    // the same order. Each hint is also the action's object name, which Action looks up.
    addCommand(QStringLiteral("Add Label"), QStyle::SP_DialogOpenButton, &TMDIJob::AddLabel);
    addCommand(QStringLiteral("Remove Label"), QStyle::SP_DialogDiscardButton, &TMDIJob::RemoveLabel);
    addCommand(QStringLiteral("Move Up"), QStyle::SP_ArrowUp, &TMDIJob::MoveUp);
    addCommand(QStringLiteral("Move Down"), QStyle::SP_ArrowDown, &TMDIJob::MoveDown);
    addCommand(QStringLiteral("Duplicate"), QStyle::SP_FileDialogNewFolder, &TMDIJob::Duplicate);
    addCommand(QStringLiteral("Load Current Label"), QStyle::SP_FileDialogContentsView, &TMDIJob::LoadCurrentLabel);
    addCommand(QStringLiteral("Load all Labels"), QStyle::SP_FileDialogDetailedView, &TMDIJob::LoadAllLabels);
    toolBar_->addSeparator();
    // Any action left null is skipped.
    for (QAction* action : {actions.save, actions.saveAs, actions.hotkey})
        if (action)
            toolBar_->addAction(action);
    layout->addWidget(toolBar_);

    // The appointment job says more, in a taller panel with a border.
    const bool appointments = job_.Kind() == 2;
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    // The appointment job's panel is 140 pixels high; other jobs get 60.
    panel_->setFixedHeight(appointments ? 140 : 60);
    if (appointments) {
        panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel_->setLineWidth(2);
    }
    description_ = new TRTFLabel(panel_);
    description_->setObjectName(QStringLiteral("RTFLabel1"));
    description_->SetTransparent(true);
    description_->SetRichText(DescriptionRtf(job_.DescriptionTitle(), job_.DescriptionText()));
    description_->SetAlign(TRTFLabel::alClient);
    layout->addWidget(panel_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(list_, 1);
    // The document's selection follows the list's selection, not its
    // focus mark: a list taking the focus marks a line without choosing it.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // No selection maps to row -1, and only a row different from the document's current index
        // is passed on.
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        const int row = selected.isEmpty() ? -1 : list_->row(selected.constFirst());
        if (row != job_.ItemIndex())
            job_.SetItemIndex(row);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The index is set first so that LoadCurrentLabel loads the line that was double-clicked.
        job_.SetItemIndex(list_->row(item));
        run([this] { job_.LoadCurrentLabel(); });
    });

    connect(&job_.ListBox1(), &Control::Changed, this, &JobWindow::showList);
    connect(&job_, &TForm::Changed, this, &JobWindow::showCaption);
    // Both are shown once at construction; after that, the Changed signals keep them current.
    showList();
    showCaption();
}

JobWindow::~JobWindow() = default;

void JobWindow::addCommand(const QString& hint, int icon, void (TMDIJob::*command)())
{
    // The int is cast back to a QStyle standard pixmap, so callers must pass QStyle values.
    QAction* action = toolBar_->addAction(style()->standardIcon(QStyle::StandardPixmap(icon)), hint);
    action->setObjectName(hint);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, command] {
        TMDIJob& job = job_;
        // run executes the command at once, so capturing the job by reference cannot outlive the
        // call.
        run([&job, command] { (job.*command)(); });
    });
}

QAction* JobWindow::Action(const QString& hint) const
{
    // Returns the first action whose object name matches the hint, or null.
    for (QAction* action : toolBar_->actions())
        if (action->objectName() == hint)
            return action;
    return nullptr;
}

QStringList JobWindow::ButtonHints()
{
    return {QStringLiteral("Add Label"),          QStringLiteral("Remove Label"),   QStringLiteral("Move Up"),
            QStringLiteral("Move Down"),          QStringLiteral("Duplicate"),      QStringLiteral("Load Current Label"),
            QStringLiteral("Load all Labels")};
}

void JobWindow::run(const std::function<void()>& command)
{
    try {
        // Only std::exception is caught here; any other thrown type propagates to the caller.
        command();
    } catch (const std::exception& error) {
        if (errorHandler_)
            errorHandler_(error);
        else
            QMessageBox::critical(this, QStringLiteral("Error"), errorText(error));
    }
}

void JobWindow::showList()
{
    // List signals are blocked, so rebuilding or reselecting rows does not fire
    // itemSelectionChanged and write back into the job.
    const QSignalBlocker block(list_);
    const QStringList lines = job_.Lines();
    bool same = list_->count() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i)
        same = list_->item(i)->text() == lines[i];
    // The items are rebuilt only when some line differs, so a list that already matches is not
    // cleared.
    if (!same) {
        list_->clear();
        list_->addItems(lines);
    }
    const int index = job_.ItemIndex();
    // An index of -1 clears both the selection and the current row.
    if (index >= 0) {
        list_->setCurrentRow(index);
    } else {
        list_->clearSelection();
        list_->setCurrentRow(-1);
    }
}

void JobWindow::showCaption()
{
    setWindowTitle(job_.Caption());
}

void JobWindow::closeEvent(QCloseEvent* event)
{
    // Inside the main window, its document window asks the question.
    if (!isWindow()) {
        event->accept();
        return;
    }
    bool mayClose = false;
    // mayClose stays false if FormCloseQuery throws, so an error keeps the window open.
    run([&] { mayClose = job_.FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void JobWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Inside the main window, activating its document window does this.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) {
        try {
            job_.FormActivate();
        } catch (const std::exception&) {
            // activation only refreshes the main window's panels
        }
    }
}

QString JobWindow::DescriptionRtf(const QString& title, const QStringList& paragraphs)
{
    // The colour table's entry 1 is red and entry 2 is blue (entry 0 is the default), and RTF font
    // sizes are in half-points, so the title is 10 point bold red and centred and the paragraphs
    // are 8 point blue and left-aligned.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                     "\\pard\\qc\\f0\\fs20\\cf1\\b ";
    rtf += RtfEscape(title);
    rtf += "\\b0\\par\\pard\\ql\\cf2\\fs16 ";
    for (const QString& paragraph : paragraphs)
        rtf += RtfEscape(paragraph) + "\\par ";
    rtf += "}";
    return QString::fromLatin1(rtf);
}

// ---- dialogs ---------------------------------------------------------------------

QString WidgetJobDialogs::QtFilter(const QString& filter)
{
    // "Labels|*.lbl;*.txt|All|*.*" becomes "Labels (*.lbl *.txt);;All (*.*)". A description that
    // already contains "(" is kept as it is, and an unpaired trailing part is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                         + QLatin1Char(')');
        filters.append(description);
    }
    return filters.join(QStringLiteral(";;"));
}

bool WidgetJobDialogs::ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    QFileDialog dialog(parent_, QString(), QString(), QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExt);
    // A cancelled dialog or an empty choice returns false and leaves fileName unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

void WidgetJobDialogs::ShowError(const QString& message)
{
    // parent_ is a QPointer, so once the parent widget is destroyed it reads as null and the box
    // opens without a parent.
    QMessageBox::critical(parent_, QStringLiteral("Error"), message, QMessageBox::Ok);
}
