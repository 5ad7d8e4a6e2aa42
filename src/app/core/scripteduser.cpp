/*
 * Plays a scripted user: each dialog method takes its answer from the const ScriptedAnswers and
 * reports the question and answer through tell, one transcript line each. Label Count, Select
 * Prompt value, login and preview keep their own counters, so successive dialogs of a kind can get
 * different answers. Most dialog methods also call pressAgainOnce with their kind. That runs the
 * stored hot-key action at most once, inside the first dialog whose kind matches pressAgainIn.
 */
#include "app/core/scripteduser.h"

#include "label/printing/printdialogs.h"

#include <QDir>

#include <cstdio>

ScriptedUser::ScriptedUser(ScriptedAnswers answers) : answers_(std::move(answers)) {}

void ScriptedUser::say(const QString& line)
{
    // "\r\n" is replaced first, so a Windows line break becomes one "|" rather than two.
    QString shown = line;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\r'), QLatin1Char('|'))
        .replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::fputs(qPrintable(shown + QLatin1Char('\n')), stdout);
    // Flushing after every line keeps the transcript in call order even when standard output is
    // buffered.
    std::fflush(stdout);
}

void ScriptedUser::pressAgainOnce(const char* kind)
{
    if (!pressAgain_)
        return;
    const QString wanted = answers_.pressAgainIn;
    // With pressAgainIn empty, only "count" and "preview" match; otherwise the kind must equal it
    // exactly. With "login", for example, Label Count dialogs are passed over and the first login
    // dialog fires.
    if (wanted.isEmpty() ? (qstrcmp(kind, "count") != 0 && qstrcmp(kind, "preview") != 0)
                         : wanted != QLatin1String(kind))
        return;
    // The action is moved out and the member cleared before it runs. A dialog that the action
    // itself opens therefore finds nothing to run and cannot trigger it a second time.
    const std::function<void()> press = std::move(pressAgain_);
    pressAgain_ = nullptr;
    tell(QStringLiteral("Hot key pressed again"));
    press();
}

void ScriptedUser::ExecuteLabelCount(TLabelcountform& dialog)
{
    pressAgainOnce("count");
    if (!answers_.counts.isEmpty())
        dialog.SetValue(answers_.counts.value(countsAsked_, answers_.counts.last()));
    ++countsAsked_;
    tell(QStringLiteral("%1: %2 -> %3").arg(TLabelcountform::Caption(), TLabelcountform::Prompt()).arg(dialog.Value()));
}

bool ScriptedUser::ExecuteMultiApp(TMultiappfrm& dialog)
{
    QStringList shown;
    for (int i = 0; i < dialog.Count(); ++i)
        shown << (dialog.Checked(i) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + dialog.Line(i);
    tell(QStringLiteral("%1: %2").arg(dialog.Caption(), shown.join(QStringLiteral(" ; "))));
    // The hot key runs after the offered lines are reported and before the script's ticks are
    // applied. Whatever the action does, the ticks below are set on top of it.
    pressAgainOnce("choice");

    const QString tick = answers_.tick.trimmed();
    if (tick.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        dialog.TickAll();
    } else if (tick.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        dialog.ClearAll();
    } else if (tick.compare(QLatin1String("keep"), Qt::CaseInsensitive) != 0) {
        // Any other text is a comma list of positions counted from 1. "1,3" clears every row and
        // then ticks rows 0 and 2.
        dialog.ClearAll();
        for (const QString& part : tick.split(QLatin1Char(','), Qt::SkipEmptyParts))
            dialog.SetChecked(part.trimmed().toInt() - 1, true);
    }
    // Cancel is decided after the ticks are set, so a cancelled dialog still holds the scripted
    // ticks.
    if (answers_.cancelChoice) {
        tell(QStringLiteral("-> Cancel"));
        return false;
    }
    QStringList ticked;
    for (int i = 0; i < dialog.Count(); ++i)
        if (dialog.Checked(i))
            ticked << QString::number(i + 1);
    tell(QStringLiteral("-> OK with %1 ticked").arg(ticked.isEmpty() ? QStringLiteral("none") : ticked.join(',')));
    return true;
}

void ScriptedUser::ExecutePreview(TPreviewfrm& dialog)
{
    ++previewsShown_;
    tell(QStringLiteral("%1: picture %2x%3, window %4x%5")
            .arg(TPreviewfrm::Caption())
            .arg(dialog.PictureWidth())
            .arg(dialog.PictureHeight())
            .arg(dialog.ClientWidth())
            .arg(dialog.ClientHeight()));
    if (!answers_.previewImage.isEmpty()) {
        // One picture per preview: a second one gets a number.
        QString file = answers_.previewImage;
        // The first preview uses the name as given, and later ones get their number before the
        // extension. "out/p.png" becomes "out/p3.png" for the third preview. A dot only in a
        // folder name does not count, so "a.b/p" becomes "a.b/p3".
        if (previewsShown_ > 1) {
            const int dot = file.lastIndexOf(QLatin1Char('.'));
            file.insert(dot > file.lastIndexOf(QLatin1Char('/')) ? dot : file.size(), QString::number(previewsShown_));
        }
        if (dialog.Picture().Image().save(file))
            tell(QStringLiteral("Preview saved: ") + QDir::toNativeSeparators(file));
        else
            tell(QStringLiteral("Preview could not be saved: ") + file);
    }
    // The hot key runs after the picture is saved and before any Print click.
    pressAgainOnce("preview");
    if (answers_.previewPrint) {
        tell(QStringLiteral("Preview: Print clicked"));
        dialog.PrintButtonClick();
    }
}

void ScriptedUser::ShowWarning(const QString& message)
{
    tell(QStringLiteral("Warning: ") + message);
    pressAgainOnce("warning");
}

bool ScriptedUser::answerYesNo(const QString& kind, const QString& message)
{
    tell(QStringLiteral("%1: %2 -> %3").arg(kind, message, answers_.yes ? "Yes" : "No"));
    pressAgainOnce("question");
    return answers_.yes;
}

bool ScriptedUser::AskErrorYesNo(const QString& message)
{
    return answerYesNo(QStringLiteral("Error question"), message);
}

void ScriptedUser::ShowTopMostMessage(const QString& message)
{
    tell(QStringLiteral("Information: ") + message);
    pressAgainOnce("information");
}

void ScriptedUser::Beep()
{
    tell(QStringLiteral("Beep"));
}

void ScriptedUser::BringApplicationToFront()
{
    tell(QStringLiteral("Program brought to the front"));
}

bool ScriptedUser::ConfirmYesNo(const QString& message)
{
    return answerYesNo(QStringLiteral("Question"), message);
}

void ScriptedUser::ShowInformation(const QString& message)
{
    tell(QStringLiteral("Information: ") + message);
    pressAgainOnce("information");
}

int ScriptedUser::SelectPromptValue(const QStringList& values)
{
    // Once the list is used up, value() gives an empty string. That empty answer closes the window
    // unless one of the values is itself empty.
    const QString answer = answers_.prompts.value(promptsAsked_++);
    int chosen = -1;
    if (answer.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = answer.mid(1).toInt(&ok);
        // With values {a,b,c}, "#2" chooses index 1. "#0", "#4" and "#x" all give -1, which means
        // closed.
        chosen = ok && n >= 1 && n <= values.size() ? n - 1 : -1;
    } else if (answer != QLatin1String("-")) {
        // The first case-insensitive match wins, and no match gives -1, which closes the window.
        for (int i = 0; i < values.size() && chosen < 0; ++i)
            if (values[i].compare(answer, Qt::CaseInsensitive) == 0)
                chosen = i;
    }
    tell(QStringLiteral("Select Prompt value: %1 -> %2")
            .arg(values.join(QStringLiteral(" ; ")), chosen < 0 ? QStringLiteral("closed") : values[chosen]));
    pressAgainOnce("prompt");
    return chosen;
}

void ScriptedUser::ShowErrorBox(const QString& caption, const QString& message)
{
    tell(QStringLiteral("Error box (%1): %2").arg(caption, message));
    pressAgainOnce("error");
}

void ScriptedUser::ShowMessage(const QString& message)
{
    tell(QStringLiteral("Message: ") + message);
}

bool ScriptedUser::Execute(LoginFields& fields, LoginPage page, bool focusUser)
{
    Q_UNUSED(focusUser);
    ++loginsShown_;
    // Only the first showing can end with OK, and only when loginOnce is set. Every later showing
    // is Cancel, so a login that keeps failing stops asking.
    const bool ok = answers_.loginOnce && loginsShown_ == 1;
    if (ok) {
        // value_or keeps what the edits already hold when no user or password is scripted.
        fields.user = answers_.loginUser.value_or(fields.user);
        fields.pw = answers_.loginPassword.value_or(fields.pw);
        // Clearing Remember Password means the SaveState that follows OK does not store the
        // scripted user name and password.
        fields.RememberPassword = false;
    }
    tell(QStringLiteral("Login dialog (page %1) -> %2").arg(int(page)).arg(ok ? "OK" : "Cancel"));
    pressAgainOnce("login");
    return ok;
}
