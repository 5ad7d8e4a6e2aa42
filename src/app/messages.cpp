#include "app/messages.h"

#include "app/icons.h"
#include "label/ui/selpromptvar.h"
#include "label/ui/topmost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFormontopfrm::TFormontopfrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formontopfrm"));
    setWindowTitle(QStringLiteral("Information"));
    // A plain top-level window, not a dialog: a dialog is made transient for
    // one of the program's own windows, and this one belongs to the desktop.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(StavoraIcon(QStringLiteral("information")).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    msg_ = new QLabel(this);
    msg_->setObjectName(QStringLiteral("msg"));
    msg_->setAlignment(Qt::AlignCenter);
    msg_->setWordWrap(true);
    msg_->setMinimumWidth(260);
    row->addWidget(icon);
    row->addWidget(msg_, 1);
    layout->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormontopfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    raise();
    if (!testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
}

void QtMessageUi::ShowErrorBox(const QString& caption, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void QtMessageUi::ShowMessage(const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), message, QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

void QtMessageUi::ShowTopMostMessage(const QString& message)
{
    // A window of its own each time, without an owner among ours.
    TFormontopfrm window(nullptr);
    window.msg()->setText(message);
    // It comes up over the clinical system with the keyboard, as every
    // print-time window does.
    QTimer::singleShot(0, &window, [&window] { BringWindowToFront(&window); });
    window.exec();
}

void QtMessageUi::ShowTopMostNotice(const QString& message)
{
    // Shown over the program in front without taking its keyboard: the
    // user goes on working there, hot keys included, and closes it when
    // he has read it.
    auto* window = new TFormontopfrm(nullptr);
    window->setObjectName(QStringLiteral("Formontopnotice"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->setWindowModality(Qt::NonModal);
    window->msg()->setText(message);
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    window->show();
}

bool QtMessageUi::ConfirmYesNo(const QString& message)
{
    return QMessageBox::warning(parent_, QApplication::applicationName(), message, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void QtMessageUi::ShowInformation(const QString& message)
{
    QMessageBox::information(parent_, QApplication::applicationName(), message);
}

int QtMessageUi::SelectPromptValue(const QStringList& values)
{
    // The print-time window: top-most and owned by none of ours.
    return Tselpromptvarfrm::Select(values);
}
