#include "label/ui/printtimedialogs.h"

#include "label/printing/printdialogs.h"
#include "label/ui/topmost.h"

#include <QLabel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

namespace {

// The forms' outer sizes less a frame of 4 pixels a side and a caption.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 27;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

QColor navy() { return QColor(0x00, 0x00, 0x80); }

} // namespace

// ---- Label Count ---------------------------------------------------------------

LabelCountDialog::LabelCountDialog(TLabelcountform& model) : model_(model)
{
    MakePrintTimeWindow(this);
    setWindowTitle(TLabelcountform::Caption());
    setFixedSize(201 - FrameWidth, 173 - FrameHeight);

    label1_ = new QLabel(TLabelcountform::Prompt(), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(24, 8, 145, 40);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setWordWrap(true);
    // Arial's metrics are those the form was laid out with: the question
    // fits its two lines.
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(12);
    label1_->setFont(big);
    QPalette palette = label1_->palette();
    palette.setColor(QPalette::WindowText, navy());
    label1_->setPalette(palette);

    spin_ = new QSpinBox(this);
    spin_->setObjectName(QStringLiteral("labelcountspin"));
    spin_->setGeometry(72, 64, 49, 21);
    spin_->setRange(TLabelcountform::MinValue, TLabelcountform::MaxValue);
    spin_->setValue(model_.Value());
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) { model_.SetValue(value); });

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setGeometry(59, 104, ButtonWidth, ButtonHeight);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(spin_, ok_);
}

void LabelCountDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    spin_->setFocus(Qt::ActiveWindowFocusReason);
    spin_->selectAll(); // typing a number replaces the 1
}

void LabelCountDialog::done(int result)
{
    // The value shown counts, whichever way the dialog closes; text typed
    // but not yet taken by the spin box is taken now.
    spin_->interpretText();
    model_.SetValue(spin_->value());
    QDialog::done(result);
}

// ---- Multiple Appointments ---------------------------------------------------------

MultiAppDialog::MultiAppDialog(TMultiappfrm& model) : model_(model)
{
    MakePrintTimeWindow(this, PrintTimePlace::MainWindow);
    setWindowTitle(model_.Caption());
    resize(544 - FrameWidth, 236 - FrameHeight);
    setMinimumSize(300, 150);

    message_ = new QLabel(model_.Message(), this);
    message_->setObjectName(QStringLiteral("acRichLabel1"));
    message_->setGeometry(16, 8, 505, 32);
    message_->setAlignment(Qt::AlignCenter);
    QFont bold = message_->font();
    bold.setBold(true);
    bold.setPointSize(10);
    message_->setFont(bold);
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, navy());
    message_->setPalette(palette);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CheckListBox1"));
    QFont listFont = list_->font();
    listFont.setPointSize(10);
    list_->setFont(listFont);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    tickAll_ = new QPushButton(QStringLiteral("Tick all"), this);
    tickAll_->setObjectName(QStringLiteral("BitBtn3"));
    tickAll_->setAutoDefault(false);
    clearAll_ = new QPushButton(QStringLiteral("Clear all"), this);
    clearAll_->setObjectName(QStringLiteral("BitBtn4"));
    clearAll_->setAutoDefault(false);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tickAll_, &QPushButton::clicked, this, [this] {
        model_.TickAll();
        showModel();
    });
    connect(clearAll_, &QPushButton::clicked, this, [this] {
        model_.ClearAll();
        showModel();
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        model_.SetChecked(list_->row(item), item->checkState() == Qt::Checked);
    });

    for (int i = 0; i < model_.Count(); ++i) {
        auto* item = new QListWidgetItem(model_.Line(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(model_.Checked(i) ? Qt::Checked : Qt::Unchecked);
        list_->addItem(item);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    list_->setFocus();

    // Wide enough for the longest appointment line (within the screen), so
    // the clinician and the reason are not cut off.
    int widest = 0;
    const QFontMetrics metrics(listFont);
    for (int i = 0; i < list_->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(list_->item(i)->text()));
    // Beside the list: its frame and check boxes, and the button column.
    int wanted = qMax(width(), widest + 200);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = qMin(wanted, screen->availableGeometry().width() - 40);
    if (wanted > width())
        resize(wanted, height());
}

void MultiAppDialog::showModel()
{
    const QSignalBlocker block(list_);
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(model_.Checked(i) ? Qt::Checked : Qt::Unchecked);
}

void MultiAppDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list grows with the window; the buttons keep their distance to
    // the right edge.
    const int w = width();
    const int designWidth = 544 - FrameWidth;
    const int designHeight = 236 - FrameHeight;
    list_->setGeometry(8, 48, std::max(50, 430 + w - designWidth), std::max(40, 145 + height() - designHeight));
    ok_->setGeometry(446 + w - designWidth, 56, ButtonWidth, ButtonHeight);
    cancel_->setGeometry(446 + w - designWidth, 88, ButtonWidth, ButtonHeight);
    tickAll_->setGeometry(445 + w - designWidth, 120, ButtonWidth, ButtonHeight);
    clearAll_->setGeometry(445 + w - designWidth, 152, ButtonWidth, ButtonHeight);
}

// ---- Preview ---------------------------------------------------------------------

PreviewDialog::PreviewDialog(TPreviewfrm& model) : model_(model)
{
    MakePrintTimeWindow(this);
    setWindowTitle(TPreviewfrm::Caption());

    close_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("BitBtn1"));
    print_ = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("PrintButton"));
    print_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, [this] { model_.PrintButtonClick(); });

    // The client area the model worked out for the label.
    resize(model_.ClientWidth(), model_.ClientHeight());
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Both buttons keep their distance to the right edge (the form's
    // client is 510 wide as designed).
    const int right = 510 - 416;
    close_->setGeometry(width() - right, 32, ButtonWidth, ButtonHeight);
    print_->setGeometry(width() - right, 72, ButtonWidth, ButtonHeight);
}

void PreviewDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shadow, then the white sheet with its outline over it, then the label.
    painter.fillRect(model_.Shape2(), QColor(0x40, 0x40, 0x40));
    const QRect sheet = model_.Shape1();
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    const QRect image = model_.Image1();
    if (image.width() > 0 && image.height() > 0)
        painter.drawImage(image.topLeft(), model_.Picture().Image());
}
