#pragma once
// A scripted shell around label windows: a program folder with placeholder
// pictures and printer set-up files, PDF printers standing in for installed
// ones, the seven registered classes, and dialogs that answer from a script
// and remember what they were asked.

#include "label/document/labelclasses.h"
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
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

class FakeLabelHost : public LabelWindowHost {
public:
    // Printers of these names (PDF printers writing into the temporary folder).
    explicit FakeLabelHost(const QStringList& printerNames = {QStringLiteral("Office"), QStringLiteral("Label Writer")})
    {
        // The placeholder pictures the barcode elements load.
        QImage face(16, 8, QImage::Format_RGB32);
        face.fill(Qt::white);
        face.save(dir.filePath(QStringLiteral("Barcode.bmp")), "BMP");
        face.save(dir.filePath(QStringLiteral("pdf417.bmp")), "BMP");
        RegisterLabelClasses(classes, progDir());
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        for (const QString& name : printerNames)
            devices.push_back(std::make_unique<PdfPrinterDevice>(dir.path(), name));
        printer = std::make_unique<Printer>(std::move(devices), 0);
        setup = std::make_unique<PrinterSetup>(*printer);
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

    QString progDir() const { return dir.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

    QString ProgDir() const override { return progDir(); }
    const ComponentClassRegistry& Classes() const override { return classes; }
    PrinterSetup* PrinterSetupComponent() override { return setup.get(); }
    void EventLog(const QString& line) override { log.append(line); }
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

    QTemporaryDir dir;
    ComponentClassRegistry classes;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<PrinterSetup> setup;
    QStringList log;
    int updateUiCalls = 0;
    QObject* inspected = nullptr;
    bool inspectorEditing = false;
    QHash<QString, QString> hotkeys; // file -> key text
    QList<QPair<QString, QString>> renames;
    QStringList recent;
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
