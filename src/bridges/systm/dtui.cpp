#include "bridges/systm/dtui.h"

#include "bridges/systm/message_boxes.h"
#include "platform/com/client.h"

namespace {

// The library's data module, shared by all its objects; none after load.
std::unique_ptr<TDM> libraryModule;

} // namespace

TDTUI::TDTUI() : DTUIObject(libraryModule, QStringLiteral("TPP SystmOne"), 6) {}

std::unique_ptr<TDM> TDTUI::NewDataModule() const
{
    return std::make_unique<TDM>(bridgeMessageBoxes());
}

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

int32_t TDTUI::PatientID(TDM& dm) const
{
    return dm.GetPatientID();
}

QString TDTUI::PatientDocument(TDM& dm, int32_t PatID) const
{
    return dm.GetPatientfromID(PatID);
}

QString TDTUI::AppointmentsDocument(TDM& dm, int32_t PatID, int16_t Days) const
{
    return dm.GetAppts(PatID, Days);
}

void TDTUI::GetCurrentUserID(QVariant* Result)
{
    if (Result)
        *Result = QVariant();
}

void TDTUI::GetReferrals(QString* Result)
{
    if (Result)
        *Result = QString();
}
