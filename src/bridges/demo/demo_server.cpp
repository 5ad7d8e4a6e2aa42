// The library's server plumbing: the type library "svclinicalui" and one
// factory for DTUI, set up while the library loads, and the four exports.
#include "bridges/common/dtui_server.h"
#include "bridges/demo/dtui.h"
#include "platform/com/server.h"

namespace {

const bool registered = RegisterDTUIServer<TDTUI>();

} // namespace

STAVORA_COM_SERVER_EXPORTS
