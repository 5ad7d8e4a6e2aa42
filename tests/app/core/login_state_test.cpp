// The login dialog's store: the remembered password enciphered, the old
// scrambled form converted once, connection fields making the alias, and a
// settings file that cannot be written.
#include "clinical_fixture.h"

#include <QDir>
#include <QFile>

namespace {

const QString kLogin = QStringLiteral("Login");

// The old versions' scrambling, written from the description of the form:
// a length pair (length + 128), then each character exclusive-or the high
// byte of a running 16-bit key.
QString legacyScramble(const QByteArray& plain, quint16 seed)
{
    auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    QString out = hex(plain.size() + 128);
    quint16 key = seed;
    for (const char ch : plain) {
        const quint8 b = quint8(ch) ^ quint8(key >> 8);
        out += hex(b);
        key = quint16((b + key) * 50261u + 13349u);
    }
    return out;
}

struct RememberCase {
    int16_t type;
    QString aliasAfter;
};

class RememberPassword : public ClinicalTest, public ::testing::WithParamInterface<RememberCase> {};

// OK with Remember Password: the user name plain, the password enciphered
// (nowhere in the file in the clear), the alias emptied unless the type
// makes it from its connection fields.
TEST_P(RememberPassword, OkStoresUserPlainAndPasswordEnciphered)
{
    const RememberCase c = GetParam();
    bind(c.type);
    session.LoginAlias = QStringLiteral("ALIAS1");
    LoginFields f;
    f.user = QStringLiteral("dr.who");
    f.pw = QStringLiteral("Tardis#1963");
    f.RememberPassword = true;
    f.LVIPadd = QStringLiteral("10.1.1.1");
    f.lvUCI = QStringLiteral("U");
    f.lvVGN = QStringLiteral("V");
    loginUi.answers = {{true, f}};

    dialog.LoginDetails();

    EXPECT_EQ(session.LoginUser, f.user);
    EXPECT_EQ(session.LoginPassword, f.pw);
    EXPECT_EQ(session.LoginAlias, c.aliasAfter);
    IniFile ini = localIni();
    EXPECT_EQ(ini.ReadString(kLogin, QStringLiteral("user"), {}), f.user);
    const QString stored = ini.ReadString(kLogin, QStringLiteral("pw"), {});
    EXPECT_EQ(DecryptText(stored, DefaultPassPhrase), f.pw);
    EXPECT_FALSE(dir.readFile(QStringLiteral("Stavora.ini")).contains("Tardis"));
    EXPECT_EQ(t.back(), QStringLiteral("message: ") + Tlogindlg::NewDetailsNotice);
    EXPECT_EQ(ini.ValueExists(kLogin, QStringLiteral("lvIPAdd")), c.type == CSTypes::LV);

    // The next start reads back what was stored.
    session.LoginUser.clear();
    session.LoginPassword.clear();
    dialog.RestoreState();
    EXPECT_EQ(session.LoginUser, f.user);
    EXPECT_EQ(session.LoginPassword, f.pw);
}

INSTANTIATE_TEST_SUITE_P(Types, RememberPassword,
                         ::testing::Values(RememberCase{1, ""}, RememberCase{2, ""}, RememberCase{6, ""},
                                           RememberCase{7, ""}, RememberCase{3, "10.1.1.1|U|V"}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

TEST_F(ClinicalTest, CancelChangesNothing)
{
    bind(CSTypes::Demonstration);
    session.LoginAlias = QStringLiteral("ALIAS1");
    loginUi.answers = {{false, typed(QStringLiteral("x"), QStringLiteral("y"), true).typed}};
    dialog.LoginDetails();
    EXPECT_EQ(session.LoginAlias, QStringLiteral("ALIAS1"));
    EXPECT_TRUE(session.LoginUser.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Stavora.ini"))));
    EXPECT_EQ(t, Transcript({QStringLiteral("dialog page 2")}));
}

TEST_F(ClinicalTest, OldPasswordFormIsConvertedOnce)
{
    bind(CSTypes::Demonstration);
    const QString old = legacyScramble("Pa55 word!", Tlogindlg::LegacySeed);
    ASSERT_EQ(LegacyUnscramble(old, Tlogindlg::LegacySeed), QStringLiteral("Pa55 word!"));
    localIni().WriteString(kLogin, QStringLiteral("user"), QStringLiteral("nurse"));
    localIni().WriteString(kLogin, QStringLiteral("pw"), old);

    dialog.RestoreState();
    EXPECT_EQ(session.LoginPassword, QStringLiteral("Pa55 word!"));
    const QString converted = localIni().ReadString(kLogin, QStringLiteral("pw"), {});
    EXPECT_NE(converted, old);
    EXPECT_EQ(DecryptText(converted, DefaultPassPhrase), QStringLiteral("Pa55 word!"));

    // Once: the next start reads the new form and writes nothing.
    const QByteArray after = dir.readFile(QStringLiteral("Stavora.ini"));
    session.LoginPassword.clear();
    dialog.RestoreState();
    EXPECT_EQ(session.LoginPassword, QStringLiteral("Pa55 word!"));
    EXPECT_EQ(dir.readFile(QStringLiteral("Stavora.ini")), after);
}

// A stored value that is neither form (enciphered under another pass phrase,
// a cut-off old value) reads as no password and stays as it is.
TEST_F(ClinicalTest, StoredValueOfNeitherFormIsLeftAlone)
{
    bind(CSTypes::Demonstration);
    const QString old = legacyScramble("secret", Tlogindlg::LegacySeed);
    QStringList values{old.left(old.size() - 2), old + QStringLiteral("00"), QStringLiteral("80")};
    // Enciphered elsewhere: under this phrase these decipher to nothing.
    for (int i = 0; values.size() < 8 && i < 500; ++i) {
        const QString other = EncryptText(QStringLiteral("pw%1").arg(i), QStringLiteral("another phrase"));
        if (DecryptText(other, DefaultPassPhrase).isEmpty())
            values << other;
    }
    ASSERT_GE(values.size(), 5);
    for (const QString& value : values) {
        localIni().WriteString(kLogin, QStringLiteral("pw"), value);
        dialog.RestoreState();
        EXPECT_EQ(localIni().ReadString(kLogin, QStringLiteral("pw"), {}), value);
        EXPECT_FALSE(IsLegacyPasswordForm(value)) << qPrintable(value);
    }
    EXPECT_TRUE(IsLegacyPasswordForm(old));
}

// OK when the settings file cannot be written: the dialog still ends with
// OK and the typed login is used; the failure reaches the application's
// handler.
TEST_F(ClinicalTest, UnwritableStoreStillTakesTheTypedLogin)
{
    TempProgDir other;
    const QString blocked = other.filePath(QStringLiteral("Stavora.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked)); // a folder where the file should be
    Tlogindlg blockedDialog(session, blocked, &loginUi, &errors, &messages);
    bind(CSTypes::Demonstration);
    loginUi.answers = {typed(QStringLiteral("u9"), QStringLiteral("p9"), true)};

    EXPECT_TRUE(blockedDialog.ShowModal());
    EXPECT_EQ(session.LoginUser, QStringLiteral("u9"));
    EXPECT_EQ(session.LoginPassword, QStringLiteral("p9"));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("box Stavora: Unable to write to"))) << qPrintable(t[1]);
    ASSERT_EQ(logMessages().size(), 1);
    EXPECT_TRUE(logMessages()[0].startsWith(QStringLiteral("**ERROR** Unable to write to")));
}

} // namespace
