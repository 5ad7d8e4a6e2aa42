#pragma once
// The update wizard: checks the server, shows what is new, downloads with a
// progress bar that Cancel stops, verifies, and on Finish hands over to the
// updater.

#include "app/update/webupdate.h"

#include <QWizard>

class QLabel;
class QProgressBar;
class QTextBrowser;
class Twuform;

class UpdateWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { CheckPageId, DownloadPageId, InstallPageId };

    UpdateWizard(Twuform& form, UpdateContext context, QWidget* parent = nullptr);

    // Where the wizard stands, for whoever drives it.
    bool checked() const { return checked_; }
    bool downloaded() const { return !packages_.isEmpty(); }
    const UpdateInfo& info() const { return info_; }
    const QStringList& packages() const { return packages_; }

    QLabel* checkText = nullptr;
    QTextBrowser* notes = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* downloadText = nullptr;
    QLabel* installText = nullptr;

signals:
    void checkDone();
    void downloadDone();

protected:
    void initializePage(int id) override;
    void done(int result) override;

private:
    class StepPage;
    void runCheck();
    void runDownload();

    Twuform& form_;
    UpdateContext context_;
    UpdateInfo info_;
    QStringList packages_;
    bool checked_ = false;
    bool busy_ = false;
    StepPage* checkPage_;
    StepPage* downloadPage_;
};
