#include "bridges/systm/datamodule_tpp.h"

#include "bridges/common/appactivate.h"
#include "bridges/common/delay.h"
#include "bridges/systm/clientintegration.h"
#include "lib1/utils.h"
#include "lib1/winutils.h"
#include "lib1/xmlutils.h"
#include "platform/exception.h"
#include "platform/safewrite.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDomDocument>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

const QString LogFileName = QStringLiteral("tppdlllog.txt");
const QString NoPatientMessage = QStringLiteral("No patient is loaded in TPP SystmOne");

// Named by the first Login that finds SystmOne; empty until then.
QString& dllLog()
{
    static QString path;
    return path;
}

// Traces and the library's log hold patient data: only this user may read
// them, and a link planted in their place is replaced, never followed.
void rewriteFile(const QString& path, const QByteArray& content)
{
    if (const WriteFailure failure = WritePrivateFile(path, content); !failure.isEmpty())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, failure));
}

void appendDllLog(const QByteArray& line)
{
    if (dllLog().isEmpty())
        throw EInOutError(QStringLiteral("File not assigned"));
    if (const WriteFailure failure = AppendFileChecked(dllLog(), line + "\r\n", true); !failure.isEmpty())
        throw EInOutError(QStringLiteral("Cannot append to \"%1\". %2").arg(dllLog(), failure));
}

// Appends a line to the library's log when Login has started it; a log
// that cannot take it is no reason to fail again.
void noteInDllLog(const QByteArray& line)
{
    try {
        appendDllLog(line);
    } catch (const std::exception&) {
        qWarning("SystmBridge: %s", line.constData());
    }
}

QString secondsText(int ms)
{
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

// One line from the service, up to its line feed; the line feed and a
// carriage return before it go. The exchange has one deadline, however the
// bytes trickle in, and an answer past MaxAnswerBytes ends it too: the
// program's only thread must not wait for ever, nor fill the memory.
QByteArray readAnswerLine(QTcpSocket& socket, const QDeadlineTimer& deadline, int timeoutMs)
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
        if (buffer.size() > MaxAnswerBytes)
            throw Exception(QStringLiteral("The answer passed %1 MiB without ending").arg(MaxAnswerBytes >> 20));
        searched = buffer.size();
        if (socket.bytesAvailable() == 0) {
            if (deadline.hasExpired())
                throw Exception(QStringLiteral("No answer for %1").arg(secondsText(timeoutMs)));
            if (!socket.waitForReadyRead(int(deadline.remainingTime())) && socket.bytesAvailable() == 0) {
                if (socket.error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
                    throw Exception(QStringLiteral("No answer for %1").arg(secondsText(timeoutMs)));
                throw Exception(
                    QStringLiteral("Connection closed before the answer ended: %1").arg(socket.errorString()));
            }
        }
        buffer += socket.read(MaxAnswerBytes + 1 - buffer.size());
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
    lastFailure.clear();
    QString deviceID = settings.DeviceID();
    const QString apiKey = settings.APIKey();
    const int timeoutMs = settings.AnswerTimeoutMs();
    const bool rawTraces = settings.RawTraces();
    const QByteArray line = BuildRequestLine(apiKey, deviceID, Function, Params);
    rewriteFile(hostProgramFile(QStringLiteral("rawxml_") + Function + QStringLiteral(".xml")),
                TraceRequestLine(line, apiKey));

    QTcpSocket socket;
    try {
        // One deadline for the whole exchange, from the connection on.
        const QDeadlineTimer deadline(timeoutMs);
        socket.connectToHost(QHostAddress::LocalHost, clientIntegrationPort());
        if (!socket.waitForConnected(int(deadline.remainingTime())))
            throw Exception(QStringLiteral("Cannot connect: %1").arg(socket.errorString()));
        const QByteArray out = line + "\r\n";
        if (socket.write(out) != out.size())
            throw Exception(socket.errorString());
        while (socket.bytesToWrite() > 0)
            if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
                throw Exception(QStringLiteral("Cannot send the request: %1").arg(socket.errorString()));
        const QByteArray answerBytes = readAnswerLine(socket, deadline, timeoutMs);
        socket.disconnectFromHost();

        const QString answer = QString::fromUtf8(answerBytes);
        if (Function == ClientFunction::GetPatientRecord)
            FillPatientRecord(answer, patient, appointments, users);
        else if (Function == ClientFunction::GetOrganisationMetaData)
            FillUsers(answer, users);

        const QString result = GetXMLTag(answer, QStringLiteral("Response"));
        deviceID = GetXMLTag(answer, QStringLiteral("DeviceID"));
        // A patient's record is masked like the key, unless support asked
        // for raw traces.
        const bool patientRecord = Function == ClientFunction::GetPatientRecord;
        rewriteFile(hostProgramFile(QStringLiteral("tppdata_") + Function + QStringLiteral(".xml")),
                    (patientRecord && !rawTraces ? TraceAnswer(answerBytes) : answerBytes) + "\r\n");
        appendDllLog("OK");
        Result = result;
    } catch (const std::exception& error) {
        // A failed exchange leaves the result as it was; the log says why,
        // so that a broken link does not pass for "no patient".
        const auto* own = dynamic_cast<const Exception*>(&error);
        lastFailure = own ? own->message() : QString::fromLocal8Bit(error.what());
        noteInDllLog(QStringLiteral("Failed %1: %2").arg(Function, lastFailure).toUtf8());
    }
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    if (!deviceID.isEmpty())
        settings.SetDeviceID(deviceID);
}

void TDM::NoteFailure(const QString& what, const QString& reason)
{
    noteInDllLog(QStringLiteral("Failed %1: %2").arg(what, reason).toUtf8());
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
    // exchange (nothing, or no XML) is no news about the patient: no message,
    // but the log says what went wrong.
    QDomDocument doc;
    if (result.isEmpty())
        return 0;
    if (!ParseXmlDocument(QStringLiteral("<Response>") + result + QStringLiteral("</Response>"), doc)) {
        NoteFailure(QStringLiteral("GetPatientID"), QStringLiteral("The Response is not well-formed XML"));
        return 0;
    }
    const QDomElement identity = doc.documentElement().firstChildElement(QStringLiteral("Identity"));
    if (identity.isNull()) {
        messages.ShowMessage(QCoreApplication::applicationName(), NoPatientMessage);
        return 0;
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    patient.SetID(getXMLtext(identity, QStringLiteral("StrategicReportingIdentifier")));
    // Every lookup asks for all the coming appointments: the answer replaces
    // the list, so a filter on the day appointments were entered would leave
    // out those booked on earlier days.
    QString ignored;
    CLIrequest(ClientFunction::GetPatientRecord,
               QStringLiteral("<Filter><Demographics></Demographics><Appointments></Appointments><MinEffectiveDate>")
                   + today + QStringLiteral("</MinEffectiveDate></Filter>"),
               ignored);
    countdown = 35;

    try {
        return PatientIdentifier(patient.ID().toString());
    } catch (...) {
        // An identifier refused here is no patient the caller can ask for:
        // nothing of that record is left to be given under another number.
        patient.Clear();
        appointments.Clear();
        appointments.SetNHSNo(QString());
        throw;
    }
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
