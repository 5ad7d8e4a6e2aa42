#pragma once
// Makes the loading library the server of the type library "svclinicalui"
// with the class DTUI, whose objects create makes. A bridge calls it from a
// registrar of its own while it loads, then exports the entry points with
// STAVORA_COM_SERVER_EXPORTS:
//
//   namespace { const bool registered = RegisterDTUIServer<TDTUI>(); }
//   STAVORA_COM_SERVER_EXPORTS

#include "bridges/common/svclinicalui.h"

#include <functional>

void RegisterDTUIServer(std::function<IDTUI*()> create);

template <class Object>
bool RegisterDTUIServer()
{
    RegisterDTUIServer([] { return static_cast<IDTUI*>(new Object); });
    return true;
}
