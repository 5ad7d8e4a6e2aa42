/*
 * Answers the label windows' requests out of the shared program services (program folder,
 * component classes, printer setup, event log) and forwards the rest to the hot-key,
 * property-panel and recent-list objects the main window plugs in through the setters. Any of
 * these plug-ins may be missing, and then the call does nothing or returns 0 or an empty string.
 */
#include "app/mainlabelhost.h"

#include "app/core/appservices.h"
#include "app/mru/adpmru.h"

MainLabelHost::MainLabelHost(AppServices& services, std::function<void()> updateUi)
    : services_(services), updateUi_(std::move(updateUi))
{
}

QString MainLabelHost::ProgDir() const
{
    return services_.progDir;
}

const ComponentClassRegistry& MainLabelHost::Classes() const
{
    return services_.classes;
}

PrinterSetup* MainLabelHost::PrinterSetupComponent()
{
    return &services_.setup;
}

void MainLabelHost::EventLog(const QString& line)
{
    WithLog([&] { services_.log.Write(line); });
}

void MainLabelHost::WithLog(const std::function<void()>& step)
{
    // Only EInOutError is caught here, and any other exception reaches the caller. The first
    // failure goes to the error handler and sets the flag, so later failures, and any failure
    // after SetLogFailureReported, are dropped without a word.
    try {
        step();
    } catch (const EInOutError& error) {
        if (logFailureReported_)
            return;
        logFailureReported_ = true;
        services_.errors.HandleApplicationException(error);
    }
}

void MainLabelHost::UpdateUi()
{
    // The function may be empty when the main window gave none.
    if (updateUi_)
        updateUi_();
}

void MainLabelHost::ShowInInspector(QObject* object)
{
    if (inspector_)
        inspector_->ShowInInspector(object);
}

bool MainLabelHost::InspectorEditing() const
{
    return inspector_ && inspector_->InspectorEditing();
}

int MainLabelHost::ShortCutForFile(const QString& fileName)
{
    return hotkeys_ ? hotkeys_->ShortCutForFile(fileName) : 0;
}

QString MainLabelHost::ShortCutCaptionForFile(const QString& fileName)
{
    return hotkeys_ ? hotkeys_->ShortCutCaptionForFile(fileName) : QString();
}

void MainLabelHost::RenameHotkeyFile(const QString& oldName, const QString& newName)
{
    if (hotkeys_)
        hotkeys_->RenameHotkeyFile(oldName, newName);
}

void MainLabelHost::AddRecentFile(const QString& fileName)
{
    if (mru_)
        mru_->AddFile(fileName);
}
