#pragma once
// One running copy per user: a lock file in the user's runtime folder named
// after the application title, and a local socket of the same name through
// which a second copy asks the first to come to the front.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // title: the application title. folder: where the lock lives (empty: the
    // user's runtime folder).
    explicit SingleInstance(const QString& title, const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for the others);
    // false when another copy holds the lock, or the lock cannot be taken.
    bool Claim();
    // Asks the running copy to come to the front; true when it was reached.
    bool AskFirstToFront(int timeoutMs = 3000);

    QString LockFileName() const { return lockFileName_; }
    QString ServerName() const { return serverName_; }

signals:
    // Another copy asked this one to come to the front.
    void comeToFront();

private:
    QString lockFileName_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
