// The clinical binding and the login against a scripted bridge: the start-up
// steps, the retry loop with its reports, SystmOne's single report, and
// binding failures.
#include "clinical_fixture.h"

namespace {

// Parameter names in test output: the clinical-system type.
auto typeName = [](const auto& info) { return "Type" + std::to_string(info.param.type); };

// Command-line arguments in order: alias, user name, password.
const QStringList kArgs{QStringLiteral("ALIAS1"), QStringLiteral("cmduser"), QStringLiteral("cmdpw")};

// One clinical-system type and the alias its first login must use.
struct StartupCase {
    int16_t type;
    QString expectedAlias;
};

class StartupLogin : public ClinicalTest, public ::testing::WithParamInterface<StartupCase> {};

// Stored user name and password win over the command line's; the alias
// comes from the command line except where the type builds it from the
// stored connection fields.
TEST_P(StartupLogin, UsesStoredUserAndPasswordWithTheCommandLineAlias)
{
    const StartupCase c = GetParam();
    bind(c.type);
    // Stored user and password that must win over cmduser and cmdpw.
    storeLogin(QStringLiteral("stored"), QStringLiteral("s3cret"));
    IniFile ini = localIni();
    // Both the ini alias and every connection field are written for each type, so each case shows
    // which of them its type picks up.
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("Alias"), QStringLiteral("INIALIAS"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("lvIPAdd"), QStringLiteral("10.0.0.1"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("lvUCI"), QStringLiteral("UCI"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("lvVGN"), QStringLiteral("VGN"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("pcsIPAdd"), QStringLiteral("10.0.0.2"));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("pcsDatabase"), QStringLiteral("DB"));

    // The bridge is called once, with the chosen alias and the stored details, and the transcript
    // holds only that call.
    session.StartupLogin(kArgs);
    EXPECT_TRUE(session.EnsureClinicalLogin(false));
    EXPECT_EQ(t, Transcript({QStringLiteral("login %1|stored|s3cret").arg(c.expectedAlias)}));
    EXPECT_TRUE(session.ClinicalLoggedIn);
    // Logged in for the run: no second call.
    EXPECT_TRUE(session.EnsureClinicalLogin(true));
    EXPECT_EQ(t.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Types, StartupLogin,
                         ::testing::Values(StartupCase{1, "ALIAS1"}, StartupCase{2, "ALIAS1"},
                                           StartupCase{6, "ALIAS1"}, StartupCase{7, "ALIAS1"},
                                           StartupCase{3, "10.0.0.1|UCI|VGN"}, StartupCase{4, "10.0.0.2|DB"},
                                           StartupCase{5, "10.0.0.2|DB"}),
                         typeName);

TEST_F(ClinicalTest, WithoutArgumentsTheAliasComesFromTheSettingsFile)
{
    bind(CSTypes::Demonstration);
    storeLogin(QStringLiteral("u"), QStringLiteral("p"));
    localIni().WriteString(QStringLiteral("Login"), QStringLiteral("Alias"), QStringLiteral("INIALIAS"));
    // With no arguments, LoginAlias falls back to the stored Login/Alias value. Neither
    // StartupLogin call reaches the bridge or the dialog, as the empty transcript shows.
    session.StartupLogin({});
    EXPECT_EQ(session.LoginAlias, QStringLiteral("INIALIAS"));
    // A document path given on the command line is taken as the alias too.
    session.StartupLogin({QStringLiteral("/labels/a.lbl")});
    EXPECT_EQ(session.LoginAlias, QStringLiteral("/labels/a.lbl"));
    EXPECT_TRUE(t.empty());
}

// The dialog entry expected in the transcript for a type that has nothing stored.
struct EmptyLoginCase {
    int16_t type;
    QString dialog; // empty: no dialog at start-up
};

class StartupWithNothingStored : public ClinicalTest, public ::testing::WithParamInterface<EmptyLoginCase> {};

TEST_P(StartupWithNothingStored, OpensTheDialogOnTheTypesPage)
{
    const EmptyLoginCase c = GetParam();
    bind(c.type);
    // A Cancel answer is scripted only when a dialog is expected. An unexpected dialog finds no
    // answer and fails the test.
    if (!c.dialog.isEmpty())
        loginUi.answers.push_back({false, {}});
    session.StartupLogin(kArgs);
    EXPECT_EQ(t, c.dialog.isEmpty() ? Transcript{} : Transcript{c.dialog});
}

// Types 1 and 2 open page 0 with the user field focused, type 3 opens page 1, and types 4 and 7
// open page 2. Types 5 and 6 open no dialog at all.
INSTANTIATE_TEST_SUITE_P(Types, StartupWithNothingStored,
                         ::testing::Values(EmptyLoginCase{1, "dialog page 0 focus user"},
                                           EmptyLoginCase{2, "dialog page 0 focus user"},
                                           EmptyLoginCase{3, "dialog page 1"}, EmptyLoginCase{4, "dialog page 2"},
                                           EmptyLoginCase{7, "dialog page 2"}, EmptyLoginCase{5, ""},
                                           EmptyLoginCase{6, ""}),
                         typeName);

// SystmOne takes no details: a failed login is reported once, never asked
// through the dialog, and the login details command is off.
TEST_F(ClinicalTest, SystmOneFailureIsReportedOnceWithoutTheDialog)
{
    bind(CSTypes::SystmOne);
    EXPECT_FALSE(session.LoginDetailsEnabled());
    // The same failure is run silently and then shown. Both runs call the bridge with an empty
    // alias, user and password, and only the shown run adds a box.
    for (const bool show : {false, true}) {
        t.clear();
        bridge.logins = {{5, QStringLiteral("Locked")}};
        EXPECT_FALSE(session.EnsureClinicalLogin(show));
        Transcript expected{QStringLiteral("login ||")};
        if (show)
            expected.push_back(QStringLiteral("box Stavora: Locked Code = 5"));
        EXPECT_EQ(t, expected) << "show errors " << show;
    }
    // The shown failure is logged with the exception prefix, while the silent one is logged
    // plainly.
    EXPECT_EQ(logMessages(), QStringList({QStringLiteral("Locked Code = 5"),
                                          QStringLiteral("### Exception ###  Locked Code = 5")}));
}

// Parameter: whether EnsureClinicalLogin is asked to show errors.
class RetryLoop : public ClinicalTest, public ::testing::WithParamInterface<bool> {};

// A retry that fails is reported twice before the dialog opens again: at
// once, always shown, and at the head of the loop, shown only on request.
TEST_P(RetryLoop, FailedRetryGivesTwoReportsBeforeTheDialogOpensAgain)
{
    const bool show = GetParam();
    bind(CSTypes::Demonstration);
    storeLogin(QStringLiteral("u1"), QStringLiteral("p1"));
    session.StartupLogin(kArgs);
    // A byte snapshot of the settings file, kept to prove that details typed with Remember off are
    // never written.
    const QByteArray iniBefore = dir.readFile(QStringLiteral("Stavora.ini"));
    bridge.logins = {{-1, QStringLiteral("Denied")}, {2, QStringLiteral("Still denied")}};
    // New details with Remember off, then Cancel, which ends the loop.
    loginUi.answers = {typed(QStringLiteral("u2"), QStringLiteral("p2"), false), {false, {}}};

    EXPECT_FALSE(session.EnsureClinicalLogin(show));

    const QString box1 = QStringLiteral("box Stavora: Denied Code = -1");
    const QString box2 = QStringLiteral("box Stavora: Still denied Code = 2");
    // Trace: the u1 login fails (box1 only when shown) and the dialog opens. The u2 login then
    // fails and is boxed at once, boxed again at the loop's head only when shown, and the dialog
    // opens again and is cancelled.
    Transcript expected{QStringLiteral("login ALIAS1|u1|p1")};
    if (show)
        expected.push_back(box1);
    expected.push_back(QStringLiteral("dialog page 2"));
    expected.push_back(QStringLiteral("login ALIAS1|u2|p2"));
    expected.push_back(box2);
    if (show)
        expected.push_back(box2);
    expected.push_back(QStringLiteral("dialog page 2"));
    EXPECT_EQ(t, expected);

    // A line carries the exception prefix exactly when its report was shown. Line1 and line3
    // follow show, and line2 is the always-shown report of the retry.
    const QString line1 = show ? QStringLiteral("### Exception ###  Denied Code = -1") : QStringLiteral("Denied Code = -1");
    const QString line2 = QStringLiteral("### Exception ###  Still denied Code = 2");
    const QString line3 = show ? line2 : QStringLiteral("Still denied Code = 2");
    EXPECT_EQ(logMessages(), QStringList({line1, line2, line3}));

    // After Cancel the session is not logged in and holds no user or password, not even the stored
    // ones it loaded.
    EXPECT_FALSE(session.ClinicalLoggedIn);
    EXPECT_TRUE(session.LoginUser.isEmpty());
    EXPECT_TRUE(session.LoginPassword.isEmpty());
    EXPECT_EQ(dir.readFile(QStringLiteral("Stavora.ini")), iniBefore);
}

INSTANTIATE_TEST_SUITE_P(ShowErrors, RetryLoop, ::testing::Bool());

TEST_F(ClinicalTest, NewDetailsWithRememberOffAreUsedButNotStored)
{
    bind(CSTypes::iSoft1);
    storeLogin(QStringLiteral("u1"), QStringLiteral("p1"));
    session.StartupLogin(kArgs);
    const QByteArray iniBefore = dir.readFile(QStringLiteral("Stavora.ini"));
    // The stored login fails, the dialog supplies new details with Remember off, and the second
    // login succeeds.
    bridge.logins = {{-1, QStringLiteral("Denied")}, {0, QStringLiteral("Welcome")}};
    loginUi.answers = {typed(QStringLiteral("u2"), QStringLiteral("p2"), false)};

    EXPECT_TRUE(session.EnsureClinicalLogin(false));
    EXPECT_EQ(t, Transcript({QStringLiteral("login ALIAS1|u1|p1"), QStringLiteral("dialog page 0 focus user"),
                             QStringLiteral("login ALIAS1|u2|p2")}));
    // The bridge's success text is logged plainly after the silent failure.
    EXPECT_EQ(logMessages(), QStringList({QStringLiteral("Denied Code = -1"), QStringLiteral("Welcome")}));
    EXPECT_EQ(session.LoginAlias, QStringLiteral("ALIAS1"));
    // The new details were used for the run, but the file is unchanged byte for byte and the alias
    // is still the command line's.
    EXPECT_EQ(dir.readFile(QStringLiteral("Stavora.ini")), iniBefore);
}

TEST_F(ClinicalTest, NoLoginWhenTheSettingsSayNot)
{
    bind(CSTypes::Demonstration);
    auto settings = makeSettings();
    // With DoClinicalLogin off, the session neither calls the bridge nor logs anything, and it
    // reports not logged in.
    settings->DoClinicalLogin = false;
    session.setSettings(settings.get());
    EXPECT_FALSE(session.EnsureClinicalLogin(true));
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(logMessages().isEmpty());
}

// A successful login logs the bridge's text, an empty line when it has none.
TEST_F(ClinicalTest, ActivationLogsInThenLogsTheVersions)
{
    bind(CSTypes::Demonstration);
    // No StartupLogin ran, so the login goes out with an empty alias, user and password. The fake
    // leaves Errorstring untouched, hence the empty first line.
    session.OnActivate(QStringLiteral("2.5.0.1"));
    EXPECT_EQ(logMessages(), QStringList({QString(), QStringLiteral("Program Version: 2.5.0.1"),
                                          QStringLiteral("Clinical Interface: Fake System"),
                                          QStringLiteral("Clinical Interface Version: 9.8.7.6"),
                                          QStringLiteral("Clinical Interface Path: /opt/fake/libFake.so")}));
    // Terminate reaches the bridge and releases ClinicalInterface.
    session.Terminate();
    EXPECT_EQ(t, Transcript({QStringLiteral("login ||"), QStringLiteral("terminate")}));
    EXPECT_FALSE(session.ClinicalInterface);
}

// Where binding breaks: Initialise returns non-zero, Initialise throws, or creating the object
// throws EOleSysError.
enum class BindFault { InitialiseFails, InitialiseRaises, CreateRaises };

std::string faultName(const ::testing::TestParamInfo<BindFault>& info)
{
    switch (info.param) {
    case BindFault::InitialiseFails: return "InitialiseFails";
    case BindFault::InitialiseRaises: return "InitialiseRaises";
    case BindFault::CreateRaises: return "CreateRaises";
    }
    return "Unknown";
}

class BindingFailure : public ClinicalTest, public ::testing::WithParamInterface<BindFault> {};

// A binding that fails leaves no box; the main window logs it, and the next
// login attempt binds again and carries on once the bridge works.
TEST_P(BindingFailure, IsLoggedAndRetriedAtTheNextLogin)
{
    // Each parameter sets exactly one fault.
    bridge.createFails = GetParam() == BindFault::CreateRaises;
    bridge.initialiseResult = GetParam() == BindFault::InitialiseFails ? 1 : 0;
    bridge.initialiseThrows = GetParam() == BindFault::InitialiseRaises;
    // A stale value that the later successful binding must replace.
    session.VersionInfo.Clinicalsystem = QStringLiteral("stale");

    // A direct binding attempt fails and keeps its reason for lastBindError.
    EXPECT_FALSE(session.InitClinicalInterface(session.VersionInfo));
    EXPECT_FALSE(session.lastBindError().isEmpty());
    session.BindAtStartup();
    EXPECT_FALSE(session.ClinicalInterfaceReady);
    EXPECT_FALSE(session.EnsureClinicalLogin(true));
    // Three lines for the three calls: a failure, then a retry that fails again. The retry gives
    // up without a box or a dialog, which the loop below checks.
    EXPECT_EQ(logMessages(), QStringList({QStringLiteral("DTUI initialisation failed"),
                                          QStringLiteral("Re-attempting DTUI initialisation"),
                                          QStringLiteral("DTUI initialisation failed")}));
    for (const QString& event : t)
        EXPECT_FALSE(event.startsWith(QStringLiteral("box")) || event.startsWith(QStringLiteral("dialog"))) << qPrintable(event);

    // A fresh script makes every later step succeed.
    bridge = FakeBridgeScript{};
    t.clear();
    EXPECT_TRUE(session.EnsureClinicalLogin(true));
    // The next login binds from scratch: a new object, Initialise, then the login with empty
    // details.
    EXPECT_EQ(t, Transcript({QStringLiteral("create"), QStringLiteral("initialise"), QStringLiteral("login ||")}));
    // mid(3) skips the three lines logged above.
    EXPECT_EQ(logMessages().mid(3), QStringList({QStringLiteral("Re-attempting DTUI initialisation"),
                                                 QStringLiteral("DTUI initialisation successful"), QString()}));
    EXPECT_EQ(session.VersionInfo.Clinicalsystem, QStringLiteral("Fake System"));
}

INSTANTIATE_TEST_SUITE_P(Faults, BindingFailure,
                         ::testing::Values(BindFault::InitialiseFails, BindFault::InitialiseRaises,
                                           BindFault::CreateRaises),
                         faultName);

// The splash's own object comes first; when the class cannot be made the
// error goes to the splash (an error box there) and nothing is bound.
TEST_F(ClinicalTest, SplashBindingRaisesWhenTheClassCannotBeMade)
{
    bridge.createFails = true;
    // createFake throws before any Initialise, so the transcript holds only "create" and no object
    // is held.
    EXPECT_THROW(session.SplashBind(), EOleSysError);
    EXPECT_FALSE(session.ClinicalInterfaceReady);
    EXPECT_FALSE(session.HeldInterface);
    EXPECT_EQ(t, Transcript({QStringLiteral("create")}));
}

} // namespace
