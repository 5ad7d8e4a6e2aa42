#pragma once
// The login dialog without its widget: what its edits hold, which page it
// opens on, and how it reads and writes the Login section of the local
// "Stavora.ini". The dialog is made once at start-up and reused; its edits
// keep what was last typed.
//
// Login section: Alias (read only), user (plain), pw (enciphered with the
// program's text cipher), lvIPAdd, lvUCI, lvVGN (type 3), pcsIPAdd,
// pcsDatabase (types 4 and 5). Passwords stored by older versions in the
// scrambled hexadecimal form are converted on the first start.

#include <QString>

#include <QtGlobal>

class ClinicalSession;
class ErrorReporter;
class MessageUi;

// The edits and the box of the dialog.
struct LoginFields {
    QString user;
    QString pw;
    bool RememberPassword = true;
    QString LVIPadd;
    QString lvUCI;
    QString lvVGN;
    QString PCSIPadd;
    QString pcsDatabase;
    bool operator==(const LoginFields&) const = default;
};

// The pages of the dialog (they have no tabs).
enum class LoginPage {
    isoft = 0, // the note to use the clinical system's own user name and password
    LV = 1,    // IP address, UCI, VGN
    PCS = 2,   // IP address, database
};

// The widget: caption "Login", centred, User Name, Password (20 characters,
// shown as "*"), Remember Password, OK and Cancel below the pages.
class LoginDialogUi {
public:
    virtual ~LoginDialogUi() = default;
    // Shows the dialog modally on the page with the fields in its edits and
    // writes the user's edits back into fields, whatever the ending. With
    // focusUser the user name has the input focus. True when it ends with OK.
    virtual bool Execute(LoginFields& fields, LoginPage page, bool focusUser) = 0;
};

class Tlogindlg {
public:
    static constexpr quint16 LegacySeed = 471;
    static const QString Section;          // "Login"
    static const QString NewDetailsNotice; // after "Login details"

    // iniFileName: the local "Stavora.ini". errors receives a store that
    // cannot be written (the application-wide handler); messages shows the
    // "Login details" notice.
    Tlogindlg(ClinicalSession& session, QString iniFileName, LoginDialogUi* ui = nullptr,
              ErrorReporter* errors = nullptr, MessageUi* messages = nullptr);

    void setUi(LoginDialogUi* ui) { ui_ = ui; }

    // The stored login into the edits and the session: user name and
    // password, and for types 3 to 5 the alias made of the connection fields.
    void RestoreState();
    // OK: the edits become the session's user name and password; with
    // Remember Password they are stored (and the alias is emptied); the
    // connection fields of types 3 to 5 are stored and make the alias.
    void SaveState();
    // The page (and focus) for the clinical system's type.
    void FormShow();
    // Shows the dialog; on OK saves. True when it ended with OK.
    bool ShowModal();
    // The File menu's "Login details": the dialog, then the notice after OK.
    void LoginDetails();

    LoginFields fields;
    LoginPage page = LoginPage::PCS;
    bool focusUser = false;
    // How the last showing ended.
    bool lastResultOk = false;

    const QString& iniFileName() const { return iniFileName_; }

private:
    QString restorePassword();

    ClinicalSession& session_;
    QString iniFileName_;
    LoginDialogUi* ui_;
    ErrorReporter* errors_;
    MessageUi* messages_;
};

// The old stored form is a string of two-digit hexadecimal pairs, the first
// announcing the length; anything else (a line enciphered under another pass
// phrase, say) is not old and must not be "converted".
bool IsLegacyPasswordForm(const QString& stored);
