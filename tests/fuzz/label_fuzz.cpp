// The component text stream and label files: any text parses or raises
// EParserError; a label that opens is saved, and the saved text reopens to
// the same text (what the program writes, it reads back).
#include "fuzz_support.h"

#include "label/document/mdilabel.h"
#include "label/headless/headlesshost.h"
#include "label/stream/textparser.h"
#include "label/stream/textwriter.h"
#include "platform/exception.h"

namespace {

// The program folder is the scratch folder, with blank barcode faces and the
// built-in PDF printer; a window never closes unsaved on its own.
HeadlessLabelHost& host()
{
    static HeadlessLabelHost made(
        [] {
            HeadlessHostOptions o;
            o.progDir = fuzz::scratch().path() + QLatin1Char('/');
            o.placeholderPictures = true;
            o.closeAnswer = LabelWindowDialogs::Answer::Cancel;
            return o;
        }(),
        fuzz::scratch().path(), {QStringLiteral("Label Writer")});
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    fuzz::startApplication();
    const QByteArray text = fuzz::bytes(data, size);

    // The stream alone: what parses is written, and the written text parses
    // to the same tree.
    try {
        const StreamObject tree = ParseComponentText(text);
        const QByteArray written = WriteComponentText(tree);
        fuzz::check(WriteComponentText(ParseComponentText(written)) == written, "the text form is stable",
                    QString::fromUtf8(written));
    } catch (const Exception&) {
    }

    HeadlessLabelHost& host = ::host();
    LabelWindowDialogs& dialogs = host;
    QByteArray saved;
    {
        // One window at a time: a second one open beside it gets another name.
        TMDILabel label(host, dialogs);
        try {
            // As the main window opens a label: read it, then take the label
            // size from the printer set-up of its printer.
            label.ReadLabel(text);
            label.ApplyPrinterSetup();
        } catch (const Exception&) {
            return 0;
        }
        saved = label.WriteLabel();
    }
    TMDILabel reopened(host, dialogs);
    try {
        reopened.ReadLabel(saved);
        reopened.ApplyPrinterSetup();
    } catch (const Exception& e) {
        fuzz::fail("a saved label reopens", e.className() + QStringLiteral(": ") + e.message() + QLatin1Char('\n')
                                                + QString::fromUtf8(saved));
    }
    const QByteArray again = reopened.WriteLabel();
    fuzz::check(again == saved, "a reopened label saves the same text",
                fuzz::firstDifference(QString::fromUtf8(saved), QString::fromUtf8(again)));
    return 0;
}
