// The message windows and the event loop's error guard.
#include "app/aboutbox.h"
#include "app/application.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/messages.h"
#include "app/singleinstance.h"
#include "app/splash.h"
#include "mainform_fixture.h"

#include <QLabel>
#include <QTimer>

namespace {

// An object whose handler throws on User events and counts every other event it receives.
class Throwing : public QObject {
public:
    int delivered = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw Exception(QStringLiteral("The label file is damaged"));
        ++delivered;
        return QObject::event(e);
    }
};

} // namespace

// The first event throws. DeliverGuarded returns false, and the error reaches the recorder once as
// a box captioned with the program title and the log once as an ERROR line. The second event is
// then delivered normally, so delivered counts just that one.
TEST(EventLoopGuard, AnErrorIsShownAndLoggedOnceAndTheProgramGoesOn)
{
    TempProgDir dir;
    EventLog log(dir.progDir());
    log.Rotate();
    NotedMessages messages;
    ErrorReporter errors(&log, &messages);
    Throwing target;
    QEvent bad(QEvent::User);
    EXPECT_FALSE(DeliverGuarded(&errors, [&] { return QCoreApplication::sendEvent(&target, &bad); }));
    QEvent good(QEvent::Type(QEvent::User + 1));
    DeliverGuarded(&errors, [&] { return QCoreApplication::sendEvent(&target, &good); });
    EXPECT_EQ(target.delivered, 1);
    EXPECT_EQ(messages.shown, QStringList{"Stavora: The label file is damaged"});
    const QStringList lines = log.ReadLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - **ERROR** The label file is damaged"))) << lines[0].toStdString();
}

TEST(MessageWindows, InformationWindowIsTopMostAndOwnedByNoWindow)
{
    QtMessageUi ui;
    QString shownText;
    bool onTop = false;
    // The value starts non-null, so the final null check passes only if the window was found and
    // had no parent.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    // ShowTopMostMessage does not return until its window closes, so a zero timer queues the check
    // to run while the window is up; the check reads the window's text, flag and parent and then
    // accepts it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<TFormontopfrm*>(w); info && info->isVisible()) {
                shownText = info->msg()->text();
                onTop = info->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                parent = info->parentWidget();
                EXPECT_EQ(info->windowTitle(), QStringLiteral("Information"));
                info->accept();
            }
    });
    ui.ShowTopMostMessage(QStringLiteral("No appointments found"));
    EXPECT_EQ(shownText, QStringLiteral("No appointments found"));
    EXPECT_TRUE(onTop);
    EXPECT_EQ(parent, nullptr);
}

TEST(MessageWindows, AboutBoxAndSplashTexts)
{
    EXPECT_EQ(TAboutBox::Description(QStringLiteral("1.0.0.0"), QStringLiteral("Demonstration"), QStringLiteral("2.1")),
              QStringLiteral("Program Version: 1.0.0.0\nClinical Interface: Demonstration\n"
                             "Clinical Interface Version: 2.1"));
    // The splash deletes itself, and a QPointer watches it so the wait can see it go.
    auto* splash = new Tsplashform;
    QPointer<Tsplashform> guard(splash);
    EXPECT_EQ(splash->ForText(), QStringLiteral("For iSOFT Premiere"));
    splash->SetClinicalSystem(QStringLiteral("TPP SystmOne"));
    splash->SetFileVersion(QStringLiteral("1.0.0.0"));
    EXPECT_EQ(splash->ForText(), QStringLiteral("For TPP SystmOne"));
    EXPECT_EQ(splash->VersionText(), QStringLiteral("File Version: 1.0.0.0"));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    splash->show();
    // It goes by itself after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 15000));
}

// The first copy claims the title. The second fails to claim it and asks the first to come
// forward, which must emit comeToFront once. A different title claims independently in the same
// folder.
TEST(SingleInstanceGuard, TheSecondCopyFindsTheFirstAndCallsItToTheFront)
{
    TempProgDir dir;
    SingleInstance first(QStringLiteral("Stavora"), dir.path());
    ASSERT_TRUE(first.Claim());
    int calls = 0;
    QObject::connect(&first, &SingleInstance::comeToFront, [&] { ++calls; });

    SingleInstance second(QStringLiteral("Stavora"), dir.path());
    EXPECT_FALSE(second.Claim());
    EXPECT_TRUE(second.AskFirstToFront());
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));

    // Another title is another program.
    SingleInstance other(QStringLiteral("Emulator"), dir.path());
    EXPECT_TRUE(other.Claim());
}

TEST(SingleInstanceGuard, ALockLeftByACopyThatDiedIsTakenOver)
{
    TempProgDir dir;
    SingleInstance probe(QStringLiteral("Stavora"), dir.path());
    // A lock file naming a process that no longer runs.
    dir.writeFile(QFileInfo(probe.LockFileName()).fileName(), "999999\nstavora\n\n");
    EXPECT_TRUE(probe.Claim());
}
