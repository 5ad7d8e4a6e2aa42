#include "app/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& title, const QString& folder, QObject* parent) : QObject(parent)
{
    const QString base = QStringLiteral("TacOnlyOne") + title;
    const QString dir = folder.isEmpty() ? runtimeFolder() : folder;
    lockFileName_ = QDir(dir).filePath(base + QStringLiteral(".lock"));
    // The socket lives beside the lock, so a test's private folder keeps its own.
    serverName_ = QDir(dir).filePath(base + QStringLiteral(".") + QString::number(getuid()) + QStringLiteral(".sock"));
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

bool SingleInstance::Claim()
{
    lock_ = std::make_unique<QLockFile>(lockFileName_);
    // A running copy holds the lock for hours: never let age make it stale.
    // A copy that died leaves its lock behind; its process is gone, so the
    // lock is taken over all the same.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName_);
    if (server_->listen(serverName_)) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->readAll().contains("front"))
                        emit comeToFront();
                    socket->disconnectFromServer();
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    return true;
}

bool SingleInstance::AskFirstToFront(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("front\n");
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
