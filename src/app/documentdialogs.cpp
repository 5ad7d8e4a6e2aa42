/*
 * Adapts the main window's dialogs to the document windows' and jobs' dialog interfaces, passing
 * each call through. The open and save dialogs start in the settings' LabelDirectory, which is
 * read at each call, so a folder changed in the options applies to the next dialog.
 */
#include "app/documentdialogs.h"

#include "app/core/settings.h"

bool DocumentDialogs::ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    return dialogs_.SaveFile(fileName, defaultExt, filter, settings_.LabelDirectory);
}

LabelWindowDialogs::Answer DocumentDialogs::AskYesNoCancel(const QString& message)
{
    // Any answer other than Yes or No counts as Cancel.
    switch (dialogs_.AskYesNoCancel(message)) {
    case MainDialogs::Answer::Yes:
        return Answer::Yes;
    case MainDialogs::Answer::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool DocumentDialogs::ExecuteTextEditor(QStringList& lines)
{
    return dialogs_.EditText(lines);
}

bool DocumentDialogs::ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    return dialogs_.OpenFile(fileName, defaultExt, filter, settings_.LabelDirectory);
}

void DocumentDialogs::ShowError(const QString& message)
{
    dialogs_.ShowError(message);
}
