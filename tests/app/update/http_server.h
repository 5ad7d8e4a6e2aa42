#pragma once
// A small web server on the loopback address for update tests: each path
// answers with a status, a body, a redirect, or a body cut short; every
// request is counted. A gate holds an answer part way until the test opens it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QString location;      // a redirect's target
        qint64 cutAfter = -1;  // send only this many body bytes (the length says all)...
        bool hold = false;     // ...and then keep the connection open, sending nothing
        bool gate = false;     // ...until openGate(path) sends the rest
    };

    bool start();
    QString url(const QString& path) const;
    void answer(const QString& path, const Answer& a) { answers_.insert(path, a); }
    void serve(const QString& path, const QByteArray& body) { answer(path, {200, body, {}, -1, false}); }
    const QList<QString>& requests() const { return requests_; }
    // Sends the rest of every answer held at this path's gate, and of every
    // later one.
    void openGate(const QString& path);

signals:
    void gateReached(const QString& path);

private:
    void respond(class QTcpSocket* socket, const QByteArray& request);

    struct Held {
        QPointer<class QTcpSocket> socket;
        QString path;
        QByteArray rest;
    };
    QList<Held> held_;
    QHash<QString, Answer> answers_;
    QList<QString> requests_;
};
