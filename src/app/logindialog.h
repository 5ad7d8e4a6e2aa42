#pragma once
// The "Login" dialog: three pages without tabs (the note for the iSOFT
// family, the LV connection, the PCS connection) above the user name, the
// password, "Remember Password", OK and Cancel.

#include "app/core/login.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

class LoginDialog : public QDialog, public LoginDialogUi {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Puts the fields into the edits, shows the page, and (focusUser) gives
    // the user name the focus.
    void Load(const LoginFields& fields, LoginPage page, bool focusUser);
    LoginFields Fields() const;
    LoginPage Page() const;

    bool Execute(LoginFields& fields, LoginPage page, bool focusUser) override;
    // Asked at each showing: true while the demonstration bridge is the
    // clinical system, whose login takes any name.
    void SetDemonstration(std::function<bool()> isDemonstration) { isDemonstration_ = std::move(isDemonstration); }

    QStackedWidget* nblogin() const { return pages_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStackedWidget* pages_;
    QLineEdit* lvIPadd_;
    QLineEdit* lvUCI_;
    QLineEdit* lvVGN_;
    QLineEdit* pcsIPadd_;
    QLineEdit* pcsDatabase_;
    QLineEdit* user_;
    QLineEdit* pw_;
    QCheckBox* remember_;
    QLabel* demoNote_;
    std::function<bool()> isDemonstration_;
    bool focusUser_ = false;
};
