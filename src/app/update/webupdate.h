#pragma once
// Fetching an update: the update-information file, judged (genuine, newer,
// meant for this installation), then the files it lists, each checked
// against its signed size and SHA-256 before anything uses it. Only
// redirects within the same server are followed.

#include "app/update/updaterules.h"
#include "app/updateinfo/updateinfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

struct UpdateContext {
    QString url;            // of the update-information file
    int csType = 0;         // the clinical system's type
    int updateid = 0;       // this installation's update group
    QString currentVersion; // "1.0.0.0"
    UpdateKeys keys;        // that may sign the information
    QString downloadFolder; // where downloads are kept
};

class WebUpdate : public QObject {
    Q_OBJECT
public:
    enum class Outcome { NewVersion, NoNewVersion, Failed };

    explicit WebUpdate(QObject* parent = nullptr);

    // No answer within this long (no byte moving) fails the transfer.
    void setTransferTimeout(int ms) { timeoutMs_ = ms; }

    // Fetches and judges the information. Failed gives the reason.
    Outcome Check(const UpdateContext& context, UpdateInfo* info, QString* reason);
    // Fetches every file of the information into the download folder and
    // checks each; returns their paths. Raises EUpdateError (nothing is
    // left behind of a file that failed).
    QStringList Download(const UpdateContext& context, const UpdateInfo& info);
    // Stops the transfer in progress, which then fails with "Cancelled".
    void Cancel();
    // Whether the last Check or Download ended through Cancel.
    bool WasCancelled() const { return cancelled_; }

signals:
    void progress(qint64 received, qint64 total);

private:
    // The body of a GET, at most limit bytes (more fails); exact: the body
    // must be exactly limit bytes.
    QByteArray fetch(const QUrl& url, qint64 limit, bool exact);

    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> current_;
    int timeoutMs_ = 30000;
    bool cancelled_ = false;
};
