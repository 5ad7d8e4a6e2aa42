/*
 * Builds the "Size" dialog from two identical group boxes, one per axis, each holding four radio
 * buttons and a spin box that is enabled only while the exact-size choice is checked. The mode
 * getters turn the checked button's id straight back into an Arrange::Size, and the value getters
 * read the spin boxes. A caller sets the limits with SetLimits before showing the dialog and reads
 * the modes and values after it closes.
 */
#include "label/ui/sizedialog.h"

#include "platform/control.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QGroupBox* axisBox(const QString& title, const QString& valueCaption, QButtonGroup*& group, QSpinBox*& edit,
                   QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(box);
    group = new QButtonGroup(box);
    const QStringList captions{QStringLiteral("No change"), QStringLiteral("Shrink to smallest"),
                               QStringLiteral("Grow to largest"), valueCaption};
    // Button ids are the Arrange::Size values.
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        layout->addWidget(button, i, 0);
    }
    edit = new QSpinBox(box);
    // The value starts at the minimum of 1; SetLimits lowers the maximum later, and QSpinBox
    // clamps any value above it.
    edit->setRange(1, Control::MaxCoordinate);
    edit->setEnabled(false);
    layout->addWidget(edit, 3, 1);
    // Starting on "No change" in an exclusive group keeps one button checked at all times, so
    // checkedId never hands -1 to the mode getters.
    group->button(0)->setChecked(true);
    // idToggled fires for both the button losing its check and the one gaining it; reading
    // checkedId rather than the arguments leaves the edit right after either signal.
    QObject::connect(group, &QButtonGroup::idToggled, edit, [group, edit](int, bool) {
        edit->setEnabled(group->checkedId() == int(Arrange::Size::Value));
    });
    return box;
}

} // namespace

SizeDialog::SizeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Size"));
    auto* w = axisBox(QStringLiteral("Width"), QStringLiteral("&Width:"), widthGroup, widthEdit, this);
    auto* h = axisBox(QStringLiteral("Height"), QStringLiteral("&Height:"), heightGroup, heightEdit, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* axes = new QHBoxLayout;
    axes->addWidget(w);
    axes->addWidget(h);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addWidget(buttons);
}

void SizeDialog::SetLimits(const QSize& surface)
{
    // qMax keeps the maximum at or above the minimum of 1: a surface 0 wide still gives a range of
    // 1 to 1.
    widthEdit->setMaximum(qMax(surface.width(), 1));
    heightEdit->setMaximum(qMax(surface.height(), 1));
}

Arrange::Size SizeDialog::WidthMode() const { return Arrange::Size(widthGroup->checkedId()); }
Arrange::Size SizeDialog::HeightMode() const { return Arrange::Size(heightGroup->checkedId()); }
int SizeDialog::WidthValue() const { return widthEdit->value(); }
int SizeDialog::HeightValue() const { return heightEdit->value(); }
