#pragma once
// The main window as a label window sees it, without a window: the program
// folder, the registered classes, the printer set-up component and the
// event log; the rest does nothing. Saving and closing are never asked for.

#include "label/document/labelhost.h"
#include "label/stream/classregistry.h"

class EventLog;
class PrinterSetup;

class HeadlessLabelHost : public LabelWindowHost, public LabelWindowDialogs {
public:
    HeadlessLabelHost(QString progDir, PrinterSetup& setup, ::EventLog& log);

    QString ProgDir() const override { return progDir_; }
    const ComponentClassRegistry& Classes() const override { return classes_; }
    PrinterSetup* PrinterSetupComponent() override { return &setup_; }
    void EventLog(const QString& line) override;
    void UpdateUi() override {}
    void ShowInInspector(QObject*) override {}
    bool InspectorEditing() const override { return false; }
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString&, const QString&) override {}
    void AddRecentFile(const QString&) override {}

    bool ExecuteSaveDialog(QString&, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    bool ExecuteTextEditor(QStringList&) override { return false; }

private:
    QString progDir_;
    PrinterSetup& setup_;
    ::EventLog& log_;
    ComponentClassRegistry classes_;
};
