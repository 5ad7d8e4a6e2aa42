/*
 * Shows each print-time question or message as a modal window through run, which counts the open
 * windows and hands each one to the shown hook once it is up. The open count is what held() reads:
 * a message may wait only while none of these windows is open. The message boxes here are made
 * print-time windows before they run; the three dialogs are run as built.
 */
#include "label/ui/widgetprintui.h"

#include "label/printing/printdialogs.h"
#include "label/ui/printtimedialogs.h"
#include "label/ui/selpromptvar.h"
#include "label/ui/topmost.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

int WidgetPrintUi::run(QDialog& dialog)
{
    if (shownHook_) {
        QPointer<QDialog> guard(&dialog);
        // A zero-delay timer fires from inside the event loop that exec starts, so the hook sees
        // the window after it is shown; the guard skips the call if the dialog is gone by then.
        QTimer::singleShot(0, &dialog, [this, guard] {
            if (guard)
                shownHook_(guard);
        });
    }
    // The count brackets exec, so a message raised from inside this window is never held.
    ++openDialogs_;
    const int result = dialog.exec();
    --openDialogs_;
    return result;
}

void WidgetPrintUi::ExecuteLabelCount(TLabelcountform& model)
{
    LabelCountDialog dialog(model);
    run(dialog); // the value is the model's however the dialog closed
}

bool WidgetPrintUi::ExecuteMultiApp(TMultiappfrm& model)
{
    MultiAppDialog dialog(model);
    return run(dialog) == QDialog::Accepted;
}

void WidgetPrintUi::ExecutePreview(TPreviewfrm& model)
{
    PreviewDialog dialog(model);
    run(dialog);
}

void WidgetPrintUi::ShowWarning(const QString& message)
{
    if (held(message))
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), message, QMessageBox::Ok);
    MakePrintTimeWindow(&box);
    run(box);
}

bool WidgetPrintUi::AskErrorYesNo(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Yes | QMessageBox::No);
    MakePrintTimeWindow(&box);
    return run(box) == QMessageBox::Yes;
}

void WidgetPrintUi::ShowTopMostMessage(const QString& message)
{
    if (held(message))
        return;
    if (topMostMessage_) {
        topMostMessage_(message);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), message, QMessageBox::Ok);
    MakePrintTimeWindow(&box);
    run(box);
}

void WidgetPrintUi::Beep()
{
    QApplication::beep();
}

void WidgetPrintUi::BringApplicationToFront()
{
    if (mainWindow_ && mainWindow_->isVisible() && !mainWindow_->isMinimized())
        BringWindowToFront(mainWindow_->window());
}

int WidgetPrintUi::SelectPromptValue(const QStringList& values)
{
    Tselpromptvarfrm dialog(values);
    run(dialog);
    // Read after exec returns, while the dialog still lives on this stack frame.
    return dialog.ItemIndex();
}
