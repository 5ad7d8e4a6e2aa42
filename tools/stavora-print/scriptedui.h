#pragma once
// The user of stavora-print: every dialog is answered from the command line
// and every question and message is written to the transcript (standard
// output), one line each, in the order they came.

#include "app/core/errors.h"
#include "app/core/login.h"
#include "app/core/settingsui.h"
#include "label/printing/printui.h"

#include "options.h"

#include <functional>

class ScriptedUser : public PrintUi, public SettingsUi, public MessageUi, public LoginDialogUi {
public:
    explicit ScriptedUser(const PrintToolOptions& options);

    // Runs once, while the first dialog of the kind asked for (by default
    // the first Label Count or Preview) is open.
    void setPressAgain(std::function<void()> press) { pressAgain_ = std::move(press); }

    // PrintUi
    void ExecuteLabelCount(TLabelcountform& dialog) override;
    bool ExecuteMultiApp(TMultiappfrm& dialog) override;
    void ExecutePreview(TPreviewfrm& dialog) override;
    void ShowWarning(const QString& message) override;
    bool AskErrorYesNo(const QString& message) override;
    void ShowTopMostMessage(const QString& message) override;
    void Beep() override;
    void BringApplicationToFront() override;

    // SettingsUi
    bool ConfirmYesNo(const QString& message) override;
    void ShowInformation(const QString& message) override;
    int SelectPromptValue(const QStringList& values) override;

    // MessageUi
    void ShowErrorBox(const QString& caption, const QString& message) override;
    void ShowMessage(const QString& message) override;

    // LoginDialogUi: OK with the command line's user and password once,
    // then Cancel, so a login that keeps failing ends.
    bool Execute(LoginFields& fields, LoginPage page, bool focusUser) override;

    // One line of the transcript; line breaks inside are shown as "|".
    static void say(const QString& line);

private:
    void pressAgainOnce(const char* kind);

    const PrintToolOptions& options_;
    int countsAsked_ = 0;
    int promptsAsked_ = 0;
    int loginsShown_ = 0;
    int previewsShown_ = 0;
    std::function<void()> pressAgain_;
};
