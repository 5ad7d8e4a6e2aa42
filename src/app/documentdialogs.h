#pragma once
// The questions the document windows put to the user, asked through the main
// window's dialogs; the file dialogs start in the label folder of the settings.

#include "app/maindialogs.h"
#include "label/document/labelhost.h"
#include "label/jobs/documenthost.h"

class Settings;

class DocumentDialogs : public LabelWindowDialogs, public JobDialogs {
public:
    DocumentDialogs(MainDialogs& dialogs, const Settings& settings) : dialogs_(dialogs), settings_(settings) {}

    bool ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    Answer AskYesNoCancel(const QString& message) override;
    bool ExecuteTextEditor(QStringList& lines) override;
    bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    void ShowError(const QString& message) override;

private:
    MainDialogs& dialogs_;
    const Settings& settings_;
};
