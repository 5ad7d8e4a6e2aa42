/*
 * Fits the demonstration data module into the shared DTUI object base. The base gets the
 * library-wide module pointer, and the overrides either forward to a TDM or first guard against a
 * missing module and a null out-parameter.
 */
#include "bridges/demo/dtui.h"

#include "platform/com/client.h"

namespace {

// The library's data module, shared by all its objects; none after load.
std::shared_ptr<TDM> libraryModule;

} // namespace

TDTUI::TDTUI() : DTUIObject(libraryModule, QStringLiteral("Tarnell Emulator"), 7) {}

std::shared_ptr<TDM> TDTUI::NewDataModule() const
{
    return std::make_shared<TDM>();
}

HRESULT TDTUI::Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring)
{
    if (Errorstring)
        *Errorstring = QVariant();
    // With no module the call returns -1 instead of dereferencing, and any exception from login
    // also becomes -1.
    if (!DM)
        return -1;
    try {
        return DM->login(Alias, User, Pword);
    } catch (...) {
        return -1;
    }
}

int32_t TDTUI::PatientID(TDM& dm) const
{
    return dm.getpatientID();
}

QString TDTUI::PatientDocument(TDM& dm, int32_t PatID) const
{
    QString document;
    dm.GetPatientfromID(PatID, document);
    return document;
}

QString TDTUI::AppointmentsDocument(TDM& dm, int32_t PatID, int16_t Days) const
{
    QString document;
    dm.GetAppts(PatID, Days, document);
    return document;
}

void TDTUI::GetCurrentUserID(QVariant* Result)
{
    // A null Result is ignored; with no module the caller still gets a defined, empty value.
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
