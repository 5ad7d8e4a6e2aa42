#pragma once
// What the DTUI objects of every bridge library share. All objects of a
// library work on the library's one data module: Initialise replaces it and
// reports the bridge in the version block, Terminate frees it, and without
// one the patient members answer nothing. Each bridge says how its module is
// made and asked, and answers the members that differ (Login, the current
// user, referrals) itself.
//
// Header only: it is built into each bridge library with that library's own
// copy of the shared library, so the path and version reported are the
// bridge's.

#include "bridges/common/svclinicalui.h"
#include "lib1/utils.h"
#include "platform/com/client.h"
#include "platform/com/comobject.h"

#include <QString>

#include <cstdint>
#include <memory>

template <class DataModule>
class DTUIObject : public ComObject<IDTUI> {
public:
    HRESULT Initialise(VersionInfo* Version) override
    {
        try {
            if (Version)
                *Version = VersionInfo();
            DM.reset();
            DM = NewDataModule();
            if (Version) {
                const QString path = GetExeName();
                Version->Clinicalsystem = ComString(clinicalSystem_);
                Version->DLLPath = ComString(path);
                Version->Version = ComString(getprogVersion(path));
                Version->CSType = csType_;
            }
            return 0;
        } catch (...) {
            return 1;
        }
    }

    HRESULT Terminate() override
    {
        try {
            DM.reset();
            return 0;
        } catch (...) {
            return 1;
        }
    }

    int32_t GetPatientID() override
    {
        if (!DM)
            return 0;
        try {
            return PatientID(*DM);
        } catch (...) {
            return 0;
        }
    }

    void GetPatientfromID(QString* Result, int32_t PatID) override
    {
        if (!DM || !Result)
            return;
        try {
            const QString document = PatientDocument(*DM, PatID);
            *Result = ComString(document);
        } catch (...) {
            // Nothing is stored: the caller keeps its empty result.
        }
    }

    // Errors inside reach the caller.
    void GetAppts(QString* Result, int32_t PatID, int16_t Days) override
    {
        if (!Result)
            return;
        if (!DM) {
            *Result = QString();
            return;
        }
        const QString document = AppointmentsDocument(*DM, PatID, Days);
        *Result = ComString(document);
    }

protected:
    // libraryModule is the library's one data module (none after load);
    // clinicalSystem and csType are what Initialise reports.
    DTUIObject(std::unique_ptr<DataModule>& libraryModule, QString clinicalSystem, int16_t csType)
        : DM(libraryModule), clinicalSystem_(std::move(clinicalSystem)), csType_(csType)
    {
    }

    virtual std::unique_ptr<DataModule> NewDataModule() const = 0;
    virtual int32_t PatientID(DataModule& dm) const = 0;
    virtual QString PatientDocument(DataModule& dm, int32_t PatID) const = 0;
    virtual QString AppointmentsDocument(DataModule& dm, int32_t PatID, int16_t Days) const = 0;

    std::unique_ptr<DataModule>& DM;

private:
    QString clinicalSystem_;
    int16_t csType_;
};
