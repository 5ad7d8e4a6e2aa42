#include "bridges/systm/clientintegration.h"
#include "bridges/systm/datamodule_tpp.h"

#include <QtGlobal>

quint16 clientIntegrationPort()
{
#ifdef STAVORA_TEST_PORT
    // The bridge built for the tests talks to their own service, which runs
    // beside whatever holds the real port.
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("STAVORA_TEST_SYSTMONE_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        return quint16(port);
#endif
    return ClientIntegrationPort;
}
