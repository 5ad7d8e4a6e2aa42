#pragma once
// The demonstration bridge's COM object: every object of the library works
// on the library's one data module, which Initialise replaces and Terminate
// frees.

#include "bridges/common/dtui_object.h"
#include "bridges/demo/datamodule_dum.h"

class TDTUI final : public DTUIObject<TDM> {
public:
    TDTUI();

    HRESULT Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring) override;
    void GetCurrentUserID(QVariant* Result) override;
    // Errors inside reach the caller.
    void GetReferrals(QString* Result) override;

protected:
    std::shared_ptr<TDM> NewDataModule() const override;
    int32_t PatientID(TDM& dm) const override;
    QString PatientDocument(TDM& dm, int32_t PatID) const override;
    QString AppointmentsDocument(TDM& dm, int32_t PatID, int16_t Days) const override;
};
