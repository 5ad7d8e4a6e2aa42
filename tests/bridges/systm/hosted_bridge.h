#pragma once
// The SystmOne bridge as the program meets it: created through the class
// registry and asked through IDTUI, inside a copy of this test program that
// runs from a temporary program folder (the bridge keeps its settings and
// trace files beside the program that loaded it), on a private X server with
// fake-systmone playing SystmOne.

#include "fake_systmone_process.h"

#include "bridges/common/svclinicalui.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

// Closes every message box that opens, noting "caption:text".
class MessageBoxWatcher : public QObject {
public:
    MessageBoxWatcher();
    QStringList shown;

private:
    QTimer timer_;
};

class HostedSystmBridge : public ::testing::Test {
public:
    static const char* const HostedVariable;
    static QByteArray today();

protected:

    void SetUp() override;
    void TearDown() override;

    // The folder's "Stavora.ini" ([Defaults] with these lines).
    void writeSettings(const QByteArray& defaultsLines);
    QString setting(const QString& key);
    // An answer of the service to a function (replacing the fixture's).
    void writeAnswer(const QString& function, const QByteArray& line);
    bool startService(const QString& mode = QStringLiteral("answer"));
    bool startWindows(const QStringList& titles, const QString& answerTitle = {});

    // All that the bridge sent on the service's n-th connection.
    QByteArray request(int n);
    int requestCount();
    QByteArray file(const QString& name) const;
    bool exists(const QString& name) const;

    // The bridge's documents, parsed.
    QDomElement patientData();
    QDomElement appointmentsRoot();
    QString patientField(const char* name) { return patientData().firstChildElement(QLatin1String(name)).text(); }

    // The request line the bridge must send, built here from its pieces.
    static QByteArray expectedRequest(const QByteArray& deviceId, const QByteArray& function, const QByteArray& params,
                                      const QByteArray& apiKey = "a9f47c21e0b5d7f6");

    QString dir;
    ComPtr<IDTUI> dtui;
    VersionInfo version;
    FakeService service;
    FakeWindows windows;
    MessageBoxWatcher boxes;
    QDomDocument doc;
};
