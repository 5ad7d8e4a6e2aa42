#include "label/ui/topmost.h"

#include "platform/desktop/x11_activation.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

// How often a shown window asks again to be in front, and how long apart:
// the window manager may not have mapped it when the first request came.
constexpr int ActivationTries = 6;
constexpr int ActivationRetryMs = 200;

class FrontOnShow : public QObject {
public:
    FrontOnShow(QWidget* window, std::optional<PrintTimePlace> place)
        : QObject(window), window_(window), place_(place)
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
            if (place_)
                centre(*place_);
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
    void centre(PrintTimePlace place)
    {
        QRect frame = window_->frameGeometry();
        if (QWidget* main = place == PrintTimePlace::MainWindow ? ShownMainWindow() : nullptr) {
            frame.moveCenter(main->frameGeometry().center());
        } else {
            QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
            if (!screen)
                return;
            frame.moveCenter(screen->availableGeometry().center());
        }
        window_->move(frame.topLeft());
    }

    QWidget* window_;
    std::optional<PrintTimePlace> place_; // none: the window places itself
    QTimer retry_;
    int tries_ = 0;
};

} // namespace

QWidget* ShownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

void MakePrintTimeWindow(QWidget* window, PrintTimePlace place)
{
    window->setParent(nullptr);
    window->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    window->installEventFilter(new FrontOnShow(window, place));
}

void FrontWhenShown(QWidget* window)
{
    window->installEventFilter(new FrontOnShow(window, std::nullopt));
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
