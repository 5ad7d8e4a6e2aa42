#pragma once
// A scripted shell around label windows: a program folder with placeholder
// pictures and printer set-up files, PDF printers standing in for installed
// ones, the seven registered classes, and dialogs that answer from a script
// and remember what they were asked.

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/headless/headlesshost.h"
#include "label/stream/classregistry.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QHash>
#include <QImage>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

// The temporary program folder with its PDF printers, made before the host
// that lives in it.
struct FakeProgramFolder {
    explicit FakeProgramFolder(const QStringList& printerNames)
    {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        for (const QString& name : printerNames)
            devices.push_back(std::make_unique<PdfPrinterDevice>(dir.path(), name));
        printer = std::make_unique<Printer>(std::move(devices), 0);
        setup = std::make_unique<PrinterSetup>(*printer);
    }
    QString progDir() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
    // A test may put other printers in their place.
    std::unique_ptr<Printer> printer;
    std::unique_ptr<PrinterSetup> setup;
};

class FakeLabelHost : public FakeProgramFolder, public HeadlessLabelHost {
public:
    // Printers of these names (PDF printers writing into the temporary folder).
    explicit FakeLabelHost(const QStringList& printerNames = {QStringLiteral("Office"), QStringLiteral("Label Writer")})
        : FakeProgramFolder(printerNames), HeadlessLabelHost(options(progDir(), log), *setup)
    {
    }

    // Saves printer `index` with `settings` as printer set-up file `number`.
    void saveSetup(int number, int index, const PrinterSettings& settings)
    {
        const int before = printer->PrinterIndex();
        const PrinterSettings keep = printer->Settings();
        printer->SetPrinter(index, settings);
        ASSERT_TRUE(SavePrinterSetup(*printer, PrinterSetupFileName(progDir(), number)));
        printer->SetPrinter(before, keep);
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }

    PrinterSetup* PrinterSetupComponent() override { return setup.get(); }
    void UpdateUi() override { ++updateUiCalls; }
    void ShowInInspector(QObject* object) override { inspected = object; }
    bool InspectorEditing() const override { return inspectorEditing; }
    int ShortCutForFile(const QString& fileName) override { return hotkeys.contains(fileName) ? 0x4000 | 'K' : 0; }
    QString ShortCutCaptionForFile(const QString& fileName) override
    {
        return hotkeys.contains(fileName) ? QLatin1Char('[') + hotkeys.value(fileName) + QLatin1Char(']') : QString();
    }
    void RenameHotkeyFile(const QString& oldName, const QString& newName) override { renames.append({oldName, newName}); }
    void AddRecentFile(const QString& fileName) override { recent.append(fileName); }

    QStringList log;
    const ComponentClassRegistry& classes = Classes();
    int updateUiCalls = 0;
    QObject* inspected = nullptr;
    bool inspectorEditing = false;
    QHash<QString, QString> hotkeys; // file -> key text
    QList<QPair<QString, QString>> renames;
    QStringList recent;

private:
    static HeadlessHostOptions options(const QString& progDir, QStringList& log)
    {
        HeadlessHostOptions o;
        o.progDir = progDir;
        o.placeholderPictures = true;
        o.log = [&log](const QString& line) { log.append(line); };
        return o;
    }
};

class ScriptedDialogs : public LabelWindowDialogs {
public:
    bool ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter) override
    {
        saveAsked.append({fileName, defaultExt, filter});
        EXPECT_FALSE(saveAnswers.empty()) << "unexpected save dialog";
        if (saveAnswers.empty())
            return false;
        const std::optional<QString> answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (!answer)
            return false;
        fileName = *answer;
        return true;
    }

    Answer AskYesNoCancel(const QString& message) override
    {
        questions.append(message);
        EXPECT_FALSE(answers.empty()) << "unexpected question: " << message.toStdString();
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    bool ExecuteTextEditor(QStringList& lines) override
    {
        editorShown.append(lines);
        EXPECT_FALSE(editorAnswers.empty()) << "unexpected text editor";
        if (editorAnswers.empty())
            return false;
        const std::optional<QStringList> answer = editorAnswers.front();
        editorAnswers.pop_front();
        if (!answer)
            return false;
        lines = *answer;
        return true;
    }

    struct SaveQuestion {
        QString fileName, defaultExt, filter;
    };
    std::deque<std::optional<QString>> saveAnswers; // nullopt: Cancel
    QList<SaveQuestion> saveAsked;
    std::deque<Answer> answers;
    QStringList questions;
    std::deque<std::optional<QStringList>> editorAnswers; // nullopt: Cancel
    QList<QStringList> editorShown;
};

// A label settings block: paper of the given millimetres at the given resolutions.
inline PrinterSettings PageSettings(double widthMm, double heightMm, int dpiX, int dpiY)
{
    PrinterSettings s;
    s.pageSize = QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter);
    s.resolutionX = dpiX;
    s.resolutionY = dpiY;
    return s;
}
