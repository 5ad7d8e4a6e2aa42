/*
 * Builds the start-up splash window: a fixed 460 by 300 frameless window that stays on top, with
 * the name, clinical-system, version and disclaimer labels stacked over a painted gradient. The
 * setters replace the text of two labels, and the getters read that text back. The window closes
 * itself after ShowMilliseconds or on any mouse press, and it frees itself when it closes.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

const QString Tsplashform::Disclaimer = QStringLiteral(
    "Stavora is an aid to the staff of the practice. It does not replace the judgement of the healthcare "
    "professionals, who remain responsible for the care of each patient and for checking every label "
    "before it is used.");

Tsplashform::Tsplashform(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splashform"));
    // It has no caption; the name tells it apart from the program's boxes.
    setWindowTitle(QStringLiteral("Stavora is starting"));
    // Whether the timer or a click closes the window, this attribute deletes it, so a caller's
    // pointer to it is dangling once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(460, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto* name = new QLabel(QStringLiteral("Stavora"), this);
    QFont big = name->font();
    big.setPointSize(28);
    big.setBold(true);
    name->setFont(big);
    for_ = new QLabel(QStringLiteral("For iSOFT Premiere"), this);
    for_->setObjectName(QStringLiteral("ForLabel"));
    QFont medium = for_->font();
    medium.setPointSize(13);
    for_->setFont(medium);
    version_ = new QLabel(QStringLiteral("File Version:"), this);
    version_->setObjectName(QStringLiteral("VersionLabel"));
    auto* disclaimer = new QLabel(Disclaimer, this);
    disclaimer->setWordWrap(true);
    QFont small = disclaimer->font();
    small.setPointSize(8);
    disclaimer->setFont(small);
    // A transparent background on every label lets the gradient drawn in paintEvent show through
    // behind the text.
    for (QLabel* l : {name, for_, version_, disclaimer})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    layout->addWidget(name);
    layout->addWidget(for_);
    layout->addStretch(1);
    layout->addWidget(version_);
    layout->addWidget(disclaimer);
    // Moves the window's centre onto the primary screen's centre; if there is no screen, the
    // window stays where Qt places it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // The timer is bound to this window, so it is dropped if the window goes away first, and a
    // click before it fires has no second close to fear.
    QTimer::singleShot(ShowMilliseconds, this, &QWidget::close);
}

void Tsplashform::SetClinicalSystem(const QString& name)
{
    // Replaces the whole text of the label, so only the last name given is shown.
    for_->setText(QStringLiteral("For ") + name);
}

void Tsplashform::SetFileVersion(const QString& version)
{
    version_->setText(QStringLiteral("File Version: ") + version);
}

QString Tsplashform::ForText() const
{
    return for_->text();
}

QString Tsplashform::VersionText() const
{
    return version_->text();
}

// Paints the whole window from navy at the top left to a lighter blue at the bottom right; the
// labels draw on top of it.
void Tsplashform::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(40, 70, 170));
    painter.fillRect(rect(), gradient);
}

void Tsplashform::mousePressEvent(QMouseEvent*)
{
    close();
}
