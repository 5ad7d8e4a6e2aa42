#pragma once
// Label windows under test: a scripted shell (program folder, PDF printers,
// the registered classes), a label size from a printer set-up, modal
// dialogs answered by real clicks once they show, and screenshots.

#include "../../document/label_doc_support.h"

#include "label/document/mdilabel.h"
#include "label/ui/designer/designsurface.h"
#include "label/ui/labelwindow.h"
#include "platform/control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace designertest {

// Runs `act` on the next modal dialog of class T once it is the active
// modal widget; fails the test when none shows within ten seconds.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (!dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        }
    });
    timer->start();
}

// Lets events run until the condition holds (true) or five seconds pass.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Clicks the message box's button of that role.
inline void ClickButton(QMessageBox* box, QMessageBox::StandardButton which)
{
    QAbstractButton* b = box->button(which);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Saves a PNG of the widget for people to look at (never compared).
inline void Screenshot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(STAVORA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A placing button that remembers whether it is held down.
struct FakeButton : PlacingToolButton {
    void SetDown(bool d) override { down = d; }
    bool down = false;
};

// A 100 by 50 mm label at 600 dots per inch: a 500 by 250 surface.
struct DesignerFixture {
    DesignerFixture()
    {
        host.saveSetup(1, 0, PageSettings(100, 50, 600, 600));
        // The program's own placeholder pictures, where the build made them.
        for (const char* name : {"Barcode.bmp", "pdf417.bmp"}) {
            const QString built = qEnvironmentVariable("STAVORA_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
            if (QFile::exists(built)) {
                QFile::remove(host.filePath(QLatin1String(name)));
                QFile::copy(built, host.filePath(QLatin1String(name)));
            }
        }
    }

    std::unique_ptr<LabelWindow> newWindow()
    {
        auto w = std::make_unique<LabelWindow>(host);
        w->document().ApplyPrinterSetup();
        w->SetErrorHandler([this](const QString& m) { errors << m; });
        w->show();
        return w;
    }

    // Places an element of the class with a click at the point.
    Control* place(LabelWindow& w, const QString& className, QPoint at)
    {
        FakeButton button;
        w.document().BeginPlacing(className, &button);
        EXPECT_TRUE(button.down);
        const auto before = w.document().Elements().size();
        QTest::mouseClick(&w.surface(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(button.down) << "the add button stays down";
        EXPECT_EQ(w.document().Elements().size(), before + 1);
        return w.document().Elements().empty() ? nullptr : w.document().Elements().back();
    }

    FakeLabelHost host{QStringList{QStringLiteral("PDF"), QStringLiteral("Label Writer")}};
    QStringList errors;
};

// Drags with the left button from one surface point to another.
inline void Drag(QWidget* surface, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(surface, Qt::LeftButton, modifiers, from);
    const QPoint mid = from + (to - from) / 2;
    QTest::mouseMove(surface, mid);
    QTest::mouseMove(surface, to);
    QTest::mouseRelease(surface, Qt::LeftButton, modifiers, to);
}

} // namespace designertest
