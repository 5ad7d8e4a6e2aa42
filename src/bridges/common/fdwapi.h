#pragma once
// Type library "fdwapi": the appointment-book reader's contract. Same call
// form as svclinicalui: a variant result goes through the caller's address,
// passed first.

#include "platform/com/class_registry.h"
#include "platform/com/client.h"
#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

#include <QVariant>

#include <cstdint>

inline constexpr GUID LIBID_fdwapi = GUID::literal("{C03F76D0-EA8B-46A7-A027-74A2541356C3}");
inline constexpr IID IID_IApptReader = GUID::literal("{096D9EEF-60CB-49C6-A98E-ADFC2F2DAD30}");
inline constexpr CLSID CLASS_ApptReader = GUID::literal("{88ECC28B-85DF-49DE-A3FB-CCAAA63E4DA6}");

namespace IApptReaderMember {
constexpr int GetAppts = 102;
} // namespace IApptReaderMember

class IApptReader : public IUnknown {
public:
    static constexpr const IID& iid = IID_IApptReader;

    virtual void GetAppts(QVariant* Result, int16_t Speed) = 0;

protected:
    ~IApptReader() = default;
};

// Creates the class ApptReader and asks for IApptReader; raises
// EOleSysError when that fails.
struct CoApptReader {
    static ComPtr<IApptReader> Create() { return CreateComObject<IApptReader>(CLASS_ApptReader); }
};

ComTypeLibInfo fdwapiTypeLibrary();
ComClassInfo fdwapiApptReaderClass();
