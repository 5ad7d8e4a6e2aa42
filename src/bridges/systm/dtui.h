#pragma once
// The SystmOne bridge's COM object: every object of the library works on the
// library's one data module, which Initialise replaces and Terminate frees.

#include "bridges/common/dtui_object.h"
#include "bridges/systm/datamodule_tpp.h"

class TDTUI final : public DTUIObject<TDM> {
public:
    TDTUI();

    // No catch here: an error while starting the log or loading the users
    // reaches the caller.
    HRESULT Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring) override;
    // SystmOne names no current user and gives no referrals: both empty.
    void GetCurrentUserID(QVariant* Result) override;
    void GetReferrals(QString* Result) override;

protected:
    std::shared_ptr<TDM> NewDataModule() const override;
    int32_t PatientID(TDM& dm) const override;
    QString PatientDocument(TDM& dm, int32_t PatID) const override;
    QString AppointmentsDocument(TDM& dm, int32_t PatID, int16_t Days) const override;
    // "Failed GetPatientID: <reason>" in the library's log.
    void PatientIDFailed(const std::exception& error) const override;
};
