#pragma once
// A clinical session over a throw-away program folder, with a bridge that
// answers from a script, a login dialog whose user answers from a script,
// and message windows that only take notes. Everything the user would see
// and every call the bridge receives lands in one transcript, in order.

#include "appcore_fixture.h"

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/login.h"
#include "platform/com/comobject.h"

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using Transcript = std::vector<QString>;

class NotingMessageUi : public MessageUi {
public:
    explicit NotingMessageUi(Transcript& t) : t_(t) {}
    void ShowErrorBox(const QString& caption, const QString& message) override
    {
        t_.push_back(QStringLiteral("box %1: %2").arg(caption, message));
    }
    void ShowMessage(const QString& message) override { t_.push_back(QStringLiteral("message: ") + message); }
    void ShowTopMostMessage(const QString& message) override { t_.push_back(QStringLiteral("on top: ") + message); }
    void ShowTopMostNotice(const QString& message) override { t_.push_back(QStringLiteral("notice: ") + message); }

private:
    Transcript& t_;
};

// One answer of the user to the login dialog: the edits typed (when set)
// and OK or Cancel.
struct LoginAnswer {
    bool ok = true;
    std::optional<LoginFields> typed;
};

class ScriptedLoginUi : public LoginDialogUi {
public:
    explicit ScriptedLoginUi(Transcript& t) : t_(t) {}
    std::deque<LoginAnswer> answers;

    bool Execute(LoginFields& fields, LoginPage page, bool focusUser) override
    {
        t_.push_back(QStringLiteral("dialog page %1%2").arg(int(page)).arg(focusUser ? " focus user" : ""));
        if (answers.empty()) {
            ADD_FAILURE() << "the login dialog opened with no answer scripted";
            return false;
        }
        const LoginAnswer answer = answers.front();
        answers.pop_front();
        if (answer.typed)
            fields = *answer.typed;
        return answer.ok;
    }

private:
    Transcript& t_;
};

// How the next bridge object behaves.
struct FakeBridgeScript {
    bool createFails = false;
    HRESULT initialiseResult = 0;
    bool initialiseThrows = false;
    int16_t csType = CSTypes::Demonstration;
    // Results of the Login calls in turn (code, Errorstring); success when used up.
    std::deque<std::pair<HRESULT, QString>> logins;
};

class FakeDTUI : public ComObject<IDTUI> {
public:
    FakeDTUI(FakeBridgeScript& script, Transcript& t) : script_(script), t_(t) {}

    HRESULT Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring) override
    {
        t_.push_back(QStringLiteral("login %1|%2|%3").arg(Alias, User, Pword));
        if (!Errorstring || !Errorstring->isNull())
            ADD_FAILURE() << "Login expects an empty Errorstring to fill";
        if (script_.logins.empty())
            return 0;
        const auto [code, text] = script_.logins.front();
        script_.logins.pop_front();
        *Errorstring = text;
        return code;
    }
    HRESULT Initialise(VersionInfo* Version) override
    {
        t_.push_back(QStringLiteral("initialise"));
        if (!Version->Clinicalsystem.isEmpty() || !Version->Version.isEmpty() || !Version->DLLPath.isEmpty())
            ADD_FAILURE() << "the version texts are emptied before Initialise";
        if (script_.initialiseThrows)
            throw std::runtime_error("bridge broke");
        Version->Clinicalsystem = QStringLiteral("Fake System");
        Version->Version = QStringLiteral("9.8.7.6");
        Version->DLLPath = QStringLiteral("/opt/fake/libFake.so");
        Version->CSType = script_.csType;
        return script_.initialiseResult;
    }
    HRESULT Terminate() override
    {
        t_.push_back(QStringLiteral("terminate"));
        return 0;
    }
    int32_t GetPatientID() override { return 0; }
    void GetPatientfromID(QString*, int32_t) override {}
    void GetCurrentUserID(QVariant*) override {}
    void GetAppts(QString*, int32_t, int16_t) override {}
    void GetReferrals(QString*) override {}

private:
    FakeBridgeScript& script_;
    Transcript& t_;
};

class ClinicalTest : public AppCoreTest {
protected:
    ClinicalTest() { session.setLoginDialog(&dialog); }

    ComPtr<IDTUI> createFake()
    {
        t.push_back(QStringLiteral("create"));
        if (bridge.createFails)
            throw EOleSysError(QStringLiteral("Class not registered"), REGDB_E_CLASSNOTREG);
        return ComPtr<IDTUI>(new FakeDTUI(bridge, t));
    }

    // A bound session of the type, as after the splash window.
    void bind(int16_t type)
    {
        bridge.csType = type;
        session.SplashBind();
        ASSERT_TRUE(session.ClinicalInterfaceReady);
        t.clear();
    }

    // The stored login as an earlier run left it.
    void storeLogin(const QString& user, const QString& password)
    {
        IniFile ini = localIni();
        ini.WriteString(QStringLiteral("Login"), QStringLiteral("user"), user);
        ini.WriteString(QStringLiteral("Login"), QStringLiteral("pw"), EncryptText(password, DefaultPassPhrase));
    }

    static LoginAnswer typed(const QString& user, const QString& pw, bool remember)
    {
        LoginFields f;
        f.user = user;
        f.pw = pw;
        f.RememberPassword = remember;
        return {true, f};
    }

    Transcript t;
    FakeBridgeScript bridge;
    NotingMessageUi messages{t};
    ErrorReporter errors{&log, &messages};
    ScriptedLoginUi loginUi{t};
    ClinicalSession session{log, errors, [this] { return createFake(); }};
    Tlogindlg dialog{session, dir.filePath(QStringLiteral("Stavora.ini")), &loginUi, &errors, &messages};
};
