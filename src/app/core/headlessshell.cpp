#include "app/core/headlessshell.h"

#include "app/core/eventlog.h"

namespace {

PrinterOptions pdfOnly(const QString& pdfFolder)
{
    PrinterOptions options;
    options.systemPrinters = false;
    options.pdfFolder = pdfFolder;
    return options;
}

} // namespace

HeadlessShell::HeadlessShell(const QString& progDir, const QString& pdfFolder, EventLog& log, HeadlessShellUser user)
    : errors(&log, user.messages),
      settings(progDir, log, user.settings),
      session(log, errors),
      loginDialog(session, progDir + QStringLiteral("Stavora.ini"), user.login, &errors, user.messages),
      printer(pdfOnly(pdfFolder)),
      setup(printer),
      printHost(session, settings, errors, log),
      fieldHost(state, settings, session, log),
      fields(fieldHost),
      printing(state, printHost, user.print, fields)
{
    session.setSettings(&settings);
    session.setLoginDialog(&loginDialog);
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
    session.BindAtStartup();
    session.StartupLogin(loginArguments);
    try {
        session.OnActivate(version);
    } catch (const std::exception& error) {
        errors.HandleApplicationException(error);
    }
}
