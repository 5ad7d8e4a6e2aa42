/*
 * Opens one label window per given title and reports, through an application-wide event filter,
 * each key event and each focus change of a top-level window on standard output. With an answer
 * title set, Ctrl+Shift+R in any window opens a further window of that title, and releasing
 * Escape, Return or Enter in a window of that title closes it. runKeyWindows prints "ready" once
 * every initial window is exposed.
 */
#include "keywindows.h"

#include "keysymname.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// WA_DeleteOnClose frees a closed answer window; StrongFocus lets the label take keyboard focus.
QLabel* makeWindow(const QString& title)
{
    auto* w = new QLabel(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->setFocusPolicy(Qt::StrongFocus);
    w->resize(360, 120);
    return w;
}

// Watches the key and activation events that reach any of our windows.
class Recorder : public QObject {
public:
    explicit Recorder(QString answerTitle) : answerTitle_(std::move(answerTitle)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each event reaches the QWindow first and then its widgets: take it once.
        if (!watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool down = event->type() == QEvent::KeyPress;
            say(QStringLiteral("key\t%1\t%2\t%3")
                    .arg(down ? QStringLiteral("down") : QStringLiteral("up"),
                         keysymName(key->nativeVirtualKey()), window->title()));
            // Each press opens a new answer window, even when one is already open; an empty answer
            // title turns this off.
            if (down && key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier)
                && (key->modifiers() & Qt::ShiftModifier) && !answerTitle_.isEmpty())
                openAnswer();
            // Matching is by title, so an initial window with the answer title closes too. The
            // close is deferred with a zero-delay timer, so the window is not closed while its own
            // event is still being filtered.
            if (!down && window->title() == answerTitle_
                && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                QTimer::singleShot(0, window, [window] { window->close(); });
        } else if (event->type() == QEvent::FocusIn) {
            // FocusIn at the QWindow marks the window becoming active, which is printed as
            // "active".
            say(QStringLiteral("active\t%1").arg(window->title()));
        }
        return false;
    }

private:
    void openAnswer()
    {
        QLabel* w = makeWindow(answerTitle_);
        w->show();
        w->activateWindow();
        say(QStringLiteral("opened\t%1").arg(answerTitle_));
    }

    QString answerTitle_;
};

} // namespace

int runKeyWindows(const KeyWindowsOptions& options)
{
    QApplication::setQuitOnLastWindowClosed(false);
    Recorder recorder(options.answerTitle);
    qApp->installEventFilter(&recorder);

    // Only the initial windows; the ready poll never waits for an answer window.
    std::vector<QLabel*> windows;
    int x = 0;
    for (const QString& title : options.titles) {
        QLabel* w = makeWindow(title);
        // Offsets each window diagonally: 0,0 then 40,40 then 80,80.
        w->move(x, x);
        x += 40;
        w->show();
        windows.push_back(w);
    }

    // "ready" once every window is mapped and exposed, so that a test never
    // looks for a window that is not there yet.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QLabel* w : windows)
            if (!w->windowHandle() || !w->windowHandle()->isExposed())
                return;
        poll.stop();
        say(QStringLiteral("ready"));
    });
    poll.start(10);
    return qApp->exec();
}
