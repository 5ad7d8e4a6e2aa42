#include "bridges/demo/dtui.h"

#include "bridges/demo/datamodule_dum.h"
#include "lib1/utils.h"
#include "platform/com/client.h"

#include <memory>

namespace {

// The library's data module, shared by all its objects; none after load.
std::unique_ptr<TDM> DM;

} // namespace

HRESULT TDTUI::Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring)
{
    if (Errorstring)
        *Errorstring = QVariant();
    if (!DM)
        return -1;
    try {
        return DM->login(Alias, User, Pword);
    } catch (...) {
        return -1;
    }
}

HRESULT TDTUI::Initialise(VersionInfo* Version)
{
    try {
        if (Version)
            *Version = VersionInfo();
        DM.reset();
        DM = std::make_unique<TDM>();
        if (Version) {
            const QString path = GetExeName();
            Version->Clinicalsystem = ComString(QStringLiteral("Tarnell Emulator"));
            Version->DLLPath = ComString(path);
            Version->Version = ComString(getprogVersion(path));
            Version->CSType = 7;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

HRESULT TDTUI::Terminate()
{
    try {
        DM.reset();
        return 0;
    } catch (...) {
        return 1;
    }
}

int32_t TDTUI::GetPatientID()
{
    if (!DM)
        return 0;
    try {
        return DM->getpatientID();
    } catch (...) {
        return 0;
    }
}

void TDTUI::GetPatientfromID(QString* Result, int32_t PatID)
{
    if (!DM || !Result)
        return;
    try {
        QString document;
        DM->GetPatientfromID(PatID, document);
        *Result = ComString(document);
    } catch (...) {
        // Nothing is stored: the caller keeps its empty result.
    }
}

void TDTUI::GetCurrentUserID(QVariant* Result)
{
    if (!Result)
        return;
    if (!DM) {
        *Result = QVariant();
        return;
    }
    QVariant user;
    DM->GetCurrentUserID(user);
    *Result = ComVariant(user);
}

// Errors inside the next two reach the caller.
void TDTUI::GetAppts(QString* Result, int32_t PatID, int16_t Days)
{
    if (!Result)
        return;
    if (!DM) {
        *Result = QString();
        return;
    }
    QString document;
    DM->GetAppts(PatID, Days, document);
    *Result = ComString(document);
}

void TDTUI::GetReferrals(QString* Result)
{
    if (!Result)
        return;
    if (!DM) {
        *Result = QString();
        return;
    }
    QString document;
    DM->GetReferrals(document);
    *Result = ComString(document);
}
