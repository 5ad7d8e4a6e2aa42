/*
 * Describes two COM type libraries and one class for each, for registration: svclinicalui with
 * IDTUI and class DTUI, fdwapi with IApptReader and class ApptReader. The two local helpers fill
 * the fixed parts, so the four public functions differ only in their identifiers and texts.
 */
#include "bridges/common/fdwapi.h"
#include "bridges/common/svclinicalui.h"

namespace {

// Both contracts are version 1.0 type libraries in US English with one
// interface each.
ComTypeLibInfo typeLibrary(const GUID& libid, const QString& name, const QString& helpString,
                           ComInterfaceInfo iface)
{
    ComTypeLibInfo lib;
    lib.libid = libid;
    lib.name = name;
    lib.majorVersion = 1;
    lib.minorVersion = 0;
    lib.locale = 1033;
    lib.helpString = helpString;
    // The list is assigned, not appended to, so each library lists exactly the one interface
    // passed in.
    lib.interfaces = {std::move(iface)};
    return lib;
}

ComClassInfo apartmentClass(const CLSID& clsid, const QString& className, const QString& description)
{
    ComClassInfo cls;
    cls.clsid = clsid;
    cls.className = className;
    cls.description = description;
    // Every class built through this helper declares the Apartment threading model; no caller can
    // choose another.
    cls.threadingModel = QStringLiteral("Apartment");
    return cls;
}

} // namespace

ComTypeLibInfo svclinicaluiTypeLibrary()
{
    return typeLibrary(LIBID_svclinicalui, QStringLiteral("svclinicalui"), QStringLiteral("Project1 Library"),
                       {IID_IDTUI, QStringLiteral("IDTUI"), QStringLiteral("Interface for DTUI Object")});
}

ComClassInfo svclinicaluiDTUIClass()
{
    return apartmentClass(CLASS_DTUI, QStringLiteral("DTUI"), QStringLiteral("DTUI Object"));
}

ComTypeLibInfo fdwapiTypeLibrary()
{
    return typeLibrary(LIBID_fdwapi, QStringLiteral("fdwapi"), QStringLiteral("fdwapi Library"),
                       {IID_IApptReader, QStringLiteral("IApptReader"),
                        QStringLiteral("Interface for ApptReader Object")});
}

ComClassInfo fdwapiApptReaderClass()
{
    return apartmentClass(CLASS_ApptReader, QStringLiteral("ApptReader"), QStringLiteral("ApptReader"));
}
