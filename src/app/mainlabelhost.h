#pragma once
// What the label windows ask of the program, answered over its services and
// the main window's plug-ins: the hot-key table, the property panel and the
// recent-documents list. The main window owns one and hands it to every
// document window it makes.

#include "label/document/labelhost.h"

#include <functional>

class AppServices;
class TadpMRU;

// The hot-key table as the main window and its documents ask it.
class HotkeyHooks {
public:
    virtual ~HotkeyHooks() = default;
    virtual int ShortCutForFile(const QString& fileName) = 0;
    virtual QString ShortCutCaptionForFile(const QString& fileName) = 0;
    virtual void RenameHotkeyFile(const QString& oldName, const QString& newName) = 0;
    // The "Hotkey" pop-up item and the "HotKeys" command.
    virtual void AssignHotkeyToLabel(const QString& fileName) = 0;
    virtual void ShowHotkeys() = 0;
};

// The property panel as the main window asks it.
class InspectorHooks {
public:
    virtual ~InspectorHooks() = default;
    virtual void ShowInInspector(QObject* object) = 0; // null empties it
    virtual bool InspectorEditing() const = 0;
};

class MainLabelHost : public LabelWindowHost {
public:
    // updateUi: the main window's refresh of captions and command states.
    MainLabelHost(AppServices& services, std::function<void()> updateUi);

    void SetHotkeys(HotkeyHooks* hooks) { hotkeys_ = hooks; }
    HotkeyHooks* Hotkeys() const { return hotkeys_; }
    void SetInspector(InspectorHooks* hooks) { inspector_ = hooks; }
    void SetMRU(TadpMRU* mru) { mru_ = mru; }

    QString ProgDir() const override;
    const ComponentClassRegistry& Classes() const override;
    PrinterSetup* PrinterSetupComponent() override;
    void EventLog(const QString& line) override;
    void UpdateUi() override;
    void ShowInInspector(QObject* object) override;
    bool InspectorEditing() const override;
    int ShortCutForFile(const QString& fileName) override;
    QString ShortCutCaptionForFile(const QString& fileName) override;
    void RenameHotkeyFile(const QString& oldName, const QString& newName) override;
    void AddRecentFile(const QString& fileName) override;

    // Runs a step that writes the event log: a log that cannot be written is
    // reported once and then passed over, so the program keeps working.
    void WithLog(const std::function<void()>& step);
    // The user was told already that the log cannot be written.
    void SetLogFailureReported() { logFailureReported_ = true; }

private:
    AppServices& services_;
    std::function<void()> updateUi_;
    HotkeyHooks* hotkeys_ = nullptr;
    InspectorHooks* inspector_ = nullptr;
    TadpMRU* mru_ = nullptr;
    bool logFailureReported_ = false;
};
