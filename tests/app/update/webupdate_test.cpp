// The check at start, the wizard and the downloads against a web server on
// the loopback address started by the test.
#include "http_server.h"
#include "update_fixture.h"

#include "app/update/updatewizard.h"
#include "app/update/wuform.h"
#include "qstring_printer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own loopback server and temporary folder. The hooks made in makeForm write
// every question, message box, log line and updater argument into the fields below, so tests check
// what the form asked and did without any real dialog, updater or shutdown.
class WebUpdateTest : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp ends the test before its body runs, so no test talks to a server
    // that failed to listen or downloads into a folder that could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(downloads.isValid());
    }

    // The site of a release: the information and its package.
    void publish(const QString& version, const QString& validation = QStringLiteral("[6][3]"),
                 const QString& packagePath = QStringLiteral("/pkg/XXXXX-1.1.tar.gz"))
    {
        // The information names a package path containing XXXXX, but the package is served only
        // under the stavoraTPPsetup name. A download can therefore succeed only if the form puts
        // that name in place of XXXXX. The start-check test relies on a later call replacing the
        // information served by an earlier one.
        server.serve(QStringLiteral("/updates/stavora/stavoraupdate.inf"),
                     signedInfo(version, validation, server.url(packagePath), package));
        server.serve(QStringLiteral("/pkg/stavoraTPPsetup-1.1.tar.gz"), package);
    }

    std::unique_ptr<Twuform> makeForm(bool autoCheck, std::function<void(QWizard&)> wizard = {})
    {
        Twuform::Hooks hooks;
        hooks.context = [this] {
            UpdateContext c;
            c.url = server.url(QStringLiteral("/updates/stavora/stavoraupdate.inf"));
            c.csType = 6;
            c.updateid = 3;
            c.currentVersion = QStringLiteral("1.0.0.0");
            c.keys = {MakerUpdateKey(), testPublicKey()};
            c.downloadFolder = downloads.filePath(QStringLiteral("update"));
            return c;
        };
        // Every question is recorded and answered with `answer`, so a test declines the start
        // question or the restart by setting it to false before making the form.
        hooks.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        hooks.inform = [this](const QString& text) { boxes << text; };
        hooks.startUpdater = [this](const QStringList& args) {
            updaterArgs = args;
            return true;
        };
        // closed copies `closes`. A test that sets closes to false therefore sees the close
        // refused and closed still false.
        hooks.closeProgram = [this] {
            closed = closes;
            return closes;
        };
        // Tests that need finer control of the wizard pass their own driver; the rest get
        // driveWizard.
        hooks.runWizard = wizard ? wizard : [this](QWizard& w) { driveWizard(w); };
        hooks.log = [this](const QString& line) { logged << line; };
        // With autoCheck true, the start check has finished by the time construction returns. The
        // start-check test reads `questions` straight after makeForm, with no wait.
        return std::make_unique<Twuform>(hooks, autoCheck);
    }

    // Next through every page, then Finish; stops when the wizard closes.
    void driveWizard(QWizard& w)
    {
        // The hook receives a QWizard that is the UpdateWizard, whose page ids and packages() the
        // loop below needs.
        auto& wizard = static_cast<UpdateWizard&>(w);
        pages.clear();
        // pages records each page entered, giving the order the full-run test expects: check,
        // download, install.
        QObject::connect(&wizard, &QWizard::currentIdChanged, &wizard, [this](int id) { pages << id; });
        wizard.show();
        // Ten steps bound the loop, so a wizard stuck on one page fails the test instead of
        // hanging. Each step waits up to 20 seconds for the page to be complete or the wizard to
        // close.
        for (int step = 0; step < 10 && wizard.isVisible(); ++step) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !wizard.isVisible() || wizard.currentPage()->isComplete(); }, 20000));
            if (!wizard.isVisible())
                break;
            // The install page is ended with Finish and the check page with Next. Any other page
            // is the download page, which the wizard leaves by itself, so the loop only waits
            // until the id changes or the wizard closes.
            if (wizard.currentId() == UpdateWizard::InstallPageId)
                wizard.accept();
            else if (wizard.currentId() == UpdateWizard::CheckPageId)
                wizard.next();
            else
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return !wizard.isVisible() || wizard.currentId() != UpdateWizard::DownloadPageId; }, 20000));
        }
        // Read after the loop, so the list holds whatever the wizard downloaded, and nothing when
        // it stopped earlier.
        downloadedFiles = wizard.packages();
    }

    TestHttpServer server;
    QTemporaryDir downloads;
    // A 29-character phrase repeated 200 times gives 5800 bytes, so half the package, as used in
    // the progress test, is 2900 bytes.
    QByteArray package = QByteArray("a package of the new version ").repeated(200);
    QStringList questions, boxes, updaterArgs, downloadedFiles, logged;
    QList<int> pages;
    // Each test starts with yes to every question and a program that closes; tests that change
    // answer or closes do so before making their form.
    bool answer = true;
    bool closes = true; // the program closes when asked to
    bool closed = false;
};

TEST_F(WebUpdateTest, NoCheckAtStartWhenSwitchedOff)
{
    publish(QStringLiteral("1.1.0.0"));
    auto form = makeForm(false);
    // The test waits 50 ms and then finds no request at all: with autoCheck false the form does
    // not even fetch the information.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(WebUpdateTest, TheStartCheckAsksOnlyForANewVersionMeantForUs)
{
    const struct {
        const char* version;
        const char* validation;
        bool asked;
    } cases[] = {
        {"1.1.0.0", "[6][3]", true},
        {"1.0.0.0", "[6][3]", false},
        {"1.1.0.0", "[1 2 7][3]", false},
        {"1.1.0.0", "[6][4 5]", false},
    };
    // boxes is never cleared here, so it must stay empty across all four cases. [1 2 7] leaves out
    // type 6 and [4 5] leaves out id 3, so only the first case is meant for this installation.
    for (const auto& c : cases) {
        questions.clear();
        publish(QString::fromUtf8(c.version), QString::fromUtf8(c.validation));
        // Each start question is declined, so only its presence is checked.
        answer = false;
        auto form = makeForm(true);
        EXPECT_EQ(questions, c.asked ? QStringList{Twuform::NewVersionQuestion} : QStringList()) << c.version << c.validation;
        EXPECT_TRUE(boxes.isEmpty()) << "the start check shows nothing else";
    }
}

TEST_F(WebUpdateTest, AStartCheckWithTheServerDownShowsNothing)
{
    publish(QStringLiteral("1.1.0.0"));
    // The information is published and then the server closed, so the fetch fails. A failing start
    // check stays silent, whereas the fault test shows the wizard reporting the same failure.
    server.close();
    auto form = makeForm(true);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(WebUpdateTest, TheWizardDownloadsVerifiesAndHandsOverToTheUpdater)
{
    publish(QStringLiteral("1.1.0.0"));
    auto form = makeForm(false);
    // The whole path runs with the default driver: fetch and check, download, verify, ask to
    // restart, start the updater and close.
    form->RunWizard();
    EXPECT_EQ(pages, (QList<int>{UpdateWizard::CheckPageId, UpdateWizard::DownloadPageId, UpdateWizard::InstallPageId}));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    ASSERT_EQ(downloadedFiles.size(), 1);
    // "XXXXX" became the SystmOne setup; the name lacks "Setup", so it stays.
    EXPECT_TRUE(downloadedFiles[0].endsWith(QStringLiteral("/update/stavoraTPPsetup-1.1.tar.gz")));
    QFile f(downloadedFiles[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), package);
    EXPECT_EQ(questions, QStringList{Twuform::RestartQuestion});
    EXPECT_TRUE(updaterArgs.contains(downloadedFiles[0]));
    // The updater's arguments must carry both the file path and the SHA-256 of the package bytes
    // as hex.
    EXPECT_TRUE(updaterArgs.contains(QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())));
    EXPECT_TRUE(closed);
    // The wizard's log follows each step.
    EXPECT_EQ(logged, (QStringList{QStringLiteral("Checking for a new version at ")
                                       + server.url(QStringLiteral("/updates/stavora/stavoraupdate.inf")),
                                   QStringLiteral("Version 1.1.0.0 of 12/12/2026 is available"),
                                   QStringLiteral("Downloading version 1.1.0.0"),
                                   QStringLiteral("Downloaded and verified ") + downloadedFiles[0],
                                   QStringLiteral("Shutting down: stavora-update installs version 1.1.0.0")}));
}

TEST_F(WebUpdateTest, NoUpdaterRunsUnlessTheProgramCloses)
{
    const struct {
        const char* name;
        bool answer, closes;
        QStringList boxes;
        QString logged;
    } cases[] = {
        {"No to the restart", false, true, {}, QStringLiteral("Not shut down: version 1.1.0.0 is not installed")},
        // A document whose changes the user kept open stops the close.
        {"the program stays open", true, false,
         {QStringLiteral("Stavora was not closed, so version 1.1.0.0 is not installed\rUpdate discontinued")},
         QStringLiteral("Update discontinued: Stavora was not closed, so version 1.1.0.0 is not installed")},
    };
    // The package is published once for both cases; each case makes a new form with its own answer
    // and closes.
    publish(QStringLiteral("1.1.0.0"));
    for (const auto& c : cases) {
        questions.clear();
        boxes.clear();
        logged.clear();
        updaterArgs.clear();
        answer = c.answer;
        closes = c.closes;
        auto form = makeForm(false);
        form->RunWizard();
        // Both cases reach the restart question, and neither starts the updater.
        EXPECT_EQ(questions, QStringList{Twuform::RestartQuestion}) << c.name;
        EXPECT_TRUE(updaterArgs.isEmpty()) << c.name;
        EXPECT_FALSE(closed) << c.name;
        // The box joins the reason and "Update discontinued" with \r, while the log joins them
        // with a colon.
        EXPECT_EQ(boxes, c.boxes) << c.name;
        // QList::value returns an empty string when nothing was logged, so an empty log fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(logged.value(logged.size() - 1), c.logged) << c.name;
    }
}

TEST_F(WebUpdateTest, TheProgramStartedAgainAfterAFailedInstallSaysWhy)
{
    // The variable is set before the form exists, as a program started again would find it.
    qputenv("STAVORA_UPDATE_FAILED", "The package x cannot be unpacked");
    auto form = makeForm(false);
    EXPECT_FALSE(qEnvironmentVariableIsSet("STAVORA_UPDATE_FAILED")) << "a later updater must not inherit it";
    // The message box comes after construction returns, so the test waits up to 5 seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The update could not be installed: The package x cannot be unpacked"
                                                "\rUpdate discontinued")});
    EXPECT_EQ(logged, QStringList{QStringLiteral("Update discontinued: The update could not be installed: "
                                                 "The package x cannot be unpacked")});
}

TEST_F(WebUpdateTest, TheWizardSaysWhenThereIsNothingNew)
{
    // When the version already running is published, the wizard reports nothing new in a box
    // instead of offering a download.
    publish(QStringLiteral("1.0.0.0"));
    auto form = makeForm(false);
    form->RunWizard();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("No new version available")});
}

TEST_F(WebUpdateTest, EveryFaultStopsTheUpdateWithItsReason)
{
    // The two paths publish uses: the information and the renamed package.
    const QString info = QStringLiteral("/updates/stavora/stavoraupdate.inf");
    const QString pkg = QStringLiteral("/pkg/stavoraTPPsetup-1.1.tar.gz");
    const struct {
        const char* name;
        std::function<void(TestHttpServer&, const QByteArray&)> arrange;
        const char* reason;
    } cases[] = {
        {"server down", [](TestHttpServer& s, const QByteArray&) { s.close(); }, "could not be fetched"},
        {"missing information", [&](TestHttpServer& s, const QByteArray&) { s.answer(info, {404, "no", {}, -1, false}); },
         "could not be fetched"},
        {"truncated download",
         [&](TestHttpServer& s, const QByteArray& p) { s.answer(pkg, {200, p, {}, p.size() / 2, false}); }, "fetched"},
        {"tampered package",
         [&](TestHttpServer& s, const QByteArray& p) {
             QByteArray bad = p;
             // Same size with one byte changed, so neither the length check nor the transfer
             // notices; only the comparison with the signed file does.
             bad[10] = 'X';
             s.serve(pkg, bad);
         },
         "not the file the maker signed"},
        {"tampered information",
         [&](TestHttpServer& s, const QByteArray& p) {
             // The information is altered after it was signed, so its signature no longer matches.
             s.serve(info, signedInfo(QStringLiteral("1.1.0.0"), QStringLiteral("[6][3]"),
                                      s.url(QStringLiteral("/pkg/XXXXX-1.1.tar.gz")), p)
                               .replace("Faster", "Slower"));
         },
         "signature"},
        {"larger than stated", [&](TestHttpServer& s, const QByteArray& p) { s.serve(pkg, p + "more"); },
         "larger than the update information says"},
        {"redirect to another host",
         [&](TestHttpServer& s, const QByteArray&) {
             // The redirect names localhost on the same port; the download must end as not
             // fetched.
             s.answer(pkg, {302, {}, QStringLiteral("http://localhost:%1/elsewhere").arg(s.serverPort()), -1, false});
         },
         "fetched"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        closed = false;
        // Each case gets a fresh server, so a case that closes it or spoils a path leaves nothing
        // behind for the next.
        TestHttpServer fresh;
        ASSERT_TRUE(fresh.start());
        server.close();
        // Each case on a server of its own.
        server.answer(info, {});
        fresh.serve(info, signedInfo(QStringLiteral("1.1.0.0"), QStringLiteral("[6][3]"),
                                     fresh.url(QStringLiteral("/pkg/XXXXX-1.1.tar.gz")), package));
        fresh.serve(pkg, package);
        // arrange runs after the good information and package are served, so each case spoils
        // exactly one thing.
        c.arrange(fresh, package);
        Twuform::Hooks hooks;
        hooks.context = [&fresh, &info, this] {
            UpdateContext ctx;
            // The server-down case has closed fresh, so a fixed loopback URL is used in place of
            // its own.
            ctx.url = fresh.isListening() ? fresh.url(info) : QStringLiteral("http://127.0.0.1:9/x.inf");
            ctx.csType = 6;
            ctx.updateid = 3;
            ctx.currentVersion = QStringLiteral("1.0.0.0");
            ctx.keys = {testPublicKey()};
            ctx.downloadFolder = downloads.filePath(QStringLiteral("update"));
            return ctx;
        };
        // Every question is answered yes, so each stop comes from the fault and never from a
        // declined question.
        hooks.confirm = [](const QString&) { return true; };
        hooks.inform = [this](const QString& text) { boxes << text; };
        hooks.startUpdater = [this](const QStringList& args) {
            updaterArgs = args;
            return true;
        };
        hooks.closeProgram = [this] {
            closed = true;
            return true;
        };
        hooks.runWizard = [this](QWizard& w) { driveWizard(w); };
        QStringList log;
        hooks.log = [&log](const QString& line) { log << line; };
        Twuform form(hooks, false);
        form.RunWizard();
        ASSERT_EQ(boxes.size(), 1) << c.name;
        // Each fault gives exactly one box, holding the expected reason.
        EXPECT_TRUE(boxes[0].contains(QLatin1String(c.reason))) << c.name << ": " << qPrintable(boxes[0]);
        EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("\rUpdate discontinued"))) << c.name;
        // The last log line is "Update discontinued: " followed by the part of the box before \r.
        EXPECT_EQ(log.value(log.size() - 1), QStringLiteral("Update discontinued: ") + boxes[0].section(QLatin1Char('\r'), 0, 0))
            << c.name;
        EXPECT_FALSE(closed) << c.name;
        // No fault may leave the package in the download folder, including truncated or tampered
        // bytes.
        EXPECT_FALSE(QFile::exists(downloads.filePath(QStringLiteral("update/stavoraTPPsetup-1.1.tar.gz")))) << c.name;
    }
}

TEST_F(WebUpdateTest, TheProgressBarFollowsTheDownload)
{
    publish(QStringLiteral("1.1.0.0"));
    // Half the package comes, then the rest when the test lets it.
    server.answer(QStringLiteral("/pkg/stavoraTPPsetup-1.1.tar.gz"), {200, package, {}, package.size() / 2, false, true});
    QList<int> halfway;
    auto form = makeForm(false, [&](QWizard& w) {
        auto& wizard = static_cast<UpdateWizard&>(w);
        // gateReached fires once the first half is sent. The check is queued with singleShot(0),
        // so it runs from the event loop rather than inside the server's signal.
        QObject::connect(&server, &TestHttpServer::gateReached, &wizard, [&] {
            QTimer::singleShot(0, &wizard, [&] {
                // The test waits until the bar shows exactly the 2900 bytes sent and records value
                // and maximum, expecting {2900, 5800}. Only then does it open the gate for the
                // rest.
                EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.progress->value() == package.size() / 2; }, 20000));
                halfway = {wizard.progress->value(), wizard.progress->maximum()};
                server.openGate(QStringLiteral("/pkg/stavoraTPPsetup-1.1.tar.gz"));
            });
        });
        driveWizard(wizard);
        // Once the rest has arrived, the bar stands at its maximum.
        EXPECT_EQ(wizard.progress->value(), wizard.progress->maximum());
    });
    form->RunWizard();
    EXPECT_EQ(halfway, (QList<int>{int(package.size() / 2), int(package.size())}));
    EXPECT_EQ(downloadedFiles.size(), 1);
}

TEST_F(WebUpdateTest, CancelStopsTheDownload)
{
    publish(QStringLiteral("1.1.0.0"));
    // The package never finishes arriving.
    server.answer(QStringLiteral("/pkg/stavoraTPPsetup-1.1.tar.gz"), {200, package, {}, 10, true});
    bool closedDuringDownload = false;
    // form is declared before it is assigned because the driver captures it by reference to reach
    // webUpdate(). The driver only runs inside RunWizard, after the assignment.
    std::unique_ptr<Twuform> form;
    form = makeForm(false, [&](QWizard& w) {
        // The first progress signal rejects the wizard, so the cancel lands while the held-open
        // download is still coming. exec runs the wizard modally in place of driveWizard.
        auto& wizard = static_cast<UpdateWizard&>(w);
        // Next once the check is done (after its step has unwound).
        QObject::connect(&wizard, &UpdateWizard::checkDone, &wizard,
                         [&wizard] { QTimer::singleShot(0, &wizard, [&wizard] { wizard.next(); }); });
        // The user presses Cancel while the package is coming.
        QObject::connect(&form->webUpdate(), &WebUpdate::progress, &wizard, [&wizard] { wizard.reject(); });
        wizard.exec();
        // downloaded() is false when the wizard closed before the package was complete.
        closedDuringDownload = !wizard.downloaded();
    });
    // A one-minute transfer timeout keeps the held-open download from timing out first, so the
    // cancel is what ends it.
    form->webUpdate().setTransferTimeout(60000);
    form->RunWizard();
    EXPECT_TRUE(closedDuringDownload);
    EXPECT_TRUE(boxes.isEmpty()) << "a cancel is the user's own: " << qPrintable(boxes.join('\n'));
    // The cancel leaves "Cancelled" as the last log line, where a fault would leave "Update
    // discontinued".
    EXPECT_EQ(logged.value(logged.size() - 1), QStringLiteral("Cancelled"));
    EXPECT_FALSE(closed);
}

} // namespace
