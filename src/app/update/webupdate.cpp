/*
 * Fetches the update information and its packages over HTTP or HTTPS. Each request blocks in a
 * local event loop, so the caller gets a plain result while the UI keeps running. fetch applies a
 * size cap while data arrives and, for packages, the exact signed size. Check parses the
 * information and judges it with VersionIsNewer and UpdateAllowed. Download checks each file's
 * SHA-256 before writing it under its local name. current_ points at the reply in flight so Cancel
 * can abort it; each Check and Download resets cancelled_, which WasCancelled reads afterwards.
 */
#include "app/update/webupdate.h"

#include "platform/safewrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// This is the cap for the information file; ParseUpdateInfo applies the same 1 MiB bound.
constexpr qint64 InfoLimit = 1024 * 1024;

} // namespace

WebUpdate::WebUpdate(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this))
{
}

QByteArray WebUpdate::fetch(const QUrl& url, qint64 limit, bool exact)
{
    // A URL that is invalid or uses a scheme other than http or https raises before any request is
    // made.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw EUpdateError(QStringLiteral("Not a web address: %1").arg(url.toString()));
    QNetworkRequest request(url);
    // A redirect may not take us to another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Stavora"));
    QNetworkReply* reply = network_->get(request);
    // current_ is a QPointer, so it turns null if the reply goes away; Cancel aborts through it.
    current_ = reply;
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    // Progress counts what has been read (the reply's own progress signal
    // is rationed, and a transfer that stalls would show nothing of what
    // came before).
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // The body is checked on every chunk, so an oversized transfer is aborted as soon as it
        // passes the limit rather than after it ends.
        body += reply->readAll();
        if (body.size() > limit) {
            tooLarge = true;
            reply->abort();
            return;
        }
        emit progress(body.size(), exact ? limit : -1);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished has emitted finished, so exec would never be quit; the
    // loop is entered only while it is running.
    if (!reply->isFinished())
        loop.exec();
    // This picks up data that arrived after the last readyRead, or without one.
    body += reply->readAll();
    current_.clear();
    const QString error = reply->errorString();
    const QNetworkReply::NetworkError code = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();

    // The order matters. An overrun is reported as such even though its abort also set a network
    // error, and a cancel, which is an abort too, is reported as "Cancelled" rather than as a
    // network failure.
    if (tooLarge || body.size() > limit)
        throw EUpdateError(QStringLiteral("The download from %1 is larger than the update information says")
                               .arg(url.toString()));
    if (cancelled_)
        throw EUpdateError(QStringLiteral("Cancelled"));
    if (code != QNetworkReply::NoError)
        throw EUpdateError(QStringLiteral("%1 could not be fetched: %2").arg(url.toString(), error));
    if (status != 200)
        throw EUpdateError(QStringLiteral("%1 could not be fetched: the server answered %2").arg(url.toString()).arg(status));
    // A package signed at 1234567 bytes that arrives with 1234000 fails here even with status 200.
    if (exact && body.size() != limit)
        throw EUpdateError(QStringLiteral("The download from %1 is incomplete (%2 of %3 bytes)")
                               .arg(url.toString())
                               .arg(body.size())
                               .arg(limit));
    return body;
}

WebUpdate::Outcome WebUpdate::Check(const UpdateContext& context, UpdateInfo* info, QString* reason)
{
    // The flag is reset so that WasCancelled tells only about this call.
    cancelled_ = false;
    try {
        const UpdateInfo found = ParseUpdateInfo(fetch(QUrl(context.url), InfoLimit, false), context.keys);
        // An older or equal version, and an installation outside the validation, both give
        // NoNewVersion rather than Failed, so the wizard shows "No new version available".
        if (!VersionIsNewer(found.version, context.currentVersion)
            || !UpdateAllowed(found.validation, context.csType, context.updateid))
            return Outcome::NoNewVersion;
        if (info)
            *info = found;
        return Outcome::NewVersion;
    } catch (const Exception& e) {
        if (reason)
            *reason = e.message();
        return Outcome::Failed;
    }
}

QStringList WebUpdate::Download(const UpdateContext& context, const UpdateInfo& info)
{
    cancelled_ = false;
    if (info.files.isEmpty())
        throw EUpdateError(QStringLiteral("The update information lists no file"));
    if (!QDir().mkpath(context.downloadFolder))
        throw EUpdateError(QStringLiteral("Unable to write to %1").arg(context.downloadFolder));
    QStringList paths;
    for (const UpdateFile& file : info.files) {
        const QUrl url(SetupUrl(file.url, context.csType));
        // The signed size is both the cap and the exact length required, so a body that is longer
        // or shorter fails inside fetch.
        const QByteArray body = fetch(url, file.size, true);
        // The hash is compared before anything is written, so a body that does not match never
        // reaches the disk.
        if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != file.sha256)
            throw EUpdateError(QStringLiteral("The download from %1 is not the file the maker signed").arg(url.toString()));
        // The local name comes from the last path part of the URL after "XXXXX" is replaced. A URL
        // ending in "/" gives an empty name, which the check below rejects.
        const QString name = LocalUpdateFileName(QFileInfo(url.path()).fileName());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            throw EUpdateError(QStringLiteral("The download from %1 has no file name").arg(url.toString()));
        const QString path = QDir(context.downloadFolder).filePath(name);
        if (!WriteFileChecked(path, body).isEmpty())
            throw EUpdateError(QStringLiteral("Unable to write to %1").arg(path));
        // Paths follow the order of info.files; Install pairs each package with its hash by that
        // index.
        paths << path;
    }
    return paths;
}

void WebUpdate::Cancel()
{
    cancelled_ = true;
    // Aborting finishes the reply with an error, which ends fetch's loop; fetch then raises
    // "Cancelled" because the flag is set. With no transfer in flight, only the flag is set.
    if (current_)
        current_->abort();
}
