#pragma once
// Plain Qt dialogs for the print-time questions (label count, appointment
// choice, preview, warnings), kept simple until the print-time windows
// replace them. Every window is top-most so that it shows above the clinical
// system when a hot key started the print.

#include "label/printing/printui.h"

class QWidget;

class SimplePrintUi : public PrintUi {
public:
    explicit SimplePrintUi(QWidget* mainWindow = nullptr) : main_(mainWindow) {}
    void setMainWindow(QWidget* w) { main_ = w; }

    void ExecuteLabelCount(TLabelcountform& dialog) override;
    bool ExecuteMultiApp(TMultiappfrm& dialog) override;
    void ExecutePreview(TPreviewfrm& dialog) override;
    void ShowWarning(const QString& message) override;
    bool AskErrorYesNo(const QString& message) override;
    void ShowTopMostMessage(const QString& message) override;
    void Beep() override;
    void BringApplicationToFront() override;

private:
    QWidget* main_;
};
