#pragma once
// The hot-key window in the program: made once at start-up after the
// settings are loaded (it reads the table and registers every key), it
// answers the main window's hot-key questions and commands, and its road
// reaches the main window's documents.

#include "app/core/hotkeytable.h"
#include "app/mainform.h"

#include <memory>

class Thotkeyfrm;

class ProgramHotkeys : public HotkeyHooks, private HotkeyShell {
public:
    // Plugs itself into the main window; service: nullptr for the display's.
    explicit ProgramHotkeys(TMainForm& main, HotKeyService* service = nullptr);
    ~ProgramHotkeys() override;

    Thotkeyfrm& Form() const { return *form_; }

    int ShortCutForFile(const QString& fileName) override;
    QString ShortCutCaptionForFile(const QString& fileName) override;
    void RenameHotkeyFile(const QString& oldName, const QString& newName) override;
    void AssignHotkeyToLabel(const QString& fileName) override;
    void ShowHotkeys() override;

private:
    void RefreshLabelCaptions() override;
    void CloseAllLabels() override;
    void AddRecentFile(const QString& fileName) override;

    TMainForm& main_;
    std::unique_ptr<Thotkeyfrm> form_;
};
