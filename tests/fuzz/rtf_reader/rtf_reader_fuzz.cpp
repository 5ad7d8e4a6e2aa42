// libFuzzer target: the RTF reader behind the rich-text label. Any bytes
// must give a document (perhaps empty), never a crash or a hang.
#include "label/ui/rtfreader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    QTextDocument document;
    ReadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), document);
    // Lay it out and read it back, as the label does when it draws.
    document.setTextWidth(200);
    (void)document.size();
    (void)document.toPlainText();
    return 0;
}
