#pragma once
// What the DTUI objects of every bridge library share. All objects of a
// library work on the library's one data module: Initialise replaces it and
// reports the bridge in the version block, Terminate frees it, and without
// one the patient members answer nothing. Each bridge says how its module is
// made and asked, and answers the members that differ (Login, the current
// user, referrals) itself.
//
// A call may run for a while and process the host's messages meanwhile (the
// SystmOne bridge waits for its windows), so a handler of the host may call
// Terminate or Initialise, or release this object, in the middle of it. The
// data module is therefore shared: a running call keeps the module it began
// with, and the object and the library, until it returns.
//
// Header only: it is built into each bridge library with that library's own
// copy of the shared library, so the path and version reported are the
// bridge's.

#include "bridges/common/svclinicalui.h"
#include "lib1/utils.h"
#include "platform/com/client.h"
#include "platform/com/comobject.h"
#include "platform/com/server.h"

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
        const CallGuard guard(this);
        const std::shared_ptr<DataModule> dm = DM;
        if (!dm)
            return 0;
        try {
            return PatientID(*dm);
        } catch (const std::exception& error) {
            PatientIDFailed(error);
            return 0;
        } catch (...) {
            return 0;
        }
    }

    void GetPatientfromID(QString* Result, int32_t PatID) override
    {
        const CallGuard guard(this);
        const std::shared_ptr<DataModule> dm = DM;
        if (!dm || !Result)
            return;
        try {
            const QString document = PatientDocument(*dm, PatID);
            *Result = ComString(document);
        } catch (...) {
            // Nothing is stored: the caller keeps its empty result.
        }
    }

    // Errors inside reach the caller.
    void GetAppts(QString* Result, int32_t PatID, int16_t Days) override
    {
        const CallGuard guard(this);
        if (!Result)
            return;
        const std::shared_ptr<DataModule> dm = DM;
        if (!dm) {
            *Result = QString();
            return;
        }
        const QString document = AppointmentsDocument(*dm, PatID, Days);
        *Result = ComString(document);
    }

protected:
    // Holds this object and the library for the length of a call.
    class CallGuard {
    public:
        explicit CallGuard(DTUIObject* object) : object_(object)
        {
            ComServer::lock();
            object_->AddRef();
        }
        ~CallGuard()
        {
            object_->Release();
            ComServer::unlock();
        }
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;

    private:
        DTUIObject* object_;
    };

    // libraryModule is the library's one data module (none after load);
    // clinicalSystem and csType are what Initialise reports.
    DTUIObject(std::shared_ptr<DataModule>& libraryModule, QString clinicalSystem, int16_t csType)
        : DM(libraryModule), clinicalSystem_(std::move(clinicalSystem)), csType_(csType)
    {
    }

    virtual std::shared_ptr<DataModule> NewDataModule() const = 0;
    virtual int32_t PatientID(DataModule& dm) const = 0;
    virtual QString PatientDocument(DataModule& dm, int32_t PatID) const = 0;
    virtual QString AppointmentsDocument(DataModule& dm, int32_t PatID, int16_t Days) const = 0;
    // A lookup that failed with an error answers 0; a bridge may say why.
    virtual void PatientIDFailed(const std::exception&) const {}

    std::shared_ptr<DataModule>& DM;

private:
    QString clinicalSystem_;
    int16_t csType_;
};
