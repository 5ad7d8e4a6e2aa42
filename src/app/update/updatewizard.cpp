/*
 * Runs an update as a three-page wizard. The check page calls WebUpdate::Check, the download page
 * calls WebUpdate::Download, and Finish on the install page hands the packages to
 * Twuform::Install. initializePage queues each step with a zero-delay timer. StepPage keeps Next
 * disabled until its step reports done. busy_ marks a step in progress, so a Cancel during one
 * goes to WebUpdate::Cancel, and the step itself closes the wizard once it has unwound. A failure
 * or "no new version" closes the wizard and reports through Twuform::Status; a cancel is only
 * logged.
 */
#include "app/update/updatewizard.h"

#include "app/update/wuform.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>

// A page that is complete once its step has done its work.
class UpdateWizard::StepPage : public QWizardPage {
public:
    using QWizardPage::QWizardPage;
    // QWizard enables Next only while the current page reports complete, so a step page holds the
    // user until setDone(true).
    bool isComplete() const override { return done; }
    void setDone(bool d)
    {
        done = d;
        // completeChanged makes the wizard ask isComplete again, so Next follows done at once.
        emit completeChanged();
    }
    bool done = false;
};

// form_ is a reference used by every step and by done(), so the form must outlive the wizard.
UpdateWizard::UpdateWizard(Twuform& form, UpdateContext context, QWidget* parent)
    : QWizard(parent), form_(form), context_(std::move(context))
{
    setWindowTitle(QStringLiteral("Check for new version"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::NoBackButtonOnLastPage);
    QFont bold(QStringLiteral("Verdana"));
    bold.setBold(true);
    setFont(bold);

    checkPage_ = new StepPage;
    checkPage_->setTitle(QStringLiteral("New version"));
    checkText = new QLabel(QStringLiteral("Looking for a new version of Stavora..."));
    checkText->setWordWrap(true);
    notes = new QTextBrowser;
    auto* checkLayout = new QVBoxLayout(checkPage_);
    checkLayout->addWidget(checkText);
    checkLayout->addWidget(notes, 1);
    setPage(CheckPageId, checkPage_);

    downloadPage_ = new StepPage;
    downloadPage_->setTitle(QStringLiteral("Download"));
    downloadText = new QLabel(QStringLiteral("Downloading the new version..."));
    progress = new QProgressBar;
    auto* downloadLayout = new QVBoxLayout(downloadPage_);
    downloadLayout->addWidget(downloadText);
    downloadLayout->addWidget(progress);
    downloadLayout->addStretch();
    setPage(DownloadPageId, downloadPage_);

    auto* install = new QWizardPage;
    install->setTitle(QStringLiteral("Install"));
    installText = new QLabel(QStringLiteral("The new version has been downloaded and checked.\n\n"
                                            "Press Finish to close Stavora and install it. Stavora starts again "
                                            "when the installation is done."));
    installText->setWordWrap(true);
    (new QVBoxLayout(install))->addWidget(installText);
    setPage(InstallPageId, install);

    // fetch reports total -1 for the information file and the signed size for a package, so only
    // package downloads move the bar. The maximum is clamped to INT_MAX because QProgressBar takes
    // an int.
    connect(&form_.webUpdate(), &WebUpdate::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            progress->setMaximum(int(qMin<qint64>(total, INT_MAX)));
            progress->setValue(int(qMin(received, total)));
        }
    });
    resize(520, 380);
}

// The guards in runCheck and runDownload make re-entering a page repeat nothing.
void UpdateWizard::initializePage(int id)
{
    QWizard::initializePage(id);
    // Each step runs once the page is on the screen.
    if (id == CheckPageId)
        QTimer::singleShot(0, this, &UpdateWizard::runCheck);
    else if (id == DownloadPageId)
        QTimer::singleShot(0, this, &UpdateWizard::runDownload);
}

void UpdateWizard::runCheck()
{
    // A check that found a version is not repeated, and no step starts while another is running.
    if (busy_ || checked_)
        return;
    busy_ = true;
    QString reason;
    // Check blocks in fetch's local event loop, so UI events, including Cancel, are still handled
    // while busy_ is true.
    const WebUpdate::Outcome outcome = form_.webUpdate().Check(context_, &info_, &reason);
    busy_ = false;
    if (outcome == WebUpdate::Outcome::NewVersion) {
        checked_ = true;
        checkText->setText(QStringLiteral("Version %1 of %2 is available.").arg(info_.version, info_.date));
        form_.Log(QStringLiteral("Version %1 of %2 is available").arg(info_.version, info_.date));
        notes->setPlainText(info_.notes.join(QLatin1Char('\n')));
        // Marking the check page done enables Next to the download page.
        checkPage_->setDone(true);
        emit checkDone();
        return;
    }
    // checkDone is emitted on every path, so whoever waits on it learns that the step ended,
    // whether or not a version was found.
    emit checkDone();
    // busy_ is already false, so done() lets this rejection close the wizard instead of turning it
    // into a cancel.
    reject();
    if (form_.webUpdate().WasCancelled()) {
        form_.Log(QStringLiteral("Cancelled"));
        return; // the user's own choice needs no box
    }
    if (outcome == WebUpdate::Outcome::NoNewVersion)
        form_.Status(4, QString());
    else
        form_.Status(2, reason);
}

void UpdateWizard::runDownload()
{
    if (busy_ || downloaded())
        return;
    busy_ = true;
    // Back stays disabled for the rest of the download, so Cancel is the only way out of a
    // transfer.
    button(QWizard::BackButton)->setEnabled(false);
    form_.Log(QStringLiteral("Downloading version %1").arg(info_.version));
    try {
        // Download raises an Exception on any failure, including a cancel, so the catch below
        // handles both.
        packages_ = form_.webUpdate().Download(context_, info_);
        for (const QString& path : std::as_const(packages_))
            form_.Log(QStringLiteral("Downloaded and verified %1").arg(path));
        busy_ = false;
        downloadText->setText(QStringLiteral("The new version is here and checked."));
        downloadPage_->setDone(true);
        emit downloadDone();
        // On success the wizard moves on to the install page by itself.
        next();
    } catch (const Exception& e) {
        busy_ = false;
        // A cancelled download is only logged; any other failure shows its message through Status
        // 2.
        const bool cancelled = form_.webUpdate().WasCancelled();
        emit downloadDone();
        reject();
        if (cancelled)
            form_.Log(QStringLiteral("Cancelled"));
        else
            form_.Status(2, e.message());
    }
}

void UpdateWizard::done(int result)
{
    // While a step runs, a rejection (Cancel, Escape or closing the window) does not close the
    // wizard. It aborts the transfer; the step then catches the failure, clears busy_ and calls
    // reject() again, which closes it.
    if (result == QDialog::Rejected && busy_) {
        // Cancel during the download: the transfer stops, and the step
        // closes the wizard once it has unwound.
        form_.webUpdate().Cancel();
        return;
    }
    QWizard::done(result);
    // Accepting without downloaded packages closes the wizard and does nothing more.
    if (result == QDialog::Accepted && downloaded())
        form_.Install(packages_, info_);
}
