#pragma once
// The keysym a Windows virtual-key code stands for on an X display: the one
// table the key injection and the hot-key grabs share. Navigation keys come
// in two forms: with `extended` the keys of their own block, without it the
// number pad's.

#include <QtGlobal>

#include <xcb/xcb.h>

xcb_keysym_t X11KeysymOfVirtualKey(quint8 virtualKey, bool extended);
