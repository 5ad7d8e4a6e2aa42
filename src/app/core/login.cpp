/*
 * Holds the login dialog's logic without widgets. Tlogindlg reads and writes the "Login" section
 * of the settings file it is given and copies the login into the ClinicalSession's LoginUser,
 * LoginPassword and LoginAlias. RestoreState loads the stored values. ShowModal picks the page
 * through FormShow, runs the dialog through LoginDialogUi and calls SaveState on OK. The password
 * is stored enciphered with the pass phrase taken for that file; a value in the older hex form is
 * read with LegacyUnscramble and written back enciphered.
 */
#include "app/core/login.h"

#include "app/core/clinical.h"
#include "app/core/errors.h"
#include "lib1/cipher.h"
#include "platform/ini.h"

const QString Tlogindlg::Section = QStringLiteral("Login");
const QString Tlogindlg::NewDetailsNotice =
    QStringLiteral("The new login parameters will take effect next time you close and restart Stavora.");

namespace {

const QString kUser = QStringLiteral("user");
const QString kPw = QStringLiteral("pw");
const QString kLvIPAdd = QStringLiteral("lvIPAdd");
const QString kLvUCI = QStringLiteral("lvUCI");
const QString kLvVGN = QStringLiteral("lvVGN");
const QString kPcsIPAdd = QStringLiteral("pcsIPAdd");
const QString kPcsDatabase = QStringLiteral("pcsDatabase");

bool isLV(int16_t type)
{
    return type == CSTypes::LV;
}

bool isPCS(int16_t type)
{
    return type == CSTypes::PCS4 || type == CSTypes::PCS5;
}

QString lvAlias(const LoginFields& f)
{
    // Example: fields "x", "y" and "z" give "x|y|z".
    return QStringLiteral("%1|%2|%3").arg(f.LVIPadd, f.lvUCI, f.lvVGN);
}

QString pcsAlias(const LoginFields& f)
{
    return QStringLiteral("%1|%2").arg(f.PCSIPadd, f.pcsDatabase);
}

bool isHexDigit(QChar c)
{
    // Only ASCII hex digits count.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

bool IsLegacyPasswordForm(const QString& stored)
{
    // A value needs at least two length digits plus data, in whole pairs of digits.
    if (stored.size() < 4 || stored.size() % 2 != 0)
        return false;
    for (const QChar c : stored)
        if (!isHexDigit(c))
            return false;
    // Example: "83" is 131, so length is 3, and the value must be 8 characters long: the length
    // pair and three data pairs.
    const int length = stored.left(2).toInt(nullptr, 16) - 128;
    return length > 0 && stored.size() == 2 * (length + 1);
}

Tlogindlg::Tlogindlg(ClinicalSession& session, QString iniFileName, LoginDialogUi* ui, ErrorReporter* errors,
                     MessageUi* messages)
    : session_(session), iniFileName_(std::move(iniFileName)), ui_(ui), errors_(errors), messages_(messages)
{
}

QString Tlogindlg::restorePassword()
{
    IniFile ini(iniFileName_);
    // An empty stored value gives an empty password and is never deciphered.
    const QString stored = ini.ReadString(Section, kPw, QString());
    const QString passPhrase = CipherPassPhrase(iniFileName_);

    // Read the old form only when the value has exactly its shape: a line
    // enciphered under another pass phrase must neither be deciphered into
    // a made-up password by the old routine nor be overwritten.
    if (!IsLegacyPasswordForm(stored))
        return stored.isEmpty() ? QString() : DecryptText(stored, passPhrase);

    const QString password = LegacyUnscramble(stored, LegacySeed);
    // An empty result is returned without rewriting the file, so the old value stays.
    if (password.isEmpty())
        return password;
    try {
        ini.WriteString(Section, kPw, EncryptText(password, passPhrase));
    } catch (const std::exception& error) {
        // The password is still used in this run; the conversion is tried
        // again at the next start.
        if (!errors_)
            throw;
        errors_->HandleApplicationException(error);
    }
    return password;
}

void Tlogindlg::RestoreState()
{
    IniFile ini(iniFileName_);
    fields.user = ini.ReadString(Section, kUser, QString());
    fields.pw = restorePassword();
    session_.LoginUser = fields.user;
    session_.LoginPassword = fields.pw;

    // User and password are read for every type. The address fields and LoginAlias are read only
    // for LV and PCS types; other types keep the session's alias.
    const int16_t type = session_.CSType();
    if (isLV(type)) {
        fields.LVIPadd = ini.ReadString(Section, kLvIPAdd, QString());
        fields.lvUCI = ini.ReadString(Section, kLvUCI, QString());
        fields.lvVGN = ini.ReadString(Section, kLvVGN, QString());
        session_.LoginAlias = lvAlias(fields);
    } else if (isPCS(type)) {
        fields.PCSIPadd = ini.ReadString(Section, kPcsIPAdd, QString());
        fields.pcsDatabase = ini.ReadString(Section, kPcsDatabase, QString());
        session_.LoginAlias = pcsAlias(fields);
    }
}

void Tlogindlg::SaveState()
{
    // The run takes the new values first, so that a settings file that
    // cannot be written still leaves the typed login in use.
    const int16_t type = session_.CSType();
    session_.LoginUser = fields.user;
    session_.LoginPassword = fields.pw;
    if (fields.RememberPassword)
        session_.LoginAlias.clear();
    if (isLV(type))
        session_.LoginAlias = lvAlias(fields);
    else if (isPCS(type))
        session_.LoginAlias = pcsAlias(fields);

    // Without RememberPassword, user and password stay out of the file but are still used in this
    // run; the address fields are written either way.
    IniFile ini(iniFileName_);
    if (fields.RememberPassword) {
        ini.WriteString(Section, kUser, fields.user);
        ini.WriteString(Section, kPw, EncryptText(fields.pw, CipherPassPhrase(iniFileName_)));
    }
    if (isLV(type)) {
        ini.WriteString(Section, kLvIPAdd, fields.LVIPadd);
        ini.WriteString(Section, kLvUCI, fields.lvUCI);
        ini.WriteString(Section, kLvVGN, fields.lvVGN);
    } else if (isPCS(type)) {
        ini.WriteString(Section, kPcsIPAdd, fields.PCSIPadd);
        ini.WriteString(Section, kPcsDatabase, fields.pcsDatabase);
    }
}

void Tlogindlg::FormShow()
{
    const int16_t type = session_.CSType();
    // A type outside the three groups leaves page as the last call set it.
    focusUser = false;
    if (type == CSTypes::iSoft1 || type == CSTypes::iSoft2) {
        page = LoginPage::isoft;
        focusUser = true;
    } else if (isLV(type)) {
        page = LoginPage::LV;
    } else if (isPCS(type)) {
        page = LoginPage::PCS;
    }
}

bool Tlogindlg::ShowModal()
{
    FormShow();
    // Without a ui the dialog counts as cancelled, and nothing is saved.
    lastResultOk = ui_ && ui_->Execute(fields, page, focusUser);
    if (!lastResultOk)
        return false;
    try {
        SaveState();
    } catch (const std::exception& error) {
        // As with any failing OK handler: the dialog has closed with OK and
        // the error goes to the application-wide handler.
        if (!errors_)
            throw;
        errors_->HandleApplicationException(error);
    }
    return true;
}

void Tlogindlg::LoginDetails()
{
    // The notice only follows OK, and only when there is a MessageUi.
    if (ShowModal() && messages_)
        messages_->ShowMessage(NewDetailsNotice);
}
