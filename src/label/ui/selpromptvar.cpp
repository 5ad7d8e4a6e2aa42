#include "label/ui/selpromptvar.h"

#include "label/ui/topmost.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

Tselpromptvarfrm::Tselpromptvarfrm(const QStringList& values)
{
    MakePrintTimeWindow(this, PrintTimePlace::MainWindow);
    setWindowTitle(QStringLiteral("Select Prompt value"));
    setFixedSize(222 - 8, 299 - 27);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(0, 0, width(), 225);
    list_->addItems(values);
    list_->setCurrentRow(-1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setGeometry((width() - 75) / 2, 235, 75, 25);
    ok_->setEnabled(false);
    ok_->setDefault(true);

    // A list box's click also comes from the arrow keys: any choice of an
    // entry enables OK. (The list's focus only marks an entry, choosing none.)
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (ItemIndex() >= 0)
            ok_->setEnabled(true);
    });
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (ok_->isEnabled())
            ok_->click();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    list_->setFocus();
}

bool Tselpromptvarfrm::eventFilter(QObject* watched, QEvent* event)
{
    // With nothing chosen yet, the first arrow key chooses the first entry,
    // as a list box does, rather than the one after the marked one.
    if (watched == list_ && event->type() == QEvent::KeyPress && ItemIndex() < 0 && list_->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            list_->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int Tselpromptvarfrm::ItemIndex() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? list_->row(item) : -1;
}

int Tselpromptvarfrm::Select(const QStringList& values)
{
    Tselpromptvarfrm dialog(values);
    dialog.exec();
    return dialog.ItemIndex();
}
