#include "bridges/systm/datamodule_tpp.h"

#include "bridges/common/appactivate.h"
#include "bridges/systm/clientintegration.h"
#include "lib1/utils.h"
#include "lib1/winutils.h"
#include "lib1/xmlutils.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

namespace {

const QString LogFileName = QStringLiteral("tppdlllog.txt");
const QString NoPatientMessage = QStringLiteral("No patient is loaded in TPP SystmOne");

// Named by the first Login that finds SystmOne; empty until then.
QString& dllLog()
{
    static QString path;
    return path;
}

void rewriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
}

void appendDllLog(const QByteArray& line)
{
    if (dllLog().isEmpty())
        throw EInOutError(QStringLiteral("File not assigned"));
    QFile f(dllLog());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line + "\r\n") != line.size() + 2)
        throw EInOutError(QStringLiteral("Cannot append to \"%1\". %2").arg(dllLog(), f.errorString()));
}

// One line from the service, up to its line feed, however long it is and
// however long it takes; the line feed and a carriage return before it go.
QByteArray readAnswerLine(QTcpSocket& socket)
{
    QByteArray buffer;
    qsizetype searched = 0;
    for (;;) {
        const qsizetype lf = buffer.indexOf('\n', searched);
        if (lf >= 0) {
            buffer.truncate(lf);
            if (buffer.endsWith('\r'))
                buffer.chop(1);
            return buffer;
        }
        searched = buffer.size();
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(-1) && socket.bytesAvailable() == 0)
            throw Exception(QStringLiteral("Connection closed before the answer ended: %1").arg(socket.errorString()));
        buffer += socket.readAll();
    }
}

const QString LedgerKeys = QStringLiteral("^+R");

} // namespace

bool SystmOneRunning()
{
    return Apprunning(QStringLiteral("SystmOne GP")) + Apprunning(QStringLiteral("SystmOne Gateway GP")) > 0;
}

void StartDllLog()
{
    const QString path = hostProgramFile(LogFileName);
    rewriteFile(path, "dll log\r\n");
    dllLog() = path;
}

void delay(int n)
{
    for (int i = 0; i <= n; ++i) {
        QThread::msleep(10);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

quint16 clientIntegrationPort()
{
#ifdef STAVORA_TEST_BUILD
    // Tests run their own service beside whatever holds the real port.
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("STAVORA_TEST_SYSTMONE_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        return quint16(port);
#endif
    return ClientIntegrationPort;
}

TDM::TDM(MessageBoxes& messages) : messages(messages)
{
    Timer1.setInterval(1000);
    QObject::connect(&Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    Timer1.start();
}

TDM::~TDM() = default;

void TDM::LoadUsers()
{
    QString result;
    CLIrequest(ClientFunction::GetOrganisationMetaData, QString(), result);
}

void TDM::CLIrequest(const QString& Function, const QString& Params, QString& Result)
{
    QString deviceID = settings.DeviceID();
    const QString apiKey = settings.APIKey();
    const QByteArray line = BuildRequestLine(apiKey, deviceID, Function, Params);
    rewriteFile(hostProgramFile(QStringLiteral("rawxml_") + Function + QStringLiteral(".xml")),
                TraceRequestLine(line, apiKey));

    QTcpSocket socket;
    try {
        socket.connectToHost(QHostAddress::LocalHost, clientIntegrationPort());
        if (!socket.waitForConnected(-1))
            throw Exception(socket.errorString());
        const QByteArray out = line + "\r\n";
        if (socket.write(out) != out.size())
            throw Exception(socket.errorString());
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(-1))
                throw Exception(socket.errorString());
        const QByteArray answerBytes = readAnswerLine(socket);
        socket.disconnectFromHost();

        const QString answer = QString::fromUtf8(answerBytes);
        if (Function == ClientFunction::GetPatientRecord)
            FillPatientRecord(answer, patient, appointments, users);
        else if (Function == ClientFunction::GetOrganisationMetaData)
            FillUsers(answer, users);

        const QString result = GetXMLTag(answer, QStringLiteral("Response"));
        deviceID = GetXMLTag(answer, QStringLiteral("DeviceID"));
        rewriteFile(hostProgramFile(QStringLiteral("tppdata_") + Function + QStringLiteral(".xml")),
                    answerBytes + "\r\n");
        appendDllLog("OK");
        Result = result;
    } catch (...) {
        // A failed exchange leaves the result as it was.
    }
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    if (!deviceID.isEmpty())
        settings.SetDeviceID(deviceID);
}

int32_t TDM::GetPatientID()
{
    patient.Clear();
    appointments.Clear();
    if (!SystmOneRunning())
        return 0;

    const bool autoOpen = settings.AutoOpen();
    speed = settings.FDWSpeed();
    if (autoOpen && Apprunning(QStringLiteral("- Appointment Ledger")) > 0) {
        // Ctrl+Shift+R in the ledger opens the selected appointment's patient.
        AppActivate(QStringLiteral("SystmOne"));
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        delay(20 - speed);
        AppActivate(QStringLiteral("SystmOne"));
        SendKeys(LedgerKeys, true, messages);
        delay(100 - speed);

        // Dialogs SystmOne may answer with.
        const QString title = ReturnCurrentWindowCaption();
        if (title == QLatin1String("Multiple Patient Warning") || title == QLatin1String("Error")) {
            SendKeys(QStringLiteral("{Enter}"), true, messages);
        } else if (title == QLatin1String("Patient Record In Use")) {
            SendKeys(QStringLiteral("{Tab}{Enter}"), true, messages);
        } else if (title == QLatin1String("Appointments Patient Search") || title == QLatin1String("Book New Appointment")
                   || title == QLatin1String("Question")) {
            SendKeys(QStringLiteral("{Esc}"), true, messages);
            return 0;
        }
        delay(100 - speed);
    }

    QString result;
    CLIrequest(ClientFunction::GetPatientRecord, QStringLiteral("<Filter><Demographics></Demographics></Filter>"),
               result);

    // The Response content holds Identity when a patient is open. A failed
    // exchange (nothing, or no XML) is no news about the patient: no message.
    QDomDocument doc;
    if (result.isEmpty() || !ParseXmlDocument(QStringLiteral("<Response>") + result + QStringLiteral("</Response>"), doc))
        return 0;
    const QDomElement identity = doc.documentElement().firstChildElement(QStringLiteral("Identity"));
    if (identity.isNull()) {
        messages.ShowMessage(QCoreApplication::applicationName(), NoPatientMessage);
        return 0;
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    patient.SetID(getXMLtext(identity, QStringLiteral("StrategicReportingIdentifier")));
    QString ignored;
    if (countdown < -1) {
        CLIrequest(ClientFunction::GetPatientRecord,
                   QStringLiteral("<Filter><Demographics></Demographics><Appointments></Appointments><MinEffectiveDate>")
                       + today + QStringLiteral("</MinEffectiveDate></Filter>"),
                   ignored);
        countdown = 35;
    } else {
        CLIrequest(ClientFunction::GetPatientRecord,
                   QStringLiteral("<Filter><Demographics></Demographics><Appointments></Appointments><MinEntryDate>")
                       + today + QStringLiteral("</MinEntryDate><MaxEntryDate>") + today
                       + QStringLiteral("</MaxEntryDate></Filter>"),
                   ignored);
    }

    bool ok = false;
    const int32_t id = patient.ID().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(patient.ID().toString()));
    return id;
}

QString TDM::GetPatientfromID(int32_t)
{
    return patient.GetXML();
}

QString TDM::GetAppts(int32_t, int16_t)
{
    speed = settings.FDWSpeed();
    useReader = settings.UseFDW();
    if (!useReader)
        return appointments.GetXML();
    // The reader reads the appointment book itself when asked; here it is
    // only made ready.
    reader = CoApptReader::Create();
    return QString();
}
