// The component text stream and label files: any text parses or raises
// EParserError; a label that opens is saved, and the saved text reopens to
// the same text (what the program writes, it reads back).
#include "fuzz_support.h"

#include "label/document/labelclasses.h"
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/stream/classregistry.h"
#include "label/stream/textparser.h"
#include "label/stream/textwriter.h"
#include "platform/exception.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QImage>

namespace {

class Host : public LabelWindowHost {
public:
    Host()
    {
        QImage face(16, 8, QImage::Format_RGB32);
        face.fill(Qt::white);
        face.save(fuzz::scratch().filePath(QStringLiteral("Barcode.bmp")), "BMP");
        face.save(fuzz::scratch().filePath(QStringLiteral("pdf417.bmp")), "BMP");
        RegisterLabelClasses(classes, ProgDir());
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>(fuzz::scratch().path(), QStringLiteral("Label Writer")));
        printer = std::make_unique<Printer>(std::move(devices), 0);
        setup = std::make_unique<PrinterSetup>(*printer);
    }
    QString ProgDir() const override { return fuzz::scratch().path() + QLatin1Char('/'); }
    const ComponentClassRegistry& Classes() const override { return classes; }
    PrinterSetup* PrinterSetupComponent() override { return setup.get(); }
    void EventLog(const QString&) override {}
    void UpdateUi() override {}
    void ShowInInspector(QObject*) override {}
    bool InspectorEditing() const override { return false; }
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString&, const QString&) override {}
    void AddRecentFile(const QString&) override {}

    ComponentClassRegistry classes;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<PrinterSetup> setup;
};

class NoDialogs : public LabelWindowDialogs {
public:
    bool ExecuteSaveDialog(QString&, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    bool ExecuteTextEditor(QStringList&) override { return false; }
};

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

    static Host host;
    NoDialogs dialogs;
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
