#pragma once
// Keeps a barcode element's code and font while it prints and puts them back
// when the printing ends, also when it ends with an error. A failure of the
// restore itself is ignored: the code was accepted before, and the error
// that ended the drawing is the one worth passing on.

#include "platform/canvas.h"

#include <QString>

template <typename Control>
class BarcodeRestore {
public:
    explicit BarcodeRestore(Control& control)
        : control_(control), code_(control.Code()), font_(control.GetFont()), parentFont_(control.ParentFont())
    {
    }
    ~BarcodeRestore()
    {
        try {
            control_.SetCode(code_);
        } catch (...) {
        }
        try {
            control_.SetFont(font_);
        } catch (...) {
        }
        control_.SetParentFont(parentFont_);
    }
    BarcodeRestore(const BarcodeRestore&) = delete;
    BarcodeRestore& operator=(const BarcodeRestore&) = delete;

private:
    Control& control_;
    QString code_;
    ::Font font_;
    bool parentFont_;
};
