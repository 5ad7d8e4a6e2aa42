#include "bridges/systm/dtui.h"

#include "bridges/systm/message_boxes.h"
#include "platform/com/client.h"
#include "platform/exception.h"

namespace {

// The library's data module, shared by all its objects; none after load.
std::shared_ptr<TDM> libraryModule;

} // namespace

TDTUI::TDTUI() : DTUIObject(libraryModule, QStringLiteral("TPP SystmOne"), 6) {}

std::shared_ptr<TDM> TDTUI::NewDataModule() const
{
    return std::make_shared<TDM>(bridgeMessageBoxes());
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
    if (const std::shared_ptr<TDM> dm = DM) {
        dm->LoadUsers();
        // Still 0, as SystmOne's login always was; the program logs the text,
        // so a link that is down shows at once rather than as "no patient".
        if (!dm->LastFailure().isEmpty() && Errorstring)
            *Errorstring = ComVariant(QStringLiteral("TPP SystmOne's client integration failed: ") + dm->LastFailure());
    }
    return 0;
}

void TDTUI::PatientIDFailed(const std::exception& error) const
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    TDM::NoteFailure(QStringLiteral("GetPatientID"), own ? own->message() : QString::fromLocal8Bit(error.what()));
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
