/*
 * Serves the client-integration protocol over TCP on the loopback address: it reads the first line
 * of each connection, prints its <Function> name and answers according to the mode, normally with
 * DIR/FUNCTION.xml sent as one CRLF-ended line. Every byte a client sends on a connection is kept
 * in a buffer shared by that connection's handlers and, once it closes, written to RECORD/N.req, N
 * counting connections from 1. The other modes drop the connection, send junk, send the answer in
 * timed pieces, stay silent, stream without end or drip a byte at a time.
 */
#include "service.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
// Bytes per write in Slow mode: a 200-byte answer goes out as 64, 64, 64 and 8, with pauseMs_
// between writes.
constexpr int SlowPiece = 64;

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

FakeService::FakeService(QString answersDir, QString recordDir, Mode mode, int pauseMs, QObject* parent)
    : QObject(parent), answersDir_(std::move(answersDir)), recordDir_(std::move(recordDir)), mode_(mode),
      pauseMs_(pauseMs)
{
    connect(&server_, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
}

bool FakeService::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

// A line without a Function element, or with a name holding other characters, gives "unknown",
// which then looks up unknown.xml.
QByteArray FakeService::functionName(const QByteArray& requestLine)
{
    static const QRegularExpression re(QStringLiteral("<Function>([A-Za-z0-9_]+)</Function>"));
    const auto m = re.match(QString::fromLatin1(requestLine));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray("unknown");
}

void FakeService::onNewConnection()
{
    // Drains every pending connection; each one's number is fixed here when it is accepted.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const int number = ++connections_;
        auto buffer = std::make_shared<QByteArray>();
        // Only the first complete line is answered; later data is just buffered for the record.
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, answered] {
            buffer->append(socket->readAll());
            const qsizetype lf = buffer->indexOf('\n');
            // Without a newline yet, the handler waits for more data.
            if (lf < 0 || *answered)
                return;
            *answered = true;
            onLine(socket, buffer->left(lf + 1));
        });
        // Everything the client sent on this connection, once it hung up
        // (or we did), is one record.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer, number] {
            buffer->append(socket->readAll());
            record(number, *buffer);
            // deleteLater, because the socket is still emitting the signal being handled.
            socket->deleteLater();
        });
    }
}

void FakeService::onLine(QTcpSocket* socket, const QByteArray& line)
{
    const QByteArray function = functionName(line);
    say("request " + function);
    // The client hangs up once it has the answer line; we wait for that so
    // that the record holds all it sent.
    switch (mode_) {
    case Mode::Drop:
        socket->disconnectFromHost();
        return;
    case Mode::Garbage:
        // Sends 28 raw bytes plus CRLF and keeps the connection open. Hang below sends nothing at
        // all.
        socket->write(QByteArray("\x01\xff<<<not xml at all &&& \xfe\x00\x91", 28) + "\r\n");
        return;
    case Mode::Slow:
        writeSlowly(socket, cannedAnswer(function));
        return;
    case Mode::Hang:
        return;
    case Mode::Endless:
        say("endless");
        writeEndlessly(socket);
        return;
    case Mode::Answer:
        socket->write(cannedAnswer(function));
        return;
    case Mode::Drip:
        socket->write("<ClientIntegrationResponse>");
        drip(socket);
        return;
    }
}

void FakeService::drip(QTcpSocket* socket)
{
    // Never silent for long, never done: only a deadline ends this.
    QPointer<QTcpSocket> guard(socket);
    // Writes one byte every 200 ms and stops once the socket is deleted or no longer connected.
    QTimer::singleShot(200, this, [this, guard] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write("x");
        drip(guard);
    });
}

void FakeService::writeSlowly(QTcpSocket* socket, QByteArray rest)
{
    QPointer<QTcpSocket> guard(socket);
    // The remainder is captured by value and mutable, so each step owns what is still to be sent.
    QTimer::singleShot(pauseMs_, this, [this, guard, rest]() mutable {
        if (!guard)
            return;
        guard->write(rest.left(SlowPiece));
        rest.remove(0, SlowPiece);
        if (!rest.isEmpty())
            writeSlowly(guard, std::move(rest));
    });
}

void FakeService::writeEndlessly(QTcpSocket* socket)
{
    // A megabyte more whenever the last one has gone out, until the client
    // hangs up.
    static const QByteArray chunk = "<ClientIntegrationResponse><Response>" + QByteArray(1 << 20, 'x');
    socket->write(chunk);
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            socket->write(QByteArray(1 << 20, 'x'));
    });
}

void FakeService::record(int number, const QByteArray& bytes) const
{
    // With no record directory nothing is written, but "recorded N" is still printed; a file that
    // cannot be opened is skipped without notice.
    if (!recordDir_.isEmpty()) {
        QFile f(QDir(recordDir_).filePath(QStringLiteral("%1.req").arg(number)));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    say("recorded " + QByteArray::number(number));
}

QByteArray FakeService::cannedAnswer(const QByteArray& function) const
{
    QFile f(QDir(answersDir_).filePath(QString::fromLatin1(function) + QStringLiteral(".xml")));
    // A missing fixture gives an empty body, so the answer is just CRLF.
    QByteArray answer = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // Fixture files may end with a line break of their own; the answer is one line.
    while (answer.endsWith('\n') || answer.endsWith('\r'))
        answer.chop(1);
    // Trailing CR and LF are stripped first, so "<A/>\r\n\n" becomes "<A/>\r\n".
    return answer + "\r\n";
}
