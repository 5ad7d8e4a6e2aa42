#pragma once
// A user who answers every dialog of the shell and the printing road from a
// script, and writes each question and message to a transcript, one line
// each, in the order they came: stavora-print's user (from its command
// line), the test hosts' and the benchmarks'. A host that shows a real
// window for one dialog overrides that member.

#include "app/core/errors.h"
#include "app/core/login.h"
#include "app/core/settingsui.h"
#include "label/printing/printui.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ScriptedAnswers {
    // Label Count, in turn; the last repeats; none: the count the dialog offers.
    QList<int> counts;
    // Multiple Appointments: keep, all, none, or positions from 1 ("1,3");
    // and whether the dialog is then cancelled.
    QString tick = QStringLiteral("keep");
    bool cancelChoice = false;
    // Select Prompt value, in turn: a value, "#N" for the Nth, "-" to close
    // the window; none left: an empty answer (closed, unless a value is empty).
    QStringList prompts;
    // Every Yes/No question (else No).
    bool yes = false;
    // Preview: where each picture is saved (the second and later ones
    // numbered; none when empty), and whether its Print button is clicked.
    QString previewImage;
    bool previewPrint = false;
    // The login dialog: OK the first time (with the user and password given
    // filled in), Cancel afterwards, so a login that keeps failing ends;
    // Cancel every time without loginOnce.
    bool loginOnce = true;
    std::optional<QString> loginUser;
    std::optional<QString> loginPassword;
    // The dialog inside which the pressed-again hot key runs: count, choice,
    // preview, prompt, login, warning, question, information or error;
    // empty: the first Label Count or Preview.
    QString pressAgainIn;
};

class ScriptedUser : public PrintUi, public SettingsUi, public MessageUi, public LoginDialogUi {
public:
    explicit ScriptedUser(ScriptedAnswers answers);

    // Runs once, while the first dialog of the kind asked for is open.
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

    // LoginDialogUi
    bool Execute(LoginFields& fields, LoginPage page, bool focusUser) override;

    // One line of the transcript on standard output; line breaks inside are
    // shown as "|".
    static void say(const QString& line);

protected:
    // Where the user's own lines go; the transcript on standard output.
    virtual void tell(const QString& line) { say(line); }
    void pressAgainOnce(const char* kind);

private:
    bool answerYesNo(const QString& kind, const QString& message);

    const ScriptedAnswers answers_;
    int countsAsked_ = 0;
    int promptsAsked_ = 0;
    int loginsShown_ = 0;
    int previewsShown_ = 0;
    std::function<void()> pressAgain_;
};
