#pragma once
// The SystmOne bridge's COM object: every object of the library works on the
// library's one data module, which Initialise replaces and Terminate frees.

#include "bridges/common/svclinicalui.h"
#include "platform/com/comobject.h"

class TDTUI final : public ComObject<IDTUI> {
public:
    HRESULT Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring) override;
    HRESULT Initialise(VersionInfo* Version) override;
    HRESULT Terminate() override;
    int32_t GetPatientID() override;
    void GetPatientfromID(QString* Result, int32_t PatID) override;
    void GetCurrentUserID(QVariant* Result) override;
    void GetAppts(QString* Result, int32_t PatID, int16_t Days) override;
    void GetReferrals(QString* Result) override;
};
