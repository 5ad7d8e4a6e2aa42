// The library's server plumbing: the type library "svclinicalui" and one
// factory for DTUI, set up while the library loads, and the four exports.
#include "bridges/common/svclinicalui.h"
#include "bridges/systm/dtui.h"
#include "platform/com/server.h"

namespace {

const bool registered = [] {
    ComServer::instance().setTypeLibrary(svclinicaluiTypeLibrary());
    ComClassInfo cls = svclinicaluiDTUIClass();
    cls.create = [] { return static_cast<IUnknown*>(static_cast<IDTUI*>(new TDTUI)); };
    ComServer::instance().addClass(cls);
    return true;
}();

} // namespace

STAVORA_COM_SERVER_EXPORTS
