// The library's server plumbing: the type library "fdwapi" with the class
// ApptReader, set up while the library loads, and the four exports.
#include "bridges/apptreader/ufdw.h"
#include "platform/com/server.h"

namespace {

const bool registered = [] {
    ComServer::instance().setTypeLibrary(fdwapiTypeLibrary());
    ComClassInfo cls = fdwapiApptReaderClass();
    cls.create = [] { return static_cast<IUnknown*>(static_cast<IApptReader*>(new TApptReader)); };
    ComServer::instance().addClass(cls);
    return true;
}();

} // namespace

STAVORA_COM_SERVER_EXPORTS
