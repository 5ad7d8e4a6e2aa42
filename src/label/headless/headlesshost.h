#pragma once
// The main window as a label window sees it, without a window: the program
// folder, the registered element classes, the printer set-up and an event
// log; the rest does nothing. The one stand-in for the shell that the
// command-line tools, the benchmarks, the fuzz targets and the test hosts
// share; what one of them needs beyond it (hot keys, a transcript) it adds
// by the options below or by overriding a member.

#include "label/document/labelhost.h"
#include "label/stream/classregistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Printer;
class PrinterSetup;

struct HeadlessHostOptions {
    explicit HeadlessHostOptions(QString dir = {}, std::function<void(const QString&)> sink = {})
        : progDir(std::move(dir)), log(std::move(sink))
    {
    }

    // The program folder, ending in a separator as the main window gives it.
    QString progDir;
    // Where the element classes find their placeholder pictures; the program
    // folder when empty.
    QString classDir;
    // Writes blank barcode faces into the class folder first, for a folder
    // made empty for the run.
    bool placeholderPictures = false;
    // Where the event log's lines go; dropped when empty.
    std::function<void(const QString&)> log;
    // The answer to "save changes?" when a window closes: No lets it close
    // unsaved, Cancel keeps it open.
    LabelWindowDialogs::Answer closeAnswer = LabelWindowDialogs::Answer::No;
};

class HeadlessLabelHost : public LabelWindowHost, public LabelWindowDialogs {
public:
    // On the caller's printer set-up.
    HeadlessLabelHost(HeadlessHostOptions options, PrinterSetup& setup);
    // On a printer of its own: the built-in PDF printer, writing into
    // pdfFolder, once under each name given (once, by its usual name, when
    // none is), the first chosen.
    HeadlessLabelHost(HeadlessHostOptions options, const QString& pdfFolder, const QStringList& printerNames = {});
    ~HeadlessLabelHost() override;
    HeadlessLabelHost(const HeadlessLabelHost&) = delete;
    HeadlessLabelHost& operator=(const HeadlessLabelHost&) = delete;

    // The printer the host made, or null on the caller's set-up.
    Printer* OwnPrinter() { return printer_.get(); }
    void SetLog(std::function<void(const QString&)> log) { options_.log = std::move(log); }

    // LabelWindowHost
    QString ProgDir() const override { return options_.progDir; }
    const ComponentClassRegistry& Classes() const override { return classes_; }
    PrinterSetup* PrinterSetupComponent() override { return setup_; }
    void EventLog(const QString& line) override;
    void UpdateUi() override {}
    void ShowInInspector(QObject*) override {}
    bool InspectorEditing() const override { return false; }
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString&, const QString&) override {}
    void AddRecentFile(const QString&) override {}

    // LabelWindowDialogs: nothing is saved or edited without a user.
    bool ExecuteSaveDialog(QString&, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return options_.closeAnswer; }
    bool ExecuteTextEditor(QStringList&) override { return false; }

private:
    HeadlessHostOptions options_;
    ComponentClassRegistry classes_;
    std::unique_ptr<Printer> printer_;
    std::unique_ptr<PrinterSetup> ownSetup_;
    PrinterSetup* setup_ = nullptr;
};
