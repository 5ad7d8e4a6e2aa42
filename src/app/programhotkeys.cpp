/*
 * Connects the hot-key form to the main window. The constructor builds the form from the
 * application's services and the main window's documents, with this object as the form's shell,
 * and then registers itself with the main window. The public hook methods pass calls on to the
 * form, and the shell methods pass the form's calls back to the main window. The destructor
 * unregisters, so the main window is not left holding a pointer to this object.
 */
#include "app/programhotkeys.h"

#include "app/core/appservices.h"
#include "app/hotkeys/hotkeyforms.h"

ProgramHotkeys::ProgramHotkeys(TMainForm& main, HotKeyService* service) : main_(main)
{
    AppServices& s = main.services();
    // The cast picks the private HotkeyShell base, so the form can call back only the shell's
    // three methods, never the public hooks.
    form_ = std::make_unique<Thotkeyfrm>(s.settings, s.log, static_cast<HotkeyShell&>(*this), main.DocumentSet(), s.errors, service,
                                         &main);
    main_.SetHotkeys(this);
    // The captions of windows opened before now show their keys too.
    main_.RefreshLabelCaptions();
}

ProgramHotkeys::~ProgramHotkeys()
{
    main_.SetHotkeys(nullptr);
}

int ProgramHotkeys::ShortCutForFile(const QString& fileName)
{
    return form_->ShortCutForFile(fileName);
}

QString ProgramHotkeys::ShortCutCaptionForFile(const QString& fileName)
{
    return form_->ShortCutCaptionForFile(fileName);
}

void ProgramHotkeys::RenameHotkeyFile(const QString& oldName, const QString& newName)
{
    form_->RenameHotkeyFile(oldName, newName);
}

void ProgramHotkeys::AssignHotkeyToLabel(const QString& fileName)
{
    form_->AssignHotkeyToLabel(fileName);
}

void ProgramHotkeys::ShowHotkeys()
{
    // exec runs the form as a modal dialog and returns only once it is closed.
    form_->exec();
}

void ProgramHotkeys::RefreshLabelCaptions()
{
    main_.RefreshLabelCaptions();
}

void ProgramHotkeys::CloseAllLabels()
{
    main_.CloseAllLabels();
}

void ProgramHotkeys::AddRecentFile(const QString& fileName)
{
    main_.AddRecentFile(fileName);
}
