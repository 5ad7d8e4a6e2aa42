#pragma once
// The printing road's questions and messages as windows: the print-time
// dialogs and message boxes, each top-most, owned by none of ours and in
// front with the keyboard when shown, so that they can be answered while the
// clinical system was in front. The program owns one and hands it to its
// printing services.

#include "label/printing/printui.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class WidgetPrintUi : public PrintUi {
public:
    // mainWindow is what BringApplicationToFront brings up (when shown).
    explicit WidgetPrintUi(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}

    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
    // Called with each print-time window once it is shown (tests take
    // pictures of them).
    void SetShownHook(std::function<void(QWidget*)> hook) { shownHook_ = std::move(hook); }
    // The program's own "Information" window, when it has one; without it a
    // top-most message box stands in.
    void SetTopMostMessage(std::function<void(const QString&)> show) { topMostMessage_ = std::move(show); }
    // Asked with each message before its window is shown: true when the
    // message was taken to be shown later, without waiting (a hot key's
    // road runs and nothing may hold it). A message raised while one of the
    // print's own windows is open is never held: the user is at Stavora
    // then, answering that window.
    void SetMessageHold(std::function<bool(const QString&)> hold) { hold_ = std::move(hold); }

    void ExecuteLabelCount(TLabelcountform& dialog) override;
    bool ExecuteMultiApp(TMultiappfrm& dialog) override;
    void ExecutePreview(TPreviewfrm& dialog) override;
    void ShowWarning(const QString& message) override;
    bool AskErrorYesNo(const QString& message) override;
    void ShowTopMostMessage(const QString& message) override;
    void Beep() override;
    void BringApplicationToFront() override;

    // "Select Prompt value" over the values: the chosen position, -1 when
    // the window closed without a choice. For the settings' question.
    int SelectPromptValue(const QStringList& values);

private:
    int run(QDialog& dialog);
    bool held(const QString& message) const { return openDialogs_ == 0 && hold_ && hold_(message); }

    QPointer<QWidget> mainWindow_;
    std::function<void(QWidget*)> shownHook_;
    std::function<void(const QString&)> topMostMessage_;
    std::function<bool(const QString&)> hold_;
    int openDialogs_ = 0;
};
