// The clinical session through the real COM runtime: the demonstration
// bridge registered into a private class registry, a class that is not
// registered, and a registered library that is missing or broken.
//
// The bridge reads "ZIDA.ini" beside the program that loaded it, so the
// scenario that reads the emulator's patient (suite HostedClinicalSession)
// runs in a copy of this test program inside a temporary program folder.
#include "clinical_fixture.h"

#include "com_test_registry.h"
#include "emulator/exchange/exchange_file.h"
#include "hosted_run.h"
#include "platform/com/class_registry.h"
#include "platform/com/client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char* const kHostedVariable = "STAVORA_CLINICAL_HOSTED";
constexpr int32_t kPublishedPatient = 4242;

QString demoBridgePath()
{
    return builtServerLibrary(QStringLiteral("libDemoBridge.so"));
}

// A session whose bridge comes from the class registry, as in the program.
class RealRuntime : public AppCoreTest {
protected:
    ~RealRuntime() override
    {
        session.Terminate();
        session.HeldInterface.reset();
        CoFreeUnusedLibraries();
    }

    Transcript t;
    ScopedComRegistry registry{comRegistryIn(dir)};
    NotingMessageUi messages{t};
    ErrorReporter errors{&log, &messages};
    ScriptedLoginUi loginUi{t};
    ClinicalSession session{log, errors};
    Tlogindlg dialog{session, dir.filePath(QStringLiteral("Stavora.ini")), &loginUi, &errors, &messages};
};

TEST_F(RealRuntime, DemonstrationBridgeBindsAndLogsInWithTheStoredLogin)
{
    ASSERT_EQ(ComRegisterServerLibrary(demoBridgePath()), S_OK) << qPrintable(ComLastErrorMessage());
    localIni().WriteString(QStringLiteral("Login"), QStringLiteral("user"), QStringLiteral("demo"));
    localIni().WriteString(QStringLiteral("Login"), QStringLiteral("pw"), EncryptText(QStringLiteral("pw1"), DefaultPassPhrase));
    session.setLoginDialog(&dialog);

    session.SplashBind();
    ASSERT_TRUE(session.ClinicalInterfaceReady) << qPrintable(session.lastBindError());
    EXPECT_TRUE(session.HeldInterface);
    EXPECT_EQ(session.VersionInfo.Clinicalsystem, QStringLiteral("Tarnell Emulator"));
    EXPECT_EQ(session.CSType(), CSTypes::Demonstration);
    EXPECT_EQ(QFileInfo(session.VersionInfo.DLLPath).canonicalFilePath(), QFileInfo(demoBridgePath()).canonicalFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(session.VersionInfo.Version).hasMatch())
        << qPrintable(session.VersionInfo.Version);

    session.BindAtStartup(); // bound already: nothing to do
    session.StartupLogin({QStringLiteral("ALIAS1"), QStringLiteral("cmduser"), QStringLiteral("cmdpw")});
    EXPECT_EQ(session.LoginAlias, QStringLiteral("ALIAS1"));
    EXPECT_EQ(session.LoginUser, QStringLiteral("demo"));
    EXPECT_EQ(session.LoginPassword, QStringLiteral("pw1"));
    session.OnActivate(QStringLiteral("3.0.0.7"));
    EXPECT_TRUE(session.ClinicalLoggedIn);
    EXPECT_TRUE(session.EnsureClinicalLogin(true));
    EXPECT_TRUE(t.empty()) << "no box and no dialog";

    const QStringList lines = logMessages();
    EXPECT_EQ(lines, QStringList({QString(), QStringLiteral("Program Version: 3.0.0.7"),
                                  QStringLiteral("Clinical Interface: Tarnell Emulator"),
                                  QStringLiteral("Clinical Interface Version: ") + session.VersionInfo.Version,
                                  QStringLiteral("Clinical Interface Path: ") + session.VersionInfo.DLLPath}));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("pw1")));
}

enum class Registration { None, LibraryMissing, LibraryBroken };

std::string registrationName(const ::testing::TestParamInfo<Registration>& info)
{
    switch (info.param) {
    case Registration::None: return "NotRegistered";
    case Registration::LibraryMissing: return "LibraryMissing";
    case Registration::LibraryBroken: return "LibraryBroken";
    }
    return "Unknown";
}

class UnusableBridge : public RealRuntime, public ::testing::WithParamInterface<Registration> {};

// Without a usable bridge the splash shows the runtime's error, the main
// window logs the failed binding, and every login attempt tries again and
// fails quietly; the program goes on without a bridge.
TEST_P(UnusableBridge, BindingFailsQuietlyAndIsRetried)
{
    QString library;
    if (GetParam() == Registration::LibraryMissing)
        library = dir.filePath(QStringLiteral("libGone.so"));
    if (GetParam() == Registration::LibraryBroken)
        library = dir.writeFile(QStringLiteral("libBroken.so"), "not a library");
    if (!library.isEmpty())
        ComRegistry().registerClass(svclinicaluiDTUIClass(), svclinicaluiTypeLibrary(), library);
    session.setLoginDialog(&dialog);

    try {
        session.SplashBind();
        ADD_FAILURE() << "the splash's object was made";
    } catch (const EOleSysError& error) {
        EXPECT_FALSE(error.message().isEmpty());
        errors.ShowStartupError(error);
    }
    session.BindAtStartup();
    session.StartupLogin({});
    EXPECT_FALSE(session.EnsureClinicalLogin(true));
    EXPECT_FALSE(session.EnsureClinicalLogin(false));
    EXPECT_FALSE(session.ClinicalInterfaceReady);
    EXPECT_FALSE(session.ClinicalInterface);
    EXPECT_FALSE(session.lastBindError().isEmpty());
    ASSERT_EQ(t.size(), 1u) << "one box, at the splash";
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("box Stavora: ")));
    const QString failed = QStringLiteral("DTUI initialisation failed");
    const QString again = QStringLiteral("Re-attempting DTUI initialisation");
    EXPECT_EQ(logMessages(), QStringList({failed, again, failed, again, failed}));
}

INSTANTIATE_TEST_SUITE_P(Registrations, UnusableBridge,
                         ::testing::Values(Registration::None, Registration::LibraryMissing,
                                           Registration::LibraryBroken),
                         registrationName);

// --- The emulator's patient through the bound session -----------------------

class HostedClinicalSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!runningHosted(kHostedVariable))
            GTEST_SKIP() << "runs inside a temporary program folder, started by ClinicalSessionHost";
    }
};

// As the program starts: splash binding, the main window's steps, the first
// activation; then the working object serves the patient the emulator
// published beside the program.
TEST_F(HostedClinicalSession, StartUpBindsLogsInAndReadsThePublishedPatient)
{
    const QString progDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    ASSERT_EQ(ComRegisterServerLibrary(demoBridgePath()), S_OK) << qPrintable(ComLastErrorMessage());
    EventLog log(progDir);
    log.Rotate();
    Transcript t;
    NotingMessageUi messages(t);
    ErrorReporter errors(&log, &messages);
    ScriptedLoginUi loginUi(t);
    {
        ClinicalSession session(log, errors);
        Tlogindlg dialog(session, progDir + QStringLiteral("Stavora.ini"), &loginUi, &errors, &messages);
        session.setLoginDialog(&dialog);
        session.SplashBind();
        session.BindAtStartup();
        session.StartupLogin({QStringLiteral("ALIAS9")});
        session.OnActivate(QStringLiteral("1.0.0.0"));
        ASSERT_TRUE(session.ClinicalLoggedIn);
        EXPECT_EQ(session.LoginUser, QStringLiteral("reception"));

        EXPECT_EQ(session.ClinicalInterface->GetPatientID(), kPublishedPatient);
        QVariant user;
        session.ClinicalInterface->GetCurrentUserID(&user);
        EXPECT_EQ(user.toString(), QStringLiteral("clin01"));
        // The splash's object shares the library's data: it needs no call.
        EXPECT_EQ(session.HeldInterface->GetPatientID(), kPublishedPatient);
        session.Terminate();
    }
    CoFreeUnusedLibraries();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(log.ReadLines().size(), 5);
}

TEST(ClinicalSessionHost, HostedScenariosPassInATemporaryProgramFolder)
{
    if (runningHosted(kHostedVariable))
        GTEST_SKIP() << "already hosted";

    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    ExchangePatient patient;
    patient.ID = kPublishedPatient;
    patient.Surname = QStringLiteral("Jones");
    patient.Forename = QStringLiteral("Ann");
    ExchangeFile::inFolder(dir.path()).writeOpenPatient(patient, QStringLiteral("clin01"), {});
    IniFile ini(dir.filePath(QStringLiteral("Stavora.ini")));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("user"), QStringLiteral("reception"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("pw"), EncryptText(QStringLiteral("x"), DefaultPassPhrase));

    runHostedCopy(dir, kHostedVariable, QStringLiteral("HostedClinicalSession.*"), 1);
}

} // namespace
