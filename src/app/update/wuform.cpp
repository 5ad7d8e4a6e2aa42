/*
 * Connects the running program to the update. The constructor fills in the confirm, inform,
 * runWizard and startUpdater hooks when they are missing, reports an install failure passed back
 * by the updater, and may run the start-up check. Checkversioninfo checks quietly and offers the
 * wizard only for a new version. RunWizard builds an UpdateWizard that calls back into Status, Log
 * and Install. Install builds the updater's arguments, closes the program through its hook, then
 * starts "stavora-update"; a refusal or failure at any step ends there.
 */
#include "app/update/wuform.h"

#include "app/update/updatewizard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

const QString Twuform::NewVersionQuestion =
    QStringLiteral("A new version of Stavora is available for download\r\nDo you wish to install it now?");
const QString Twuform::RestartQuestion = QStringLiteral("Shutting down application to update executable files ?");
const QString Twuform::NoNewVersion = QStringLiteral("No new version available");

Twuform::Twuform(Hooks hooks, bool autoCheck, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), web_(new WebUpdate(this))
{
    // Only these four hooks get defaults. context and closeProgram are called without a check, and
    // log is checked in Log.
    if (!hooks_.confirm)
        hooks_.confirm = [](const QString& text) {
            return QMessageBox::question(nullptr, QStringLiteral("Stavora"), text, QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes;
        };
    if (!hooks_.inform)
        hooks_.inform = [](const QString& text) {
            QMessageBox::information(nullptr, QStringLiteral("Stavora"), text);
        };
    if (!hooks_.runWizard)
        hooks_.runWizard = [](QWizard& wizard) { wizard.exec(); };
    if (!hooks_.startUpdater)
        hooks_.startUpdater = [](const QStringList& args) {
            const QString updater = QCoreApplication::applicationDirPath() + QStringLiteral("/stavora-update");
            // startDetached lets the updater outlive this process, which the updater waits for
            // through --wait and this process's pid.
            return QProcess::startDetached(updater, args);
        };
    // The updater starts the old version again when it could not install
    // the new one, and says why.
    const QString failed = qEnvironmentVariable("STAVORA_UPDATE_FAILED");
    if (!failed.isEmpty()) {
        // The variable is cleared once read, so this process shows the reason once.
        qunsetenv("STAVORA_UPDATE_FAILED");
        // The box is deferred to the event loop, so it appears after construction rather than
        // inside it.
        QTimer::singleShot(0, this, [this, failed] { Status(2, QStringLiteral("The update could not be installed: ") + failed); });
    }
    if (autoCheck)
        Checkversioninfo();
}

Twuform::~Twuform() = default;

void Twuform::Checkversioninfo()
{
    UpdateInfo info;
    QString reason;
    // Both Failed and NoNewVersion return silently here; the reason is dropped.
    if (web_->Check(hooks_.context(), &info, &reason) != WebUpdate::Outcome::NewVersion)
        return;
    if (hooks_.confirm(NewVersionQuestion))
        RunWizard();
}

std::function<void(const QString&)> Twuform::FileLog(const QString& path)
{
    // One line a step, whatever the reason holds.
    return [path](const QString& line) {
        // The file is opened for each line and closed when f goes out of scope, so each line is
        // written before the next step.
        QFile f(path);
        // A log that cannot be written costs the update nothing.
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" ")
                     + QString(line).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
                     + QLatin1Char('\n'))
                        .toUtf8());
    };
}

void Twuform::Log(const QString& line) const
{
    if (hooks_.log)
        hooks_.log(line);
}

void Twuform::RunWizard()
{
    Log(QStringLiteral("Checking for a new version at %1").arg(hooks_.context().url));
    // The context is asked for again here, so a clinical type changed since start-up is used.
    UpdateWizard wizard(*this, hooks_.context());
    hooks_.runWizard(wizard);
}

void Twuform::Status(int code, const QString& text)
{
    // Only codes 4 and 2 show anything; both are also logged.
    if (code == 4) {
        Log(NoNewVersion);
        hooks_.inform(NoNewVersion);
    } else if (code == 2) {
        Log(QStringLiteral("Update discontinued: ") + text);
        hooks_.inform(text + QStringLiteral("\rUpdate discontinued"));
    }
}

bool Twuform::Install(const QStringList& packages, const UpdateInfo& info)
{
    // No leaves the downloaded packages in place and the program running.
    if (!hooks_.confirm(RestartQuestion)) {
        Log(QStringLiteral("Not shut down: version %1 is not installed").arg(info.version));
        return false;
    }
    // For example: --wait <pid> --folder <app dir> --start <app path>, then "--package <path>
    // --sha256 <64 hex digits>" for each pair. Packages and files are paired by index, up to the
    // shorter list.
    QStringList args{QStringLiteral("--wait"), QString::number(QCoreApplication::applicationPid()),
                     QStringLiteral("--folder"), QDir(QCoreApplication::applicationDirPath()).absolutePath(),
                     QStringLiteral("--start"), QCoreApplication::applicationFilePath()};
    // The updater checks each package again against the signed hash before
    // it unpacks it.
    for (qsizetype i = 0; i < packages.size() && i < info.files.size(); ++i)
        args << QStringLiteral("--package") << packages[i] << QStringLiteral("--sha256")
             << QString::fromLatin1(info.files[i].sha256.toHex());
    // The program closes first: a document kept open stops the update
    // before an updater waits for an end that never comes.
    if (!hooks_.closeProgram()) {
        // closeProgram returns false when an open document's owner keeps the program running.
        Status(2, QStringLiteral("Stavora was not closed, so version %1 is not installed").arg(info.version));
        return false;
    }
    // The updater is started only after the close hook has agreed.
    if (!hooks_.startUpdater(args)) {
        Status(2, QStringLiteral("The updater \"stavora-update\" could not be started"));
        return false;
    }
    Log(QStringLiteral("Shutting down: stavora-update installs version %1").arg(info.version));
    return true;
}
