/*
 * Shows the event log in a fixed-size dialog that stays on top, with buttons to print the log,
 * mail it with the settings file to support, and clear it. Hooks let callers replace the yes/no
 * question, supply the printer and skip rotating the log at opening; without a confirm hook, a
 * warning box asks. The text reloads each time the dialog is shown, and every way of closing saves
 * the Auto Logging box. Failures in printing, mailing, clearing and saving go to the error
 * reporter and do not leave the slot.
 */
#include "app/eventlogview/viewlog.h"

#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "platform/datetime.h"
#include "platform/printing/text_job.h"
#include "platform/shell/mail.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

const QString TViewlog::SendQuestion = QStringLiteral(
    "This will open your Email client ready to send a copy of the event log to support.  You can add a message if "
    "you wish.\r\n\r\nThe logs are encrypted with 128 bit security.\r\n\r\nDo you wish to proceed?");

const QStringList TViewlog::SupportMailboxes = {QStringLiteral("support@tarnell.co.uk"),
                                                QStringLiteral("stavora.logs@tarnell.co.uk")};

TViewlog::TViewlog(EventLog& log, ErrorReporter& errors, Hooks hooks, QWidget* parent)
    : QDialog(parent), log_(log), errors_(errors), hooks_(std::move(hooks))
{
    // The default question is a Yes/No warning over this dialog, under its title; it is true only
    // for Yes.
    if (!hooks_.confirm)
        hooks_.confirm = [this](const QString& text) {
            return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes;
        };
    setWindowTitle(QStringLiteral("Event Log"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(751, 490);

    LogMemo = new QPlainTextEdit(this);
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setToolTip(QStringLiteral("Print this Error Log"));
    btnSendLog = new QPushButton(QStringLiteral("Send Log"), this);
    btnSendLog->setToolTip(QStringLiteral("Email this error log to support"));
    btnClearLog = new QPushButton(QStringLiteral("Clear Log"), this);
    cbAutolog = new QCheckBox(QStringLiteral("Auto Logging"), this);
    // The hidden box is still loaded at construction and written back on close, so its stored
    // value survives each opening.
    cbAutolog->hide();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnClose);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnSendLog);
    buttons->addWidget(btnClearLog);
    buttons->addWidget(cbAutolog);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(LogMemo, 1);
    layout->addLayout(buttons);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrint, &QPushButton::clicked, this, &TViewlog::Print);
    connect(btnSendLog, &QPushButton::clicked, this, &TViewlog::SendLog);
    connect(btnClearLog, &QPushButton::clicked, this, &TViewlog::ClearLog);

    // Rotation happens before the first reload in showEvent, so the dialog shows the log as it is
    // after rotating.
    if (!hooks_.keepGenerations)
        log_.Rotate();
    cbAutolog->setChecked(log_.ReadAutolog());
}

void TViewlog::showEvent(QShowEvent* event)
{
    // Reloading on every show means a reopened dialog includes lines written since.
    reload();
    QDialog::showEvent(event);
}

void TViewlog::reload()
{
    LogMemo->clear();
    LogMemo->setPlainText(log_.ReadLines().join(QLatin1Char('\n')));
    // The view is moved to the end so the newest lines are in view.
    LogMemo->moveCursor(QTextCursor::End);
    LogMemo->verticalScrollBar()->setValue(LogMemo->verticalScrollBar()->maximum());
}

QStringList TViewlog::shownLines() const
{
    const QString text = LogMemo->toPlainText();
    // An empty memo gives no lines instead of the single empty line that split would return.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TViewlog::Print()
{
    try {
        // A missing printer hook becomes an exception handled like any printing failure, so the
        // user gets one kind of message.
        if (!hooks_.printer)
            throw Exception(QStringLiteral("There is no printer to print on"));
        PrintTextLines(hooks_.printer(), shownLines(), windowTitle());
    } catch (...) {
        errors_.HandleCurrentException();
    }
}

void TViewlog::SendLog()
{
    if (!hooks_.confirm(SendQuestion))
        return;
    MailMessage mail;
    mail.recipients = SupportMailboxes;
    // The log travels enciphered, exactly as stored. A file that is not
    // there cannot be attached: the mail program would refuse the message.
    if (QFileInfo::exists(log_.LogPath()))
        mail.attachments << log_.LogPath();
    // The settings file comes from the log's program folder and is attached only when it exists.
    const QString settingsFile = log_.progDir() + QStringLiteral("Stavora.ini");
    if (QFileInfo::exists(settingsFile))
        mail.attachments << settingsFile;
    mail.subject = QStringLiteral("Stavora Event Log sent ") + FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime());
    QString reason;
    // The mail program may report a failure later, after the dialog is gone. The QPointer is then
    // null and the report is dropped instead of touching a deleted dialog.
    QPointer<TViewlog> self(this);
    const bool started = OpenMailMessage(mail, &reason, [self](const QString& why) {
        if (self)
            self->report(why);
    });
    // A failure known at once comes back through reason.
    if (!started)
        report(reason);
}

void TViewlog::report(const QString& why)
{
    try {
        // Whatever RaiseAndReport throws is handed to HandleCurrentException, so it reaches the
        // user without leaving the slot.
        errors_.RaiseAndReport(why);
    } catch (...) {
        errors_.HandleCurrentException();
    }
}

void TViewlog::ClearLog()
{
    try {
        // The memo is cleared only after the log clears, so if Clear throws, the old lines stay
        // shown.
        log_.Clear();
        LogMemo->clear();
    } catch (...) {
        errors_.HandleCurrentException();
    }
}

// Close, Escape and the window's close button all end here, so the Auto Logging state is saved on
// each; the dialog closes even when that save fails.
void TViewlog::done(int result)
{
    try {
        log_.WriteAutolog(cbAutolog->isChecked());
    } catch (...) {
        errors_.HandleCurrentException();
    }
    QDialog::done(result);
}
