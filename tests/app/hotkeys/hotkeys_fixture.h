#pragma once
// A hot-key table in a throw-away program folder: the real settings and
// event log, keys registered in memory, a desktop in memory (the program in
// front and the key queue), label windows opened headless with a scripted
// print host, and a main window and dialogs that answer from a script.

#include "../../label/printing/print_support.h"

#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "app/hotkeys/hotkeyroad.h"
#include "app/core/hotkeytable.h"
#include "label/headless/headlessdocuments.h"
#include "platform/desktop/hotkey_service.h"
#include "platform/desktop/memory_desktop.h"
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <QFile>

#include <deque>
#include <functional>
#include <optional>

namespace hotkeytest {

class ScriptedShell : public HotkeyShell {
public:
    void RefreshLabelCaptions() override { calls << QStringLiteral("refresh"); }
    void CloseAllLabels() override
    {
        calls << QStringLiteral("close all");
        if (onCloseAll)
            onCloseAll();
    }
    void AddRecentFile(const QString& fileName) override { calls << QStringLiteral("recent ") + fileName; }

    QStringList calls;
    std::function<void()> onCloseAll;
};

struct KeyAndFile {
    TShortCut key = 0;
    QString file;
};

class ScriptedTableUi : public HotkeyTableUi {
public:
    bool ExecuteEditHotKey(TShortCut& key, QString& file) override
    {
        shown << QStringLiteral("edit %1 %2").arg(ShortCutToText(key), file);
        if (service)
            registeredDuringDialogs << int(service->registered().size());
        EXPECT_FALSE(editAnswers.empty()) << "unexpected Edit Hot Key";
        if (editAnswers.empty())
            return false;
        const std::optional<KeyAndFile> answer = editAnswers.front();
        editAnswers.pop_front();
        if (!answer)
            return false;
        key = answer->key;
        file = answer->file;
        return true;
    }
    bool ExecuteEditKey(TShortCut& key) override
    {
        shown << QStringLiteral("key %1").arg(ShortCutToText(key));
        if (service)
            registeredDuringDialogs << int(service->registered().size());
        EXPECT_FALSE(keyAnswers.empty()) << "unexpected key-only dialog";
        if (keyAnswers.empty())
            return false;
        const std::optional<TShortCut> answer = keyAnswers.front();
        keyAnswers.pop_front();
        if (!answer)
            return false;
        key = *answer;
        return true;
    }
    void ShowWarning(const QString& message) override { shown << QStringLiteral("warning: ") + message; }
    bool ConfirmWarning(const QString& message) override
    {
        shown << QStringLiteral("confirm: ") + message;
        return yes;
    }

    // Keys registered while each dialog was up: none, so that a hot key
    // pressed meanwhile goes to the dialog's capture box.
    const MemoryHotKeyService* service = nullptr;
    QList<int> registeredDuringDialogs;
    std::deque<std::optional<KeyAndFile>> editAnswers; // nullopt: Cancel
    std::deque<std::optional<TShortCut>> keyAnswers;   // nullopt: Cancel
    bool yes = true;
    QStringList shown;
};

class RecordingMessages : public MessageUi {
public:
    void ShowErrorBox(const QString&, const QString& message) override { record(message, true); }
    void ShowMessage(const QString& message) override { record(message, true); }
    void ShowTopMostMessage(const QString& message) override { record(message, true); }
    void ShowTopMostNotice(const QString& message) override { record(message, false); }
    QStringList shown;
    QStringList waited; // the messages of windows that wait for the user
    std::function<void()> onShow;

private:
    void record(const QString& message, bool waits)
    {
        shown << message;
        if (waits)
            waited << message;
        if (onShow)
            onShow();
    }
};

constexpr TShortCut CtrlF10 = scCtrl | VK_F10;
constexpr TShortCut CtrlF11 = scCtrl | VK_F11;
constexpr TShortCut CtrlF12 = scCtrl | VK_F12;

class HotkeyTableTest : public ::testing::Test {
protected:
    HotkeyTableTest()
    {
        log.Rotate();
        settings.SharedDir = dir.progDir();
        settings.LimitHotkeyscope = false;
        documents.SetPrinting(&printing);
        ui.service = &service;
        printHost.patientDocument = printtest::PatientDocument(QStringLiteral("Smith"));
    }

    // The settings file as the table writes it.
    QString iniPath() const { return dir.filePath(QStringLiteral("Stavora.ini")); }
    void writeSection(const QStringList& lines)
    {
        dir.writeFile(QStringLiteral("Stavora.ini"),
                      (QStringLiteral("[Hotkeys]\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                          .toUtf8());
    }
    QStringList section() const { return IniFile(iniPath()).ReadSectionValues(HotkeyTable::Section); }

    // The event log's messages without their time stamps, from `from` on.
    QStringList logMessages(int from = 0) const
    {
        QStringList messages;
        const QStringList lines = log.ReadLines();
        for (int i = from; i < lines.size(); ++i) {
            const qsizetype dash = lines[i].indexOf(QLatin1String(" - "));
            messages << (dash >= 0 ? lines[i].mid(dash + 3) : lines[i]);
        }
        return messages;
    }
    int logSize() const { return int(log.ReadLines().size()); }

    // A copy of a print fixture in the folder ("patient.lbl" prints the
    // patient's name and NHS number).
    QString labelFile(const QString& name, const QString& fixture = QStringLiteral("patient.lbl"))
    {
        return dir.copyFixture(QStringLiteral("print/") + fixture, name);
    }
    // The PDF files printed so far, in printing order.
    QStringList printed() const
    {
        QStringList files;
        for (const QString& name :
             QDir(labelHost.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << labelHost.dir.filePath(name);
        return files;
    }

    // The shortcut is registered with the system.
    bool registered(TShortCut shortCut) const
    {
        quint16 key = 0;
        ShiftState shift;
        ShortCutToKey(shortCut, key, shift);
        return service.isRegistered(TCustomHotKeys::ShiftToMod(shift), key);
    }

    std::unique_ptr<HotkeyTable> makeTable()
    {
        auto table = std::make_unique<HotkeyTable>(settings, log, shell, documents, ui, &service);
        return table;
    }

    ScopedDesktop desktop{std::make_unique<MemoryDesktop>()};
    TempProgDir dir;
    EventLog log{dir.progDir()};
    Settings settings{dir.progDir(), log};
    RecordingMessages messages;
    ErrorReporter errors{&log, &messages};
    ScriptedShell shell;
    ScriptedTableUi ui;
    MemoryHotKeyService service;

    FakeLabelHost labelHost{QStringList{QStringLiteral("PDF")}};
    ScriptedDialogs labelDialogs;
    printtest::FakePrintHost printHost;
    printtest::ScriptedPrintUi printUi;
    PrintState printState;
    printtest::PrintFieldHost fieldHost;
    FieldEngine fields{fieldHost, printState};
    LabelPrinting printing{printState, printHost, printUi, fields};
    HeadlessDocuments documents{labelHost, labelDialogs};
};

} // namespace hotkeytest
