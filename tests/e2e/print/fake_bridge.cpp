// A clinical bridge for the printing tests: an in-process server of the
// class DTUI that answers from "fakebridge.ini" beside the program that
// loaded it, so a test can make it any clinical-system type and have it
// answer anything, garbage included. Each call is appended to
// "fakebridge-calls.txt" in the same folder.
//
// [bridge]
// CSType=6              the type Initialise reports
// Initialise=0          what Initialise returns
// Login=0               what Login returns; "3,0": refused, then accepted
// PatientID=7           what GetPatientID returns; "7,8": the first call 7,
//                       the next 8 (the last repeats), as a user opening
//                       another patient between two prints
// PatientFile and ApptsFile may hold "%1": the identifier asked for
// PatientFile=p.xml     the Patient document, read as raw UTF-8 (missing: empty)
// ApptsFile=a.xml       the Appointments document
// ApptsThrows=0         1: GetAppts raises
// CurrentUser=clin01
// Damage=name           GetPatientID spoils this file beside the program
//                       (as another workstation rewriting it would)
#include "bridges/common/dtui_server.h"
#include "bridges/common/svclinicalui.h"
#include "platform/com/comobject.h"
#include "platform/com/server.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

namespace {

QString folder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QVariant setting(const char* key, const QVariant& fallback = {})
{
    QSettings ini(folder() + QStringLiteral("fakebridge.ini"), QSettings::IniFormat);
    return ini.value(QStringLiteral("bridge/") + QLatin1String(key), fallback);
}

void note(const QString& call)
{
    QFile file(folder() + QStringLiteral("fakebridge-calls.txt"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&file) << call << '\n';
}

QString fileText(const char* key, int32_t patientId)
{
    const QString name = setting(key).toString().replace(QLatin1String("%1"), QString::number(patientId));
    if (name.isEmpty())
        return {};
    QFile file(folder() + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class FakeDTUI : public ComObject<IDTUI> {
public:
    HRESULT Login(const QString& Alias, const QString& User, const QString&, QVariant* Errorstring) override
    {
        note(QStringLiteral("Login %1 %2").arg(Alias, User));
        const QStringList results = setting("Login", QStringLiteral("0")).toStringList();
        const int result = results.value(std::min(logins_++, int(results.size()) - 1)).toInt();
        if (Errorstring)
            *Errorstring = ComVariant(result == 0 ? QVariant() : QVariant(QStringLiteral("Fake login refused")));
        return result;
    }
    HRESULT Initialise(VersionInfo* Version) override
    {
        note(QStringLiteral("Initialise"));
        if (Version) {
            Version->Clinicalsystem = ComString(QStringLiteral("Fake Clinical System"));
            Version->Version = ComString(QStringLiteral("1.2.3.4"));
            Version->DLLPath = ComString(QStringLiteral("fake"));
            Version->CSType = int16_t(setting("CSType", 6).toInt());
        }
        return setting("Initialise", 0).toInt();
    }
    HRESULT Terminate() override
    {
        note(QStringLiteral("Terminate"));
        return 0;
    }
    int32_t GetPatientID() override
    {
        note(QStringLiteral("GetPatientID"));
        const QString damage = setting("Damage").toString();
        if (!damage.isEmpty()) {
            QFile spoilt(folder() + damage);
            if (spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate))
                spoilt.write("spoilt");
        }
        const QStringList ids = setting("PatientID", QStringLiteral("7")).toStringList();
        const QString id = ids.value(std::min(calls_++, int(ids.size()) - 1));
        return int32_t(id.toLongLong());
    }
    void GetPatientfromID(QString* Result, int32_t PatID) override
    {
        note(QStringLiteral("GetPatientfromID %1").arg(PatID));
        if (Result)
            *Result = ComString(fileText("PatientFile", PatID));
    }
    void GetCurrentUserID(QVariant* Result) override
    {
        if (Result)
            *Result = ComVariant(setting("CurrentUser"));
    }
    void GetAppts(QString* Result, int32_t PatID, int16_t Days) override
    {
        note(QStringLiteral("GetAppts %1 %2").arg(PatID).arg(Days));
        if (setting("ApptsThrows", 0).toInt())
            throw std::runtime_error("the appointment book is not answering");
        if (Result)
            *Result = ComString(fileText("ApptsFile", PatID));
    }
    void GetReferrals(QString* Result) override
    {
        if (Result)
            *Result = QString();
    }

protected:
    ~FakeDTUI() override = default;

private:
    int calls_ = 0;
    int logins_ = 0;
};

const bool registered = RegisterDTUIServer<FakeDTUI>();

} // namespace

STAVORA_COM_SERVER_EXPORTS
