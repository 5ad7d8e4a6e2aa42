// A shared library that answers from inside itself, as a bridge does.
#include "lib1/utils.h"

#include <QByteArray>

extern "C" __attribute__((visibility("default"))) const char* lib1_probe_exe_name()
{
    static QByteArray name;
    name = GetExeName().toUtf8();
    return name.constData();
}
