// The RTF reader behind the rich-text label: any bytes give a document
// (perhaps empty) that lays out and reads back, never a crash or a hang.
#include "fuzz_support.h"

#include "label/rtfreader.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication();
    QTextDocument document;
    ReadRtf(fuzz::bytes(data, size), document);
    // Laid out and read as the label does when it draws.
    document.setTextWidth(200);
    (void)document.size();
    (void)document.toPlainText();
    return 0;
}
