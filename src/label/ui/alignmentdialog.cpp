/*
 * Builds a dialog with one radio-button group per axis plus an OK/Cancel box. A button's id is its
 * place in its caption list. Horizontal and Vertical turn the checked id straight into an
 * Arrange::Align, and SetHorizontal and SetVertical check the button with that id. Both groups
 * start on their first button.
 */
#include "label/ui/alignmentdialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// group is an output: it receives the new QButtonGroup, which the box owns. captions needs at
// least one entry, because button 0 is checked.
QGroupBox* axisBox(const QString& title, const QStringList& captions, QButtonGroup*& group, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

AlignmentDialog::AlignmentDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Alignment"));
    // Button ids are the Arrange::Align values.
    auto* h = axisBox(QStringLiteral("Horizontal"),
                      {QStringLiteral("&No change"), QStringLiteral("&Left sides"), QStringLiteral("&Centres"),
                       QStringLiteral("&Right sides"), QStringLiteral("&Space equally"),
                       QStringLiteral("Centre in &window")},
                      horizontalGroup, this);
    // The mnemonic letters differ from the horizontal ones, so each Alt key in the dialog reaches
    // exactly one button.
    auto* v = axisBox(QStringLiteral("Vertical"),
                      {QStringLiteral("No c&hange"), QStringLiteral("&Tops"), QStringLiteral("C&entres"),
                       QStringLiteral("&Bottoms"), QStringLiteral("S&pace equally"),
                       QStringLiteral("Centre in w&indow")},
                      verticalGroup, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* axes = new QHBoxLayout;
    axes->addWidget(h);
    axes->addWidget(v);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addWidget(buttons);
}

Arrange::Align AlignmentDialog::Horizontal() const { return Arrange::Align(horizontalGroup->checkedId()); }
Arrange::Align AlignmentDialog::Vertical() const { return Arrange::Align(verticalGroup->checkedId()); }
// a must be one of the six ids created above.
void AlignmentDialog::SetHorizontal(Arrange::Align a) { horizontalGroup->button(int(a))->setChecked(true); }
void AlignmentDialog::SetVertical(Arrange::Align a) { verticalGroup->button(int(a))->setChecked(true); }
