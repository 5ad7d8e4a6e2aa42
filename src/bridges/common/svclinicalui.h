#pragma once
// Type library "svclinicalui": the clinical-interface contract between the
// program and whichever bridge library registered the class DTUI last.
//
// Call form: the members whose result is a string or a variant take the
// address of the caller's result variable first and store into it; the
// caller starts with an empty variable and owns what it receives. The other
// members return their code or number. Slot order is the declaration order.
// A member that does not catch its own errors (GetAppts, GetReferrals and
// the SystmOne bridge's Login) lets them reach the caller as exceptions.

#include "platform/com/class_registry.h"
#include "platform/com/client.h"
#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

#include <QString>
#include <QVariant>

#include <cstdint>

inline constexpr GUID LIBID_svclinicalui = GUID::literal("{2211C7BA-1429-42B4-B17B-F71D847028AE}");
inline constexpr IID IID_IDTUI = GUID::literal("{9D2FF54C-3154-4940-9741-B446CAD39397}");
inline constexpr CLSID CLASS_DTUI = GUID::literal("{900C2B52-E03A-43BE-937C-B3B343223AB9}");
inline constexpr GUID GUID_VersionInfo = GUID::literal("{2E238C51-3B6C-445F-9415-310D0C940F6E}");
inline constexpr GUID GUID_UserData = GUID::literal("{A91311AE-A281-4396-AE66-AF9B5BA1C8CA}");

// What Initialise reports about the bridge.
struct VersionInfo {
    QString Clinicalsystem;  // the clinical system's name
    QString Version;         // the bridge library's file version, four numbers
    QString DLLPath;         // the bridge library's own full path
    int16_t CSType = 0;      // the clinical-system type code
};

// Declared for clients; no member takes or returns it.
struct UserData {
    int32_t UserNo = 0;
    QString Surname;
    QString Forenames;
    QString Title;
    QString Abbreviation;
};

// Member identifiers of the type library.
namespace IDTUIMember {
constexpr int Login = 1;
constexpr int Initialise = 2;
constexpr int Terminate = 3;
constexpr int GetPatientID = 5;
constexpr int GetPatientfromID = 13;
constexpr int GetCurrentUserID = 15;
constexpr int GetAppts = 101;
constexpr int GetReferrals = 102;
} // namespace IDTUIMember

class IDTUI : public IUnknown {
public:
    static constexpr const IID& iid = IID_IDTUI;

    virtual HRESULT Login(const QString& Alias, const QString& User, const QString& Pword, QVariant* Errorstring) = 0;
    virtual HRESULT Initialise(VersionInfo* Version) = 0;
    virtual HRESULT Terminate() = 0;
    // The open patient's identifier, 0 for none.
    virtual int32_t GetPatientID() = 0;
    // The Patient document.
    virtual void GetPatientfromID(QString* Result, int32_t PatID) = 0;
    virtual void GetCurrentUserID(QVariant* Result) = 0;
    // The Appointments document.
    virtual void GetAppts(QString* Result, int32_t PatID, int16_t Days) = 0;
    // The Referrals document.
    virtual void GetReferrals(QString* Result) = 0;

protected:
    ~IDTUI() = default;
};

// Creates the class DTUI by its identifier and asks for IDTUI; raises
// EOleSysError when the class is not registered or does not offer it.
struct CoDTUI {
    static ComPtr<IDTUI> Create() { return CreateComObject<IDTUI>(CLASS_DTUI); }
};

// The type library as the bridge libraries register it.
ComTypeLibInfo svclinicaluiTypeLibrary();
// The class DTUI as the bridge libraries register it (without its creator).
ComClassInfo svclinicaluiDTUIClass();
