/*
 * Builds the text editor: a line count, a non-wrapping plain-text box, and Clear, OK and Cancel
 * buttons, centred on the primary screen. Every text change recounts through GetStrings, so the
 * count uses the same line split the caller reads back. showEvent records the text as shown, so
 * SetStrings must come first; okClicked compares against that record to decide whether to call the
 * modified callback before accepting.
 */
#include "label/ui/stringeditor.h"

#include "label/document/elementaccess.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmStringeditor::TfrmStringeditor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text Editor"));
    setObjectName(QStringLiteral("frmStringeditor"));
    resize(638, 310);

    lblCount = new QLabel(QStringLiteral("0 lines"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    redStrings = new QPlainTextEdit(this);
    redStrings->setObjectName(QStringLiteral("redStrings"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    redStrings->setFont(font);
    redStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
    redStrings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of typing a tab character into the text.
    redStrings->setTabChangesFocus(true);

    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCount);
    layout->addWidget(redStrings, 1);
    layout->addLayout(buttons);

    connect(redStrings, &QPlainTextEdit::textChanged, this, &TfrmStringeditor::updateCount);
    // Clearing emits textChanged as well, so the count is refreshed.
    connect(btnClear, &QPushButton::clicked, redStrings, &QPlainTextEdit::clear);
    connect(btnOK, &QPushButton::clicked, this, &TfrmStringeditor::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Centres the 638 by 310 client area on the screen's available area; with no primary screen,
    // the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmStringeditor::LineCountText(int lines)
{
    // For example, 1 gives "1 line", while 0 gives "0 lines" and 2 gives "2 lines".
    return QStringLiteral("%1 line").arg(lines) + (lines == 1 ? QString() : QStringLiteral("s"));
}

QStringList TfrmStringeditor::GetStrings() const { return ElementAccess::linesOf(redStrings->toPlainText()); }

void TfrmStringeditor::SetStrings(const QStringList& lines) { redStrings->setPlainText(lines.join(QLatin1Char('\n'))); }

void TfrmStringeditor::updateCount() { lblCount->setText(LineCountText(int(GetStrings().size()))); }

void TfrmStringeditor::showEvent(QShowEvent* event)
{
    // Taken on each show: text filled in after the dialog is shown would count as the user's
    // change.
    shownText_ = redStrings->toPlainText();
    QDialog::showEvent(event);
}

void TfrmStringeditor::okClicked()
{
    // Only OK reaches this check, so Cancel and the close box report nothing; text edited back to
    // what was shown counts as unchanged.
    if (redStrings->toPlainText() != shownText_ && onModified_)
        onModified_();
    accept();
}
