/*
 * Builds the "Login" dialog and moves a LoginFields record in and out of it. The constructor lays
 * out the note, three stacked pages and the shared user fields. Load and Fields copy each field to
 * and from its edit, and Execute wraps them around one modal run. Each page's index is the order
 * it is added (iSOFT note 0, LV 1, PCS 2), and Page and Load cast straight between LoginPage and
 * that index. showEvent centres the dialog at each showing and, when Load asked for it, gives the
 * user name the focus.
 */
#include "app/logindialog.h"

#include "label/ui/rtflabel.h"
#include "label/ui/topmost.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A zero maxLength leaves the edit's own limit in place; a positive one caps what can be typed, as
// 20 for the LV address and the password.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("logindlg"));
    setWindowTitle(QStringLiteral("Login"));
    auto* layout = new QVBoxLayout(this);

    demoNote_ = new QLabel(QStringLiteral("Demonstration: any user name and password will do. "
                                          "IP Address and Database are not used."),
                           this);
    demoNote_->setObjectName(QStringLiteral("demoNote"));
    demoNote_->setWordWrap(true);
    demoNote_->setStyleSheet(QStringLiteral("color: blue"));
    // It stays hidden until Execute finds the demonstration callback set and returning true.
    demoNote_->hide();
    layout->addWidget(demoNote_);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("nblogin"));
    auto* isoft = new QWidget(pages_);
    isoft->setObjectName(QStringLiteral("isoft"));
    auto* isoftLayout = new QVBoxLayout(isoft);
    auto* note = new TRTFLabel(isoft);
    note->setObjectName(QStringLiteral("RTFLabel1"));
    note->SetTransparent(true);
    note->SetRichText(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                                     "\\f0\\fs18\\cf1 Use the User name and password that you use to log into your "
                                     "clinical system.\\par}"));
    note->setMinimumHeight(40);
    isoftLayout->addWidget(note);
    pages_->addWidget(isoft);

    auto* lv = new QWidget(pages_);
    lv->setObjectName(QStringLiteral("LV"));
    auto* lvForm = new QFormLayout(lv);
    lvIPadd_ = edit(lv, "LVIPadd", 20);
    lvUCI_ = edit(lv, "lvUCI");
    lvVGN_ = edit(lv, "lvVGN");
    lvForm->addRow(QStringLiteral("IP Address"), lvIPadd_);
    lvForm->addRow(QStringLiteral("UCI"), lvUCI_);
    lvForm->addRow(QStringLiteral("VGN"), lvVGN_);
    pages_->addWidget(lv);

    auto* pcs = new QWidget(pages_);
    pcs->setObjectName(QStringLiteral("PCS"));
    auto* pcsForm = new QFormLayout(pcs);
    pcsIPadd_ = edit(pcs, "PCSIPadd");
    pcsDatabase_ = edit(pcs, "pcsDatabase");
    pcsForm->addRow(QStringLiteral("IP Address"), pcsIPadd_);
    pcsForm->addRow(QStringLiteral("Database"), pcsDatabase_);
    pages_->addWidget(pcs);
    layout->addWidget(pages_);

    auto* common = new QFormLayout;
    user_ = edit(this, "user");
    pw_ = edit(this, "pw", 20);
    pw_->setEchoMode(QLineEdit::Password);
    common->addRow(QStringLiteral("User Name"), user_);
    common->addRow(QStringLiteral("Password"), pw_);
    layout->addLayout(common);
    remember_ = new QCheckBox(QStringLiteral("Remember Password"), this);
    remember_->setObjectName(QStringLiteral("CheckBox1"));
    remember_->setChecked(true);
    layout->addWidget(remember_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog opens on the PCS page until Load picks another.
    pages_->setCurrentIndex(int(LoginPage::PCS));
    // It opens at start, before any window of ours shows: behind whatever
    // the user had in front it would only show as a taskbar entry.
    FrontWhenShown(this);
}

void LoginDialog::Load(const LoginFields& f, LoginPage page, bool focusUser)
{
    user_->setText(f.user);
    pw_->setText(f.pw);
    remember_->setChecked(f.RememberPassword);
    lvIPadd_->setText(f.LVIPadd);
    lvUCI_->setText(f.lvUCI);
    lvVGN_->setText(f.lvVGN);
    pcsIPadd_->setText(f.PCSIPadd);
    pcsDatabase_->setText(f.pcsDatabase);
    // The LoginPage value is used as the stack index, so it only matches a page as long as the
    // pages keep the order they were added in.
    pages_->setCurrentIndex(int(page));
    focusUser_ = focusUser;
}

LoginFields LoginDialog::Fields() const
{
    LoginFields f;
    f.user = user_->text();
    f.pw = pw_->text();
    f.RememberPassword = remember_->isChecked();
    f.LVIPadd = lvIPadd_->text();
    f.lvUCI = lvUCI_->text();
    f.lvVGN = lvVGN_->text();
    f.PCSIPadd = pcsIPadd_->text();
    f.pcsDatabase = pcsDatabase_->text();
    return f;
}

LoginPage LoginDialog::Page() const
{
    return LoginPage(pages_->currentIndex());
}

void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the main window, or on the screen while there is none to see.
    const QWidget* owner = parentWidget();
    if (owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // focusUser_ keeps the value Load gave it, so every later showing focuses the user name again
    // until the next Load.
    if (focusUser_)
        user_->setFocus();
}

bool LoginDialog::Execute(LoginFields& fields, LoginPage page, bool focusUser)
{
    Load(fields, page, focusUser);
    // With no callback set, the note stays hidden.
    demoNote_->setVisible(isDemonstration_ && isDemonstration_());
    const bool ok = exec() == QDialog::Accepted;
    // The fields are read back whether the user pressed OK or Cancel, so the caller's record holds
    // what was typed either way; only the return value tells the two apart.
    fields = Fields();
    return ok;
}
