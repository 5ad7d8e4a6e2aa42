#include "bridges/systm/dtui.h"

#include "bridges/systm/datamodule_tpp.h"
#include "bridges/systm/message_boxes.h"
#include "lib1/utils.h"
#include "platform/com/client.h"

#include <memory>

namespace {

// The library's data module, shared by all its objects; none after load.
std::unique_ptr<TDM> DM;

} // namespace

// No catch here: an error while starting the log or loading the users
// reaches the caller.
HRESULT TDTUI::Login(const QString&, const QString&, const QString&, QVariant* Errorstring)
{
    if (Errorstring)
        *Errorstring = QVariant();
    if (!SystmOneRunning()) {
        if (Errorstring)
            *Errorstring = ComVariant(QStringLiteral("TPP SystmOne is not running"));
        return 0;
    }
    StartDllLog();
    if (DM)
        DM->LoadUsers();
    return 0;
}

HRESULT TDTUI::Initialise(VersionInfo* Version)
{
    try {
        if (Version)
            *Version = VersionInfo();
        DM.reset();
        DM = std::make_unique<TDM>(bridgeMessageBoxes());
        if (Version) {
            const QString path = GetExeName();
            Version->Clinicalsystem = ComString(QStringLiteral("TPP SystmOne"));
            Version->DLLPath = ComString(path);
            Version->Version = ComString(getprogVersion(path));
            Version->CSType = 6;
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
        return DM->GetPatientID();
    } catch (...) {
        return 0;
    }
}

void TDTUI::GetPatientfromID(QString* Result, int32_t PatID)
{
    if (!DM || !Result)
        return;
    try {
        const QString document = DM->GetPatientfromID(PatID);
        *Result = ComString(document);
    } catch (...) {
        // Nothing is stored: the caller keeps its empty result.
    }
}

void TDTUI::GetCurrentUserID(QVariant* Result)
{
    if (Result)
        *Result = QVariant();
}

// Errors inside reach the caller.
void TDTUI::GetAppts(QString* Result, int32_t PatID, int16_t Days)
{
    if (!Result)
        return;
    if (!DM) {
        *Result = QString();
        return;
    }
    const QString document = DM->GetAppts(PatID, Days);
    *Result = ComString(document);
}

void TDTUI::GetReferrals(QString* Result)
{
    if (Result)
        *Result = QString();
}
