// The login dialog: its pages, its limits, and the Login section it keeps
// through the login logic.
#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/logindialog.h"
#include "label/ui/rtflabel.h"
#include "mainform_fixture.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Acts on the dialog once it shows, as a user would.
void whenShown(LoginDialog& dialog, std::function<void()> act)
{
    // The zero-delay timer runs the action inside the modal loop that Execute starts; if the
    // window never shows, reject ends Execute so the test cannot hang.
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        if (!QTest::qWaitForWindowExposed(&dialog, 5000)) {
            ADD_FAILURE() << "the login dialog did not show";
            dialog.reject();
            return;
        }
        act();
    });
}

void type(LoginDialog& dialog, const char* edit, const QString& text)
{
    // The edit is found by object name; ASSERT_NE returns only from this helper, so the test goes
    // on with the failure recorded.
    auto* e = dialog.findChild<QLineEdit*>(QLatin1String(edit));
    ASSERT_NE(e, nullptr) << edit;
    // Clearing first makes the typed text replace the edit's contents instead of adding to them.
    e->clear();
    QTest::keyClicks(e, text);
}

} // namespace

TEST(LoginDialogWidget, PagesLimitsAndDefaults)
{
    LoginDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(dialog.Page(), LoginPage::PCS); // it opens on page 2
    const QStringList pages{"isoft", "LV", "PCS"};
    // The stacked pages are, in order, isoft, LV and PCS at indices 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.nblogin()->widget(i)->objectName(), pages[i]);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    auto* pw = dialog.findChild<QLineEdit*>(QStringLiteral("pw"));
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    // Page 0's note is rich text, in blue.
    auto* note = dialog.nblogin()->widget(0)->findChild<TRTFLabel*>(QStringLiteral("RTFLabel1"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Document().toPlainText().trimmed(),
              QStringLiteral("Use the User name and password that you use to log into your clinical system."));
    // Checks the colour of the note's first fragment only, which must be pure blue (0, 0, 255).
    EXPECT_EQ(note->Document().firstBlock().begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));

    LoginFields typed;
    whenShown(dialog, [&] {
        type(dialog, "user", QStringLiteral("dr.who"));
        // Typing key by key lets the edit's length limit apply, so 20 characters of the 31 are
        // kept.
        type(dialog, "pw", QStringLiteral("a-password-that-is-far-too-long"));
        // The 24-character address is cut to 20 characters in the same way.
        type(dialog, "LVIPadd", QStringLiteral("192.168.100.200:12345678"));
        // CheckBox1 starts checked, so one click clears it and RememberPassword comes back false.
        QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    // Execute opens the dialog on the page it is given, LV here, and returns true when BitBtn1 is
    // clicked.
    EXPECT_TRUE(dialog.Execute(typed, LoginPage::LV, false));
    EXPECT_EQ(typed.user, QStringLiteral("dr.who"));
    EXPECT_EQ(typed.pw, QStringLiteral("a-password-that-is-f")); // 20 characters
    EXPECT_EQ(typed.LVIPadd.size(), 20);
    EXPECT_FALSE(typed.RememberPassword);

    // Opened on isoft with true, the dialog must start with the focus in "user"; BitBtn2 makes
    // Execute return false.
    whenShown(dialog, [&] {
        EXPECT_EQ(dialog.Page(), LoginPage::isoft);
        EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QLineEdit*>(QStringLiteral("user")));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.Execute(typed, LoginPage::isoft, true));
}

TEST(LoginDialogWidget, TheDemonstrationSaysAnyNameWillDo)
{
    LoginDialog dialog;
    bool demonstration = true;
    // The function is read again at each Execute, so changing demonstration between the two runs
    // changes whether the note shows.
    dialog.SetDemonstration([&] { return demonstration; });
    LoginFields fields;
    for (const bool demo : {true, false}) {
        demonstration = demo;
        bool seen = false;
        whenShown(dialog, [&] {
            auto* note = dialog.findChild<QLabel*>(QStringLiteral("demoNote"));
            ASSERT_NE(note, nullptr);
            // Visibility is read while the dialog is on screen, before reject closes it.
            seen = note->isVisible();
            if (demo) {
                EXPECT_TRUE(note->text().contains(QStringLiteral("any user name and password will do")));
            }
            dialog.reject();
        });
        dialog.Execute(fields, LoginPage::PCS, false);
        EXPECT_EQ(seen, demo);
    }
}

TEST(LoginDialogWidget, OkStoresTheLoginAndTheNextStartRestoresIt)
{
    TempProgDir dir;
    EventLog log(dir.progDir());
    log.Rotate();
    NotedMessages messages;
    ErrorReporter errors(&log, &messages);
    // The bridge factory throws, so no clinical bridge ever binds and the login logic runs on its
    // own.
    ClinicalSession session(log, errors, []() -> ComPtr<IDTUI> { throw Exception(QStringLiteral("none")); });
    // An LV session makes the login dialog open on its LV page.
    session.VersionInfo.CSType = CSTypes::LV;
    const QString ini = dir.filePath(QStringLiteral("Stavora.ini"));

    LoginDialog widget;
    Tlogindlg dlg(session, ini, &widget, &errors, &messages);
    whenShown(widget, [&] {
        EXPECT_EQ(widget.Page(), LoginPage::LV);
        type(widget, "user", QStringLiteral("nurse"));
        type(widget, "pw", QStringLiteral("secret"));
        type(widget, "LVIPadd", QStringLiteral("10.0.0.1"));
        type(widget, "lvUCI", QStringLiteral("UCI"));
        type(widget, "lvVGN", QStringLiteral("VGN"));
        // Return triggers the dialog's default button, as OK would.
        QTest::keyClick(&widget, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg.ShowModal());
    EXPECT_EQ(session.LoginUser, QStringLiteral("nurse"));
    // The alias joins the address, UCI and VGN with "|".
    EXPECT_EQ(session.LoginAlias, QStringLiteral("10.0.0.1|UCI|VGN"));
    IniFile file(ini);
    EXPECT_EQ(file.ReadString(QStringLiteral("Login"), QStringLiteral("user"), {}), QStringLiteral("nurse"));
    const QString stored = file.ReadString(QStringLiteral("Login"), QStringLiteral("pw"), {});
    EXPECT_FALSE(stored.isEmpty());
    // The stored password must not contain the typed one in plain text.
    EXPECT_FALSE(stored.contains(QStringLiteral("secret"))); // never in the clear

    // A new session and dialog read the same ini file, as the next start of the program would.
    ClinicalSession next(log, errors, []() -> ComPtr<IDTUI> { throw Exception(QStringLiteral("none")); });
    next.VersionInfo.CSType = CSTypes::LV;
    LoginDialog again;
    Tlogindlg restored(next, ini, &again, &errors, &messages);
    // RestoreState loads the Login section without showing the dialog.
    restored.RestoreState();
    EXPECT_EQ(next.LoginUser, QStringLiteral("nurse"));
    EXPECT_EQ(next.LoginPassword, QStringLiteral("secret"));
    EXPECT_EQ(next.LoginAlias, QStringLiteral("10.0.0.1|UCI|VGN"));
    EXPECT_EQ(restored.fields.lvVGN, QStringLiteral("VGN"));
}
