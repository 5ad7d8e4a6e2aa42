#include "app/program.h"

#include "app/aboutbox.h"
#include "app/core/appservices.h"
#include "app/application.h"
#include "app/core/clinical.h"
#include "app/core/login.h"
#include "app/logindialog.h"
#include "app/labeldesigner.h"
#include "app/mainform.h"
#include "app/eventlogview/viewlog.h"
#include "app/options/optionsfrm.h"
#include "app/programhotkeys.h"
#include "app/messages.h"
#include "app/singleinstance.h"
#include "app/splash.h"
#include "app/update/installjournal.h"
#include "app/update/wuform.h"
#include "platform/ini.h"
#include "label/document/mdilabel.h"
#include "label/ui/widgetprintui.h"
#include "lib1/utils.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>

namespace {

QString programFolder()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

void runIdle()
{
    // The program sits beside the clinical system all day: it gives way to it.
    setpriority(PRIO_PROCESS, 0, 19);
}

// An update cut off half way is undone before anything reads the folder.
void undoInterruptedUpdate(AppServices& services)
{
    QString why;
    if (!InstallJournal::recover(services.progDir, [&services](const QString& line) { services.logQuietly(line); }, &why))
        services.logQuietly(QStringLiteral("An interrupted update could not be undone: ") + why);
}

// A settings file held locked by another program is logged and told once;
// the box waits until the step that met the lock (a print) is over.
void tellSettingsLocks(StavoraApplication& app, AppServices& services, QtMessageUi& messages)
{
    IniFile::SetLockNotice([&app, &services, &messages](const QString& file) {
        const QString text = SettingsLockNotice(file);
        services.logQuietly(text);
        QTimer::singleShot(0, &app, [&services, &messages, text] {
            messages.ShowErrorBox(services.errors.applicationTitle(), text);
        });
    });
}

// The splash window, which binds the clinical interface and shows which
// one it found.
QPointer<Tsplashform> showSplashAndBind(AppServices& services)
{
    QPointer<Tsplashform> splash = new Tsplashform;
    splash->SetFileVersion(getprogVersion(QCoreApplication::applicationFilePath()));
    splash->show();
    QCoreApplication::processEvents();
    try {
        services.session.SplashBind();
        splash->SetClinicalSystem(services.session.VersionInfo.Clinicalsystem);
    } catch (const std::exception& error) {
        services.errors.ShowStartupError(error);
    }
    return splash;
}

// The program folder is the installation: one that cannot be written is
// said once, plainly, at start, and the log's failures are not said again.
// False when it cannot be written.
bool checkProgramFolder(AppServices& services, QtMessageUi& messages, TMainForm& main)
{
    const QString problem = ProgramFolderProblem(services.progDir);
    if (problem.isEmpty())
        return true;
    messages.ShowErrorBox(services.errors.applicationTitle(), problem);
    main.SetLogFailureReported();
    services.setLogUnwritable(true);
    return false;
}

// Help, About: the program's version and the clinical system's, as they are
// when it opens.
void installAboutBox(AppServices& services, TMainForm& main)
{
    auto* about = new TAboutBox(&main);
    QObject::connect(main.Action(QStringLiteral("About")), &QAction::triggered, about, [&services, about] {
        const VersionInfo& v = services.session.VersionInfo;
        about->SetDescription(TAboutBox::Description(getprogVersion(QCoreApplication::applicationFilePath()),
                                                     v.Clinicalsystem, v.Version));
        about->exec();
    });
}

// Loads the settings (not for a copy that is ending), then says once when a
// settings file is there but cannot be read, since that would silently give
// defaults. A folder already reported needs no second box for its cause.
void loadSettings(AppServices& services, QtMessageUi& messages, bool terminating, bool folderWritable)
{
    try {
        if (!terminating)
            services.settings.LoadSettings();
    } catch (const EIniFileException& error) {
        if (folderWritable)
            services.errors.HandleApplicationException(error);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }
    if (const QString unreadable = services.settings.UnreadableFiles(); !unreadable.isEmpty()) {
        services.logQuietly(unreadable);
        messages.ShowErrorBox(services.errors.applicationTitle(), unreadable);
    }
}

// What the web update asks of the program: the installation as it is now,
// its questions over the main window (the splash, which stays on top, goes
// first so that it cannot hide them), and the orderly close.
Twuform::Hooks webUpdateHooks(AppServices& services, TMainForm* main, QPointer<Tsplashform>& splash)
{
    const QString progDir = services.progDir;
    return {[&services, progDir] {
                UpdateContext c;
                c.url = services.settings.UpdateURL1;
                c.csType = services.session.VersionInfo.CSType;
                c.updateid = services.settings.updateid;
                c.currentVersion = getprogVersion(QCoreApplication::applicationFilePath());
                c.keys = {MakerUpdateKey()};
#ifdef STAVORA_TEST_UPDATE_KEY
                // The tests' own key, from the local settings: only in the
                // build made for them, since every user may write that file.
                const QByteArray extra = UpdateKeyFromText(IniFile(progDir + QStringLiteral("Stavora.ini"))
                                                               .ReadString(QStringLiteral("Defaults"),
                                                                           QStringLiteral("UpdateKey"), QString()));
                if (!extra.isEmpty())
                    c.keys << extra;
#endif
                c.downloadFolder = progDir + QStringLiteral("update");
                return c;
            },
            [main, &splash](const QString& text) {
                if (splash)
                    splash->close();
                return QMessageBox::question(main, QStringLiteral("Stavora"), text,
                                             QMessageBox::Yes | QMessageBox::No)
                       == QMessageBox::Yes;
            },
            [main, &splash](const QString& text) {
                if (splash)
                    splash->close();
                QMessageBox::information(main, QStringLiteral("Stavora"), text);
            },
            {},
            [main] { return main->close(); },
            {},
            Twuform::FileLog(progDir + QStringLiteral("WUPDATE.LOG"))};
}

} // namespace

int RunStavora(StavoraApplication& app)
{
    const QString progDir = programFolder();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    AppServicesOptions options;
    options.progDir = progDir;
    options.printers = PrinterOptionsFromEnvironment();
    AppServices services(options);
    undoInterruptedUpdate(services);
    QtMessageUi messages;
    WidgetPrintUi printUi;
    // The information window of the print belongs to the desktop, not to
    // one of our windows: the program's own "Information" window.
    printUi.SetTopMostMessage([&messages](const QString& text) { messages.ShowTopMostMessage(text); });
    // During a hot key's road its messages wait for the keys to be back.
    printUi.SetMessageHold([&services](const QString& text) { return services.errors.HoldMessage(text); });
    services.setUi(&messages, &messages, &printUi);
    tellSettingsLocks(app, services, messages);
    app.setErrorReporter(&services.errors);
    // The program lives in the tray: closing the last visible window (the
    // splash, an information window while the main window is in the tray)
    // must not end it. It ends when the main window's close goes through.
    app.setQuitOnLastWindowClosed(false);

    // 1. The splash window binds the clinical interface.
    QPointer<Tsplashform> splash = showSplashAndBind(services);

    // Which copy this is, known before anything is written: a second copy
    // must not move the running copy's logs up a generation.
    const QString title = QStringLiteral("Stavora");
    SingleInstance instance(title, qEnvironmentVariable("STAVORA_RUNTIME_DIR"));
    const bool firstCopy = instance.Claim();

    // 2. The event-log viewer, first of the windows: its making moves the
    // older logs up a generation. The application's title.
    TViewlog viewLog(services.log, services.errors,
                     {{}, [&services]() -> Printer& { return services.printer; }, !firstCopy});
    QCoreApplication::setApplicationName(title);
    services.errors.setApplicationTitle(title);

    // 3. The main window; the single-instance guard runs as it loads.
    bool terminating = false;
    if (!firstCopy) {
        // A copy that is ending goes through the rest of its start without
        // asking anything, logging in or writing anything: the first copy
        // owns the login, the settings, the hot keys and the documents.
        // Its one window is this message.
        if (splash)
            splash->close();
        messages.ShowMessage(QStringLiteral("Stavora is already running"));
        instance.AskFirstToFront();
        terminating = true;
        services.errors.setUi(nullptr);
    }
    auto main = std::make_unique<TMainForm>(services);
    main->SetEndingWithoutClose(terminating);
    LabelDesigner::Install(*main, services);
    runIdle();
    const bool writable = terminating || checkProgramFolder(services, messages, *main);
    messages.setParent(main.get());
    printUi.SetMainWindow(main.get());
    QObject::connect(&instance, &SingleInstance::comeToFront, main.get(), &TMainForm::ComeToFront);
    QObject::connect(main.get(), &TMainForm::closedGracefully, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // The windows below belong to the main window and go with it.
    auto* loginWidget = new LoginDialog(main.get());
    loginWidget->SetDemonstration([&services] { return services.session.CSType() == CSTypes::Demonstration; });
    Tlogindlg loginDialog(services.session, progDir + QStringLiteral("Stavora.ini"), loginWidget, &services.errors,
                          &messages);
    try {
        main->FormCreate(arguments, terminating ? nullptr : &loginDialog);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }

    // 4. The other long-lived windows.
    installAboutBox(services, *main);
    QObject::connect(main->Action(QStringLiteral("LoginDetails")), &QAction::triggered, main.get(),
                     [&] { loginDialog.LoginDetails(); });
    loadSettings(services, messages, terminating, writable);
    // The settings window, made once with the settings just loaded.
    auto* optionsForm = new TOptionsfrm(services.settings, services.errors, main.get());
    QObject::connect(main->Action(QStringLiteral("Options")), &QAction::triggered, optionsForm,
                     [optionsForm] { optionsForm->exec(); });
    QObject::connect(main->Action(QStringLiteral("ViewEventLog")), &QAction::triggered, &viewLog,
                     [&viewLog] { viewLog.exec(); });
    // The hot-key window reads the table and registers every key (the
    // first copy's, while one runs).
    std::unique_ptr<ProgramHotkeys> hotkeys;
    if (!terminating)
        hotkeys = std::make_unique<ProgramHotkeys>(*main);
    TFormontopfrm onTop;

    // The hidden web-update window; its start check waits for the loop.
    Twuform webUpdate(webUpdateHooks(services, main.get(), splash), false);
    QObject::connect(main->Action(QStringLiteral("CheckForUpdate")), &QAction::triggered, &webUpdate,
                     [&webUpdate] { webUpdate.RunWizard(); });
    if (!terminating && services.settings.Autocheckweb)
        QTimer::singleShot(0, &webUpdate, [&webUpdate] { webUpdate.Checkversioninfo(); });

    // 5. The command line's document or the last run's; minimised to the
    // tray when so set; the message loop.
    try {
        // Reopening would tidy the first copy's list of open documents.
        if (!terminating)
            main->OpenFromCommandLine(arguments);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }
    if (terminating) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    } else if (services.settings.startminimised) {
        main->MinimizeToTray();
    } else {
        main->show();
    }
    const int code = app.exec();
    if (splash)
        delete splash;
    // The keys go before the window they answer to.
    hotkeys.reset();
    main.reset();
    services.session.setLoginDialog(nullptr);
    IniFile::SetLockNotice({});
    return code;
}
