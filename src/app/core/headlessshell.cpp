/*
 * Builds AppServices for a run without windows, printing only to the built-in PDF printer, and
 * hangs the login dialog on the session. Start then runs the program's start steps in order,
 * reports the error of each caught step and goes on.
 */
#include "app/core/headlessshell.h"

namespace {

AppServicesOptions pdfOnly(const QString& progDir, const QString& pdfFolder, EventLog& log,
                           ClinicalSession::Creator creator)
{
    AppServicesOptions options;
    options.progDir = progDir;
    options.creator = std::move(creator);
    // No system printer is offered; pdfFolder is passed on as given, an empty one included.
    options.printers.systemPrinters = false;
    options.printers.pdfFolder = pdfFolder;
    options.log = &log;
    return options;
}

} // namespace

// session and errors belong to the AppServices base, which is built before the loginDialog member,
// so the dialog can take them here.
HeadlessShell::HeadlessShell(const QString& progDir, const QString& pdfFolder, EventLog& log, HeadlessShellUser user,
                             ClinicalSession::Creator creator)
    : AppServices(pdfOnly(progDir, pdfFolder, log, std::move(creator)), {user.messages, user.settings, &user.print}),
      loginDialog(session, progDir + QStringLiteral("Stavora.ini"), user.login, &errors, user.messages)
{
    session.setLoginDialog(&loginDialog);
}

HeadlessShell::~HeadlessShell()
{
    // The dialog goes before the session that asks it.
    session.setLoginDialog(nullptr);
}

void HeadlessShell::Start(const QStringList& loginArguments, const QString& version,
                          const std::function<void()>& afterSettings)
{
    try {
        settings.LoadSettings();
    } catch (const std::exception& error) {
        errors.ReportException(error);
    }
    if (afterSettings)
        afterSettings();
    try {
        session.SplashBind();
    } catch (const std::exception& error) {
        errors.ShowStartupError(error);
    }
    // These two steps are not caught: an error here leaves Start and skips OnActivate.
    session.BindAtStartup();
    session.StartupLogin(loginArguments);
    try {
        session.OnActivate(version);
    } catch (const std::exception& error) {
        errors.HandleApplicationException(error);
    }
}
