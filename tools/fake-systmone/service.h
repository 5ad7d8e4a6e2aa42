#pragma once
// The client-integration service as the bridge meets it: one request line in,
// one answer line out, per connection. Answers come from "<Function>.xml" in
// the answers folder; all that a client sends on a connection is kept, byte
// for byte, in "<n>.req" of the record folder (n counting connections from
// 1), and "recorded <n>" is printed once the connection has ended.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class FakeService : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Answer,  // the canned answer at once
        Slow,    // the canned answer in small pieces with pauses between them
        Garbage, // a line of bytes that is no XML
        Drop,    // the connection closed without an answer
        Hang,    // the request taken, then silence with the connection open
        Endless, // an answer line that never ends, sent as fast as taken
        Drip,    // an answer line that never ends, one byte every 200 ms
    };

    FakeService(QString answersDir, QString recordDir, Mode mode, int pauseMs, QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 takes any free port.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

    static QByteArray functionName(const QByteArray& requestLine);

private:
    void onNewConnection();
    void onLine(QTcpSocket* socket, const QByteArray& line);
    void record(int number, const QByteArray& bytes) const;
    QByteArray cannedAnswer(const QByteArray& function) const;
    void writeSlowly(QTcpSocket* socket, QByteArray rest);
    void writeEndlessly(QTcpSocket* socket);
    void drip(QTcpSocket* socket);

    QTcpServer server_;
    QString answersDir_;
    QString recordDir_;
    int connections_ = 0;
    Mode mode_;
    int pauseMs_;
};
