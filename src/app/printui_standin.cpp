/*
 * Shows each print-time question as a plain Qt window run modally and made top-most by onTop, then
 * copies the answer back into the dialog object it was given. The label count and the appointment
 * ticks are written back, while the preview only forwards Print. Warnings and the yes/no error
 * question use message boxes titled with the application name. The top-most message is passed to
 * QtMessageUi, and bringing the program forward acts on the main window when one was set.
 */
#include "app/printui_standin.h"

#include "app/messages.h"
#include "label/printing/printdialogs.h"
#include "platform/canvas_tools.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void onTop(QWidget& w)
{
    // The flag is set before exec, so the window is already top-most when it first shows.
    w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

void SimplePrintUi::ExecuteLabelCount(TLabelcountform& dialog)
{
    QInputDialog input;
    onTop(input);
    input.setWindowTitle(TLabelcountform::Caption());
    input.setLabelText(TLabelcountform::Prompt());
    input.setInputMode(QInputDialog::IntInput);
    // The count stays between 1 and 128, and a starting value outside that range is held to it by
    // the box. Cancel is not told apart: whatever the box holds is written back.
    input.setIntRange(1, 128);
    input.setIntValue(dialog.Value());
    input.exec();
    dialog.SetValue(input.intValue());
}

bool SimplePrintUi::ExecuteMultiApp(TMultiappfrm& dialog)
{
    QDialog window;
    onTop(window);
    window.setWindowTitle(dialog.Caption());
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    // Each line becomes a tickable item, ticked as the dialog's flag says.
    for (int i = 0; i < dialog.Count(); ++i) {
        auto* item = new QListWidgetItem(dialog.Line(i), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(dialog.Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    const bool ok = window.exec() == QDialog::Accepted;
    // The ticks are copied back after Cancel as well, so only the return value tells OK from
    // Cancel.
    for (int i = 0; i < dialog.Count(); ++i)
        dialog.SetChecked(i, list->item(i)->checkState() == Qt::Checked);
    return ok;
}

void SimplePrintUi::ExecutePreview(TPreviewfrm& dialog)
{
    QDialog window;
    onTop(window);
    window.setWindowTitle(TPreviewfrm::Caption());
    auto* layout = new QVBoxLayout(&window);
    auto* picture = new QLabel(&window);
    picture->setPixmap(QPixmap::fromImage(dialog.Picture().Image()));
    layout->addWidget(picture);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::ActionRole);
    // Print leaves the window open, and only Close, through rejected, ends it.
    QObject::connect(print, &QPushButton::clicked, &window, [&dialog] { dialog.PrintButtonClick(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.exec();
}

void SimplePrintUi::ShowWarning(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::Ok);
    onTop(box);
    box.exec();
}

bool SimplePrintUi::AskErrorYesNo(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Yes | QMessageBox::No);
    onTop(box);
    return box.exec() == QMessageBox::Yes;
}

void SimplePrintUi::ShowTopMostMessage(const QString& message)
{
    // A QtMessageUi made for this one call shows the message.
    QtMessageUi().ShowTopMostMessage(message);
}

void SimplePrintUi::Beep()
{
    QApplication::beep();
}

void SimplePrintUi::BringApplicationToFront()
{
    // With no main window set, nothing happens.
    if (main_) {
        main_->show();
        main_->raise();
        main_->activateWindow();
    }
}
