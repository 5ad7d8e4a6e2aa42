#include "bridges/common/fdwapi.h"
#include "bridges/common/svclinicalui.h"

ComTypeLibInfo svclinicaluiTypeLibrary()
{
    ComTypeLibInfo lib;
    lib.libid = LIBID_svclinicalui;
    lib.name = QStringLiteral("svclinicalui");
    lib.majorVersion = 1;
    lib.minorVersion = 0;
    lib.locale = 1033;
    lib.helpString = QStringLiteral("Project1 Library");
    lib.interfaces = {{IID_IDTUI, QStringLiteral("IDTUI"), QStringLiteral("Interface for DTUI Object")}};
    return lib;
}

ComClassInfo svclinicaluiDTUIClass()
{
    ComClassInfo cls;
    cls.clsid = CLASS_DTUI;
    cls.className = QStringLiteral("DTUI");
    cls.description = QStringLiteral("DTUI Object");
    cls.threadingModel = QStringLiteral("Apartment");
    return cls;
}

ComTypeLibInfo fdwapiTypeLibrary()
{
    ComTypeLibInfo lib;
    lib.libid = LIBID_fdwapi;
    lib.name = QStringLiteral("fdwapi");
    lib.majorVersion = 1;
    lib.minorVersion = 0;
    lib.locale = 1033;
    lib.helpString = QStringLiteral("fdwapi Library");
    lib.interfaces = {{IID_IApptReader, QStringLiteral("IApptReader"), QStringLiteral("Interface for ApptReader Object")}};
    return lib;
}

ComClassInfo fdwapiApptReaderClass()
{
    ComClassInfo cls;
    cls.clsid = CLASS_ApptReader;
    cls.className = QStringLiteral("ApptReader");
    cls.description = QStringLiteral("ApptReader");
    cls.threadingModel = QStringLiteral("Apartment");
    return cls;
}
