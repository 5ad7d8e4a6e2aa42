/*
 * Builds the list editor for one prompt variable's values and keeps its buttons in step with the
 * selection. Every change to the list or to the selection ends in updateButtons, which reads only
 * the first chosen row. The caller fills the list with setItems before showing the window and
 * reads it back with items() after OK. Add appends whatever ask_ returns, and the other buttons
 * act on the chosen row.
 */
#include "app/options/promptvarfrm.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tpromptvarfrm::Tpromptvarfrm(QWidget* parent, AskValue ask) : QDialog(parent), ask_(std::move(ask))
{
    // When the caller gives no asker, a text box over this window answers.
    if (!ask_)
        ask_ = [this] {
            // Cancel gives the empty text, which is appended all the same.
            return QInputDialog::getText(this, QStringLiteral("Item Value"), QStringLiteral("Enter new item value"));
        };
    resize(425, 320);
    ListBox1 = new QListWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Add"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Delete"), this);
    BitBtn5 = new QPushButton(QStringLiteral("Move up"), this);
    BitBtn6 = new QPushButton(QStringLiteral("Move down"), this);
    BitBtn1->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &Tpromptvarfrm::add);
    connect(BitBtn4, &QPushButton::clicked, this, &Tpromptvarfrm::remove);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { move(-1); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { move(1); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &Tpromptvarfrm::updateButtons);
    updateButtons();
}

void Tpromptvarfrm::setItems(const QStringList& items)
{
    ListBox1->clear();
    ListBox1->addItems(items);
    // After a fill no row is current or chosen, so Delete and both moves start disabled.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    updateButtons();
}

QStringList Tpromptvarfrm::items() const
{
    QStringList values;
    for (int i = 0; i < ListBox1->count(); ++i)
        values << ListBox1->item(i)->text();
    return values;
}

void Tpromptvarfrm::updateButtons()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // The row is -1 when nothing is chosen. With three items, row 0 enables Delete and Move down,
    // row 2 enables Delete and Move up, and row 1 enables all three.
    const int row = selected.isEmpty() ? -1 : ListBox1->row(selected.first());
    BitBtn4->setEnabled(row >= 0);
    BitBtn5->setEnabled(row > 0);
    BitBtn6->setEnabled(row >= 0 && row < ListBox1->count() - 1);
}

void Tpromptvarfrm::add()
{
    // The new value always goes last. The selection is left as it was.
    ListBox1->addItem(ask_());
    updateButtons();
}

void Tpromptvarfrm::remove()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem hands the item over, so it is deleted here. Afterwards nothing is chosen, so the
    // next Delete needs a new choice.
    delete ListBox1->takeItem(ListBox1->row(selected.first()));
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    updateButtons();
}

void Tpromptvarfrm::move(int by)
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = ListBox1->row(selected.first());
    const int to = row + by;
    // A move past either end does nothing.
    if (to < 0 || to >= ListBox1->count())
        return;
    // The item is taken out and put back at the new row, then made current and chosen again, so
    // repeated clicks keep moving the same value. For example, row 1 with by -1 lands on row 0,
    // and Move up then turns off.
    QListWidgetItem* item = ListBox1->takeItem(row);
    ListBox1->insertItem(to, item);
    ListBox1->setCurrentRow(to);
    item->setSelected(true);
    updateButtons();
}
