// A label drawn only with the mouse and the keyboard: three elements placed,
// edited in the Text Editor and moved, saved through Save As, opened again
// in a new window and printed on the PDF printer. The page is read back
// with pdftotext and its symbols with zxing-cpp.

#define ZX_USE_UTF8 1
#include "designer_support.h"

#include "../../printing/print_support.h"
#include "label/ui/labelcommands.h"
#include "label/ui/stringeditor.h"

#include <QAction>

#include <ZXing/ReadBarcode.h>

#include <QPlainTextEdit>
#include <QPushButton>

using namespace designertest;
using namespace printtest;

namespace {

// Drives a label window from start to finish with real input. The fixture members wire a fake
// print host, a scripted print UI and a field engine into a LabelPrinting object. typeInEditor
// arms the answers for the Text Editor before the double click that opens it, and decode renders a
// printed PDF page to read its barcodes. The test places three elements, edits and moves them,
// saves through a scripted dialog, reopens the file in a new window attached to the printing
// object, triggers preview and print through LabelCommands, and then checks the PDF text and the
// decoded codes.
QStringList decode(const QString& pdf)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    // pdftoppm renders the page at 300 dpi in grey into a single file named prefix.pgm;
    // -singlefile keeps the page number out of the name.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    // If rendering takes longer than a minute, an empty list is returned and the comparison in the
    // test fails.
    if (!p.waitForFinished(60000))
        return {};
    const QImage gray = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    // The view reads the Grayscale8 pixels in place and passes bytesPerLine as the row stride,
    // because rows may be padded.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only the two symbologies the label uses are searched, with the more thorough search turned
    // on.
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    QStringList texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            texts << QString::fromStdString(r.text()).trimmed();
    // Sorted so that the result does not depend on where each code lies on the page.
    texts.sort();
    return texts;
}

// Types the lines into the Text Editor the next double click opens.
void typeInEditor(const QStringList& lines)
{
    // The handler must be armed before the double click because the editor runs modally. It clears
    // the existing text first so that only the typed lines remain, and presses Return between
    // lines but not after the last one.
    WhenModal<TfrmStringeditor>([lines](TfrmStringeditor* editor) {
        QTest::mouseClick(editor->btnClear, Qt::LeftButton);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor->redStrings, Qt::Key_Return);
            QTest::keyClicks(editor->redStrings, lines[i]);
        }
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    });
}

class DesignedLabel : public ::testing::Test, public DesignerFixture {
protected:
    PrintState state;
    FakePrintHost printHost;
    ScriptedPrintUi ui;
    PrintFieldHost fieldHost;
    // fields and printing are declared after the members they take, so those members are
    // constructed first.
    FieldEngine fields{fieldHost, state};
    LabelPrinting printing{state, printHost, ui, fields};
};

TEST_F(DesignedLabel, DrawnEditedMovedSavedReopenedAndPrinted)
{
    printHost.patientDocument = PatientDocument(QStringLiteral("Smith"));
    auto w = newWindow();
    ASSERT_EQ(w->surface().width(), 500);

    Control* text = place(*w, QStringLiteral("TELabel"), QPoint(16, 8));
    typeInEditor({QStringLiteral("Name: [SURNAME]")});
    QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, text->BoundsRect().center());

    Control* code = place(*w, QStringLiteral("TEStBarcode"), QPoint(16, 64));
    typeInEditor({QStringLiteral("12345678")});
    QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, code->BoundsRect().center());

    Control* pdf = place(*w, QStringLiteral("TEStPDF417Barcode"), QPoint(280, 64));
    typeInEditor({QStringLiteral("Patient [SURNAME]")});
    QTest::mouseDClick(&w->surface(), Qt::LeftButton, {}, pdf->BoundsRect().center());

    // The text moves two grid steps right and one down.
    const QPoint from = text->BoundsRect().center();
    Drag(&w->surface(), from, from + QPoint(16, 8));
    // From the placed top left of (16, 8), two steps right and one down gives (32, 16).
    EXPECT_EQ(text->BoundsRect().topLeft(), QPoint(32, 16));
    w->surface().ClearSelection();
    Screenshot(w.get(), QStringLiteral("designed-label"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char(10)));

    // Save As, answered with a name.
    const QString file = host.filePath(QStringLiteral("designed.lbl"));
    // The callback checks the offered extension, fills in the chosen name and returns true to
    // accept the dialog.
    w->SetSaveDialog([&](QString& name, const QString& ext, const QString&) {
        EXPECT_EQ(ext, QStringLiteral("lbl"));
        name = file;
        return true;
    });
    w->document().SaveLabel();
    EXPECT_FALSE(w->document().Modified());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("designed.lbl   "));

    auto reopened = newWindow();
    reopened->document().LoadFromFile(file);
    ASSERT_EQ(reopened->document().Elements().size(), 3u);
    // Positions must survive saving and reloading, and the elements come back in the order they
    // were placed.
    EXPECT_EQ(reopened->document().Elements()[0]->BoundsRect(), text->BoundsRect());
    EXPECT_EQ(reopened->document().Elements()[1]->property("Code").toString(), code->property("Code").toString());
    // The reopened document prints through the fixture's printing object, whose fake host supplies
    // the Smith patient document.
    reopened->document().SetPrinting(&printing);

    // Print Preview, then Print, from the main window's commands.
    struct Active : LabelWindowProvider {
        TMDILabel* ActiveDocument() override { return &window->document(); }
        LabelWindow* ActiveLabelWindow() override { return window; }
        QList<TMDILabel*> OpenDocuments() override { return {&window->document()}; }
        LabelWindow* window = nullptr;
    } active;
    active.window = reopened.get();
    // An alias store that returns no alias and keeps nothing.
    struct NoAliases : PrinterAliasStore {
        QString Alias(int) const override { return {}; }
        void StoreAlias(int, const QString&) override {}
    } aliases;
    LabelCommands commands(active, *host.setup, host.progDir(), aliases);
    commands.SetErrorHandler([this](const QString& m) { errors << m; });
    // Preview goes through the scripted UI, which records that a preview was shown and the image
    // it was given.
    commands.printPreview->trigger();
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("preview")});
    EXPECT_FALSE(ui.previewImage.isNull());
    commands.print->trigger();

    QStringList printed;
    // The PDF printer writes into the host folder, and exactly one PDF must appear there after
    // printing.
    for (const QString& name : QDir(host.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        printed << host.filePath(name);
    ASSERT_EQ(printed.size(), 1) << qPrintable(printHost.log.join(QLatin1Char(10)));
    // [SURNAME] in the text element is filled in from the patient document.
    EXPECT_TRUE(PdfText(printed[0]).contains(QLatin1String("Name: Smith"))) << qPrintable(PdfText(printed[0]));
    EXPECT_EQ(decode(printed[0]), (QStringList{QStringLiteral("12345678"), QStringLiteral("Patient Smith")}));
}

} // namespace
