#pragma once
// What the settings need to ask of the user. The settings dialog and the
// print-time windows answer these; tests script them.

#include <QString>
#include <QStringList>

class SettingsUi {
public:
    virtual ~SettingsUi() = default;

    // A warning with the buttons Yes and No; true for Yes.
    virtual bool ConfirmYesNo(const QString& message) = 0;

    // An information message with an OK button.
    virtual void ShowInformation(const QString& message) = 0;

    // The "Select Prompt value" window over the given values: the position
    // of the entry the user chose, or -1 when the window was closed without
    // a choice.
    virtual int SelectPromptValue(const QStringList& values) = 0;
};
