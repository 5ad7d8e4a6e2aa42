// Kept apart: Xlib's macros clash with Qt's headers.
#include "keysymname.h"

#include <X11/Xlib.h>

QString keysymName(quint32 keysym)
{
    if (const char* name = XKeysymToString(static_cast<KeySym>(keysym)))
        return QString::fromLatin1(name);
    return QStringLiteral("0x%1").arg(keysym, 0, 16);
}
