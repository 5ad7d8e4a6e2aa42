#pragma once
// Everything the printing road asks of the user or shows them. The widget
// layer implements it with top-most windows, so that they show above the
// clinical system when a hot key started the print; tests and the
// command-line printer answer from a script.

#include <QString>

class TLabelcountform;
class TMultiappfrm;
class TPreviewfrm;

class PrintUi {
public:
    virtual ~PrintUi() = default;

    // "Label Count", modal; its value is read however it was closed.
    virtual void ExecuteLabelCount(TLabelcountform& dialog) = 0;
    // "Multiple Appointments", modal; true when closed with OK.
    virtual bool ExecuteMultiApp(TMultiappfrm& dialog) = 0;
    // "Preview", modal; its Print button calls dialog.PrintButtonClick().
    virtual void ExecutePreview(TPreviewfrm& dialog) = 0;

    // A warning with an OK button.
    virtual void ShowWarning(const QString& message) = 0;
    // An error message with Yes and No; true for Yes.
    virtual bool AskErrorYesNo(const QString& message) = 0;
    // The top-most "Information" window.
    virtual void ShowTopMostMessage(const QString& message) = 0;
    // The default system beep.
    virtual void Beep() = 0;
    // Brings the program in front of the others.
    virtual void BringApplicationToFront() = 0;
};
