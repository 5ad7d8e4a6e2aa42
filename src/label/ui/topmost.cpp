#include "label/ui/topmost.h"

#include "platform/desktop/x11_activation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// How often a shown window asks again to be in front, and how long apart:
// the window manager may not have mapped it when the first request came.
constexpr int ActivationTries = 6;
constexpr int ActivationRetryMs = 200;

class FrontOnShow : public QObject {
public:
    explicit FrontOnShow(QWidget* window) : QObject(window), window_(window)
    {
        retry_.setInterval(ActivationRetryMs);
        connect(&retry_, &QTimer::timeout, this, [this] {
            if (window_->isActiveWindow() || ++tries_ >= ActivationTries || !window_->isVisible()) {
                retry_.stop();
                return;
            }
            BringWindowToFront(window_);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            centre();
            tries_ = 0;
            QTimer::singleShot(0, this, [this] { BringWindowToFront(window_); });
            retry_.start();
        } else if (watched == window_
                   && (event->type() == QEvent::Hide || event->type() == QEvent::WindowActivate)) {
            // Once in front, the user may go elsewhere: no more asking.
            retry_.stop();
        }
        return false;
    }

private:
    void centre()
    {
        QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }

    QWidget* window_;
    QTimer retry_;
    int tries_ = 0;
};

} // namespace

void MakePrintTimeWindow(QWidget* window)
{
    window->setParent(nullptr);
    window->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    window->installEventFilter(new FrontOnShow(window));
}

void BringWindowToFront(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
    // Qt's own request carries the time of the last event it saw, which
    // focus-stealing prevention refuses when the user was busy elsewhere.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        activateWindowWithUserTime(WindowId(window->winId()));
}
