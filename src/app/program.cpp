#include "app/program.h"

#include "app/aboutbox.h"
#include "app/appservices.h"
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
    QtMessageUi messages;
    WidgetPrintUi printUi;
    // The information window of the print belongs to the desktop, not to
    // one of our windows: the program's own "Information" window.
    printUi.SetTopMostMessage([&messages](const QString& text) { messages.ShowTopMostMessage(text); });
    services.setUi(&messages, &messages, &printUi);
    app.setErrorReporter(&services.errors);
    // The program lives in the tray: closing the last visible window (the
    // splash, an information window while the main window is in the tray)
    // must not end it. It ends when the main window's close goes through.
    app.setQuitOnLastWindowClosed(false);

    // 1. The splash window binds the clinical interface.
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

    // 2. The event-log viewer, first of the windows: its making moves the
    // older logs up a generation. The application's title.
    TViewlog viewLog(services.log, services.errors, {{}, [&services]() -> Printer& { return services.printer; }});
    QCoreApplication::setApplicationName(QStringLiteral("Stavora"));
    services.errors.setApplicationTitle(QStringLiteral("Stavora"));

    // 3. The main window; the single-instance guard runs as it loads.
    bool terminating = false;
    SingleInstance instance(QCoreApplication::applicationName(), qEnvironmentVariable("STAVORA_RUNTIME_DIR"));
    if (!instance.Claim()) {
        messages.ShowMessage(QStringLiteral("Stavora is already running"));
        instance.AskFirstToFront();
        terminating = true;
    }
    auto main = std::make_unique<TMainForm>(services);
    LabelDesigner::Install(*main, services);
    runIdle();
    // The program folder is the installation: one that cannot be written is
    // said once, plainly, at start.
    const QString folderProblem = ProgramFolderProblem(progDir);
    const bool writable = folderProblem.isEmpty();
    if (!writable) {
        messages.ShowErrorBox(services.errors.applicationTitle(), folderProblem);
        main->SetLogFailureReported();
        services.setLogUnwritable(true);
    }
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
        main->FormCreate(arguments, &loginDialog);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }

    // 4. The other long-lived windows.
    auto* about = new TAboutBox(main.get());
    QObject::connect(main->Action(QStringLiteral("About")), &QAction::triggered, about, [&services, about] {
        const VersionInfo& v = services.session.VersionInfo;
        about->SetDescription(TAboutBox::Description(getprogVersion(QCoreApplication::applicationFilePath()),
                                                     v.Clinicalsystem, v.Version));
        about->exec();
    });
    QObject::connect(main->Action(QStringLiteral("LoginDetails")), &QAction::triggered, main.get(),
                     [&] { loginDialog.LoginDetails(); });
    try {
        services.settings.LoadSettings();
    } catch (const EIniFileException& error) {
        // The folder has been reported already; the same cause needs no second box.
        if (writable)
            services.errors.HandleApplicationException(error);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }
    // The settings window, made once with the settings just loaded.
    auto* optionsForm = new TOptionsfrm(services.settings, services.errors, main.get());
    QObject::connect(main->Action(QStringLiteral("Options")), &QAction::triggered, optionsForm,
                     [optionsForm] { optionsForm->exec(); });
    QObject::connect(main->Action(QStringLiteral("ViewEventLog")), &QAction::triggered, &viewLog,
                     [&viewLog] { viewLog.exec(); });
    // The hot-key window reads the table and registers every key.
    auto hotkeys = std::make_unique<ProgramHotkeys>(*main);
    TFormontopfrm onTop;

    // The hidden web-update window; its start check waits for the loop.
    Twuform webUpdate(
        {[&services, progDir] {
             UpdateContext c;
             c.url = services.settings.UpdateURL1;
             c.csType = services.session.VersionInfo.CSType;
             c.updateid = services.settings.updateid;
             c.currentVersion = getprogVersion(QCoreApplication::applicationFilePath());
             c.keys = {MakerUpdateKey()};
             // A further key (tests, a maker's own builds) from the local settings.
             const QByteArray extra = UpdateKeyFromText(IniFile(progDir + QStringLiteral("Stavora.ini"))
                                                            .ReadString(QStringLiteral("Defaults"),
                                                                        QStringLiteral("UpdateKey"), QString()));
             if (!extra.isEmpty())
                 c.keys << extra;
             c.downloadFolder = progDir + QStringLiteral("update");
             return c;
         },
         [main = main.get(), &splash](const QString& text) {
             // The splash stays on top: the start check's question must not hide under it.
             if (splash)
                 splash->close();
             return QMessageBox::question(main, QStringLiteral("Stavora"), text, QMessageBox::Yes | QMessageBox::No)
                    == QMessageBox::Yes;
         },
         [main = main.get(), &splash](const QString& text) {
             if (splash)
                 splash->close();
             QMessageBox::information(main, QStringLiteral("Stavora"), text);
         },
         {},
         [main = main.get()] { return main->close(); },
         {},
         Twuform::FileLog(progDir + QStringLiteral("WUPDATE.LOG"))},
        false);
    QObject::connect(main->Action(QStringLiteral("CheckForUpdate")), &QAction::triggered, &webUpdate,
                     [&webUpdate] { webUpdate.RunWizard(); });
    if (!terminating && services.settings.Autocheckweb)
        QTimer::singleShot(0, &webUpdate, [&webUpdate] { webUpdate.Checkversioninfo(); });

    // 5. The command line's document or the last run's; minimised to the
    // tray when so set; the message loop.
    try {
        main->OpenFromCommandLine(arguments);
    } catch (const std::exception& error) {
        services.errors.HandleApplicationException(error);
    }
    if (terminating) {
        main->SetEndingWithoutClose(true);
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
    return code;
}
