#pragma once
// The one error class of the 2-D barcode controls: bad settings, texts that
// cannot be encoded and codewords that cannot be drawn. A property assignment
// that fails with it is undone; any other error leaves the new value stored.

#include "platform/exception.h"

STAVORA_DECLARE_EXCEPTION(E2DBarcodeError, Exception)
