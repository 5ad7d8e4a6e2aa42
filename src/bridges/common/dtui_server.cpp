/*
 * Installs the svclinicalui type library and the DTUI class, with the bridge's factory moved into
 * the class's creator.
 */
#include "bridges/common/dtui_server.h"
#include "platform/com/server.h"

void RegisterDTUIServer(std::function<IDTUI*()> create)
{
    ComServer::instance().setTypeLibrary(svclinicaluiTypeLibrary());
    ComClassInfo cls = svclinicaluiDTUIClass();
    cls.create = [create = std::move(create)] { return static_cast<IUnknown*>(create()); };
    ComServer::instance().addClass(cls);
}
