#pragma once
// The message windows: the standard error box, the plain message box, the
// questions of the settings, and the top-most "Information" window.

#include "app/core/errors.h"
#include "app/core/settingsui.h"

#include <QDialog>

class QLabel;

// "Information": top-most, not resizable, centred on the screen, owned by no
// window of ours, so it shows above whatever program is in front.
class TFormontopfrm : public QDialog {
    Q_OBJECT
public:
    explicit TFormontopfrm(QWidget* parent = nullptr);
    QLabel* msg() const { return msg_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* msg_;
};

class QtMessageUi : public MessageUi, public SettingsUi {
public:
    // parent: the window the boxes centre on (may be null).
    explicit QtMessageUi(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void ShowErrorBox(const QString& caption, const QString& message) override;
    void ShowMessage(const QString& message) override;
    void ShowTopMostMessage(const QString& message) override;
    void ShowTopMostNotice(const QString& message) override;

    bool ConfirmYesNo(const QString& message) override;
    void ShowInformation(const QString& message) override;
    int SelectPromptValue(const QStringList& values) override;

private:
    QWidget* parent_;
};
