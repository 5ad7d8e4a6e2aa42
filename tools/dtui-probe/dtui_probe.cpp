// Shows what the registered clinical bridge answers: creates DTUI by its
// class identifier, then calls Initialise, Login, GetPatientID,
// GetPatientfromID, GetAppts (90 days), GetCurrentUserID, GetReferrals and
// Terminate, printing one block per call:
//
//   [GetPatientID]
//   result=7
//
//   [GetPatientfromID]
//   PatID=7
//   document:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Patient>...</Patient>
//
// A document follows its "document:" line as it came (line ends printed as
// plain newlines) up to the empty line that ends the block.
// A call that raises prints "error=<class>: <message>" in its block. The
// exit code is 0 when the object was created and no call raised.
#include "bridges/common/svclinicalui.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

void line(const QString& key, const QString& value)
{
    std::fputs(qPrintable(key + QLatin1Char('=') + value + QLatin1Char('\n')), stdout);
}

void document(const QString& text)
{
    std::fputs("document:\n", stdout);
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    if (!body.isEmpty())
        std::fputs(qPrintable(body + QLatin1Char('\n')), stdout);
}

bool block(const char* name, const std::function<void()>& call)
{
    std::printf("[%s]\n", name);
    bool ok = true;
    try {
        call();
    } catch (const Exception& e) {
        line(QStringLiteral("error"), e.className() + QStringLiteral(": ") + e.message());
        ok = false;
    } catch (const std::exception& e) {
        line(QStringLiteral("error"), QString::fromLocal8Bit(e.what()));
        ok = false;
    }
    std::printf("\n");
    std::fflush(stdout);
    return ok;
}

QString variantText(const QVariant& v)
{
    return v.isValid() ? v.toString() : QString();
}

QString variantType(const QVariant& v)
{
    return v.isValid() ? QString::fromLatin1(v.typeName()) : QStringLiteral("empty");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        std::fputs("Usage: dtui-probe [ALIAS [USER [PASSWORD]]]\n", stderr);
        return 2;
    }
    const QString alias = args.value(1), user = args.value(2), password = args.value(3);

    ComPtr<IDTUI> dtui;
    if (!block("Create", [&] {
            dtui = CoDTUI::Create();
            line(QStringLiteral("class"), CLASS_DTUI.toString());
        }))
        return 1;

    bool ok = true;
    int32_t patientId = 0;
    ok &= block("Initialise", [&] {
        VersionInfo version;
        line(QStringLiteral("result"), QString::number(dtui->Initialise(&version)));
        line(QStringLiteral("Clinicalsystem"), version.Clinicalsystem);
        line(QStringLiteral("Version"), version.Version);
        line(QStringLiteral("DLLPath"), version.DLLPath);
        line(QStringLiteral("CSType"), QString::number(version.CSType));
    });
    ok &= block("Login", [&] {
        QVariant errorString;
        line(QStringLiteral("result"), QString::number(dtui->Login(alias, user, password, &errorString)));
        line(QStringLiteral("Errorstring"), variantText(errorString));
    });
    ok &= block("GetPatientID", [&] {
        patientId = dtui->GetPatientID();
        line(QStringLiteral("result"), QString::number(patientId));
    });
    ok &= block("GetPatientfromID", [&] {
        QString text;
        line(QStringLiteral("PatID"), QString::number(patientId));
        dtui->GetPatientfromID(&text, patientId);
        document(text);
    });
    ok &= block("GetAppts", [&] {
        QString text;
        line(QStringLiteral("PatID"), QString::number(patientId));
        line(QStringLiteral("Days"), QStringLiteral("90"));
        dtui->GetAppts(&text, patientId, 90);
        document(text);
    });
    ok &= block("GetCurrentUserID", [&] {
        QVariant userId;
        dtui->GetCurrentUserID(&userId);
        line(QStringLiteral("type"), variantType(userId));
        line(QStringLiteral("result"), variantText(userId));
    });
    ok &= block("GetReferrals", [&] {
        QString text;
        dtui->GetReferrals(&text);
        document(text);
    });
    ok &= block("Terminate", [&] { line(QStringLiteral("result"), QString::number(dtui->Terminate())); });

    dtui.reset();
    CoFreeUnusedLibraries();
    return ok ? 0 : 1;
}
