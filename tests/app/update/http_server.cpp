/*
 * Runs a loopback HTTP server for tests. start() listens on a free port and buffers each
 * connection until its request headers end. respond() then looks up the request path and writes a
 * status, an optional Location, a Content-Length and the body. A gated answer parks its socket and
 * unsent bytes in held_ and emits gateReached(); openGate() later sends the rest and closes the
 * connection.
 */
#include "http_server.h"

#include <QTcpSocket>

bool TestHttpServer::start()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The request so far rides on the socket itself.
                const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                // Only the first complete header block on a connection gets an answer; any request
                // body is never answered.
                if (request.contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                    socket->setProperty("answered", true);
                    respond(socket, request);
                } else {
                    socket->setProperty("request", request);
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    return listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TestHttpServer::respond(QTcpSocket* socket, const QByteArray& request)
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(words.value(1));
    requests_.append(path);
    const auto it = answers_.constFind(path);
    Answer a = it == answers_.constEnd() ? Answer{404, "not here", {}, -1, false} : *it;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
    if (!a.location.isEmpty())
        head += "Location: " + a.location.toUtf8() + "\r\n";
    // Content-Length is the whole body even when cutAfter sends less: for a 10-byte body and
    // cutAfter 4, the client is promised 10 and gets 4.
    head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->write(a.cutAfter >= 0 ? a.body.left(a.cutAfter) : a.body);
    socket->flush();
    if (a.gate && a.cutAfter >= 0) {
        held_.append({socket, path, a.body.mid(a.cutAfter)});
        emit gateReached(path);
        return;
    }
    if (!a.hold)
        socket->disconnectFromHost();
}

void TestHttpServer::openGate(const QString& path)
{
    auto it = answers_.find(path);
    if (it != answers_.end()) {
        it->gate = false;
        it->cutAfter = -1;
    }
    // Walks backwards so removeAt() does not skip the next held entry; a socket already
    // disconnected and deleted leaves a null QPointer and is just dropped.
    for (qsizetype i = held_.size() - 1; i >= 0; --i) {
        if (held_[i].path != path)
            continue;
        if (held_[i].socket) {
            held_[i].socket->write(held_[i].rest);
            held_[i].socket->disconnectFromHost();
        }
        held_.removeAt(i);
    }
}
