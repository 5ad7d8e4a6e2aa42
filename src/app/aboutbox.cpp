/*
 * Builds a fixed-size about dialog: icon and an 18-point bold name across the top, a description
 * label beneath, and an OK button that accepts. The description starts empty; a caller formats the
 * three values with Description and passes the text to SetDescription, and DescriptionText reads
 * back what the label shows.
 */
#include "app/aboutbox.h"

#include "app/icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(StavoraIcon(QStringLiteral("stavora")).pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("Stavora"), this);
    QFont big = name->font();
    big.setPointSize(18);
    big.setBold(true);
    name->setFont(big);
    top->addWidget(icon);
    top->addWidget(name, 1);
    layout->addLayout(top);
    // The object name "Comments" lets other code find this label by name.
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("Comments"));
    layout->addWidget(description_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // The dialog takes the size of its contents and cannot be resized, so it grows to fit the
    // description set later.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutBox::Description(const QString& programVersion, const QString& clinicalSystem,
                               const QString& bridgeVersion)
{
    return QStringLiteral("Program Version: %1\nClinical Interface: %2\nClinical Interface Version: %3")
        .arg(programVersion, clinicalSystem, bridgeVersion);
}

void TAboutBox::SetDescription(const QString& text)
{
    description_->setText(text);
}

QString TAboutBox::DescriptionText() const
{
    return description_->text();
}
