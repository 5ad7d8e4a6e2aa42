// The label file as the label window writes and reads it: the window's
// properties and every element class survive a round trip, the file has
// the shape older copies of the program read, and reading follows the
// setters' rules (text after field, clamped appointment slot, printer set-up
// over stored size, renamed clashing names, unknown properties skipped,
// unknown classes refused).

#include "label_doc_support.h"

#include "label/document/listbox.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "label/stream/componentwriter.h"
#include "label/stream/textparser.h"
#include "platform/control.h"

#include <QFile>
#include <QPainter>

namespace {

// Each test gets a fresh FakeLabelHost and ScriptedDialogs, and every window that newLabel makes
// in one test shares them: the same file folder, printer, set-up component and log.
class LabelFile : public ::testing::Test {
protected:
    // Two windows alive at once never share a component name, so the second window in a test reads
    // back as MDILabel_1 (see the round-trip test).
    std::unique_ptr<TMDILabel> newLabel() { return std::make_unique<TMDILabel>(host, dialogs); }

    // Writes the raw bytes into the host's folder and returns the path. A failed open is recorded
    // as a test failure, but the path is still returned. The QFile closes when the function
    // returns, so the bytes are on disk before the caller reads the path.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = host.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // A label file around the given element blocks.
    static QByteArray labelText(const QByteArray& elements, const QByteArray& windowExtra = {})
    {
        // The window's extra properties go before the element blocks, as in written files. Every
        // line ends in CR LF. The Caption and LabelPrinter lines give each test a complete window
        // block to start from.
        return "object MDILabel: TMDILabel\r\n"
               "  Caption = 'x.lbl'\r\n"
               "  LabelPrinter = printer_none\r\n"
               + windowExtra + elements + "end\r\n";
    }

    // Only this object's own property names, in file order; child object blocks sit in children
    // and are not listed. The tests use this to check the order of lines.
    static QStringList blockNames(const StreamObject& o)
    {
        QStringList out;
        for (const StreamProperty& p : o.properties)
            out << p.name;
        return out;
    }

    FakeLabelHost host;
    ScriptedDialogs dialogs;
};

TEST_F(LabelFile, EveryElementClassRoundTripsWithEqualProperties)
{
    auto label = newLabel();
    // Each window property is set away from its creation value (one copy, hkdefault, grid shown)
    // so the round trip shows that it was actually stored and read.
    label->SetLabelPrinter(TMDILabel::printer_none);
    label->SetLabels(3);
    label->SetHotkeyAction(TMDILabel::hkpreview);
    label->SetWarnIfNoPatient(true);
    label->SetClearPV2(true);
    label->SetShowgrid(false);
    label->SetLabelHeight(180);
    label->SetLabelWidth(450);

    auto* text = static_cast<TELabel*>(label->CreateElement("TELabel"));
    text->SetBounds(8, 16, 200, 40);
    // Line breaks and apostrophes test the file's string quoting: the text must come back exactly.
    text->SetText(QStringLiteral("Name: [SURNAME]\r\nNHS: [NHSNo]\r\nit's 'quoted'"));
    text->SetFitText(true);
    text->SetApptIndex(2);
    text->SetHideBlankLines(true);
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetAlignment(TCustomLabelControl::taCenter);
    ::Font f;
    f.SetName(QStringLiteral("Arial"));
    // A negative font height is kept as given, so the comparison below covers the sign as well.
    f.SetHeight(-19);
    f.SetStyle(::Font::fsBold | ::Font::fsItalic);
    f.SetColor(QColor(0x11, 0x22, 0x33));
    text->SetFont(f);

    auto* image = static_cast<TEImage*>(label->CreateElement("TEImage"));
    image->SetBounds(300, 10, 64, 32);
    QImage pic(9, 5, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    TPicture picture;
    picture.Assign(pic);
    image->setProperty("Picture", QVariant::fromValue(picture));

    auto* shape = static_cast<TEShape*>(label->CreateElement("TEShape"));
    shape->SetBounds(1, 2, 30, 40);
    Brush brush;
    brush.SetColor(Qt::yellow);
    brush.SetStyle(Brush::bsDiagCross);
    shape->setProperty("Brush", QVariant::fromValue(brush));
    Pen pen;
    pen.SetColor(QColor(10, 20, 30));
    pen.SetStyle(Pen::psDash);
    shape->setProperty("Pen", QVariant::fromValue(pen));
    shape->setProperty("Shape", "stRoundRect");
    shape->SetLinewidth(4);

    auto* line = static_cast<TELine*>(label->CreateElement("TELine"));
    line->SetBounds(5, 100, 400, 10);
    line->setProperty("Direction", "drTopRightBottomLeft");
    line->setProperty("LineColour", QColor(Qt::red));
    line->setProperty("LineWidth", 3);

    auto* bar = static_cast<TEStBarcode*>(label->CreateElement("TEStBarcode"));
    bar->SetBounds(10, 120, 220, 60);
    bar->SetBarCodeType(TStBarCode::bcCode128);
    bar->SetCode(QStringLiteral("[NHSNO]"));
    bar->SetField(TEFieldtype::NHSNo);
    bar->SetShowCode(false);

    auto* pdf = static_cast<TEStPDF417Barcode*>(label->CreateElement("TEStPDF417Barcode"));
    pdf->SetBounds(250, 100, 180, 70);
    pdf->SetCode(QStringLiteral("[SURNAME]|[NHSNo]"));
    pdf->SetResolutionX(600);
    pdf->SetResolutionY(300);
    pdf->SetHideBlankLines(true);

    auto* list = static_cast<TListBox*>(label->CreateElement("TListBox"));
    // The second entry's trailing spaces and bracketed number must survive as part of the item
    // string.
    list->SetItems({QStringLiteral("/labels/a.lbl"), QStringLiteral("/labels/b.lbl    [2]")});

    const QByteArray written = label->WriteLabel();
    auto back = newLabel();
    back->ReadLabel(written);

    // Elements must come back in the same order, since they are compared index by index.
    ASSERT_EQ(back->Elements().size(), label->Elements().size());
    for (size_t i = 0; i < label->Elements().size(); ++i) {
        const Control* a = label->Elements()[i];
        const Control* b = back->Elements()[i];
        EXPECT_STREQ(a->metaObject()->className(), b->metaObject()->className());
        EXPECT_EQ(a->objectName(), b->objectName());
        // Every published property, stored or not, reads back the same.
        for (int p = QObject::staticMetaObject.propertyCount(); p < a->metaObject()->propertyCount(); ++p) {
            const QMetaProperty prop = a->metaObject()->property(p);
            if (!prop.isWritable())
                continue;
            EXPECT_EQ(prop.read(a), prop.read(b)) << a->metaObject()->className() << "." << prop.name();
        }
    }
    // The window's own properties, not only its elements, must read back equal.
    EXPECT_EQ(WriteComponentProperties(back.get()), WriteComponentProperties(label.get()));
    // The same file again, but for the window's own name: two open windows
    // never share one.
    EXPECT_EQ(back->ComponentName(), QStringLiteral("MDILabel_1"));
    // Everything after the first line must match. The header line carries the component name,
    // which differs (MDILabel against MDILabel_1).
    EXPECT_EQ(back->WriteLabel().mid(back->WriteLabel().indexOf('\n')), written.mid(written.indexOf('\n')));
}

TEST_F(LabelFile, WindowBlockHoldsTheFormPropertiesThenTheElevenThenTheResolution)
{
    auto label = newLabel();
    label->SetFileName(host.filePath("shape.lbl"));
    label->SetLabelPrinter(TMDILabel::printer_none);
    // SaveLabel writes to FileName(); the file is then read back as raw bytes to check its exact
    // shape.
    label->SaveLabel();
    QFile f(label->FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("object MDILabel: TMDILabel\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.endsWith("\r\nend\r\n"));
    const StreamObject tree = ParseComponentText(bytes);
    // The exact names and order of the window block's properties; any new, dropped or reordered
    // property fails here.
    EXPECT_EQ(blockNames(tree),
              QStringList({"Left", "Top", "BorderIcons", "BorderStyle", "Caption", "ClientHeight", "ClientWidth",
                           "Color", "Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Pitch",
                           "Font.Style", "FormStyle", "OldCreateOrder", "Position", "Scaled", "Visible",
                           "OnActivate", "OnClose", "OnCloseQuery", "OnCreate", "OnDeactivate", "Labels",
                           "HotkeyAction", "WarnIfNoPatient", "ClearPV1", "ClearPV2", "ClearPV3", "Showgrid",
                           "Snaptogrid", "LabelPrinter", "LabelHeight", "LabelWidth", "PixelsPerInch", "TextHeight"}));
    // Spot checks of values, with the two-space indent and CR LF exactly as written.
    for (const char* line : {"  BorderIcons = [biSystemMenu]\r\n", "  BorderStyle = bsSingle\r\n",
                             "  Caption = 'shape.lbl'\r\n", "  Color = clWhite\r\n", "  FormStyle = fsMDIChild\r\n",
                             "  Labels = 1\r\n", "  HotkeyAction = hkdefault\r\n", "  WarnIfNoPatient = False\r\n",
                             "  LabelPrinter = printer_none\r\n",
                             "  OnCloseQuery = FormCloseQuery\r\n", "  PixelsPerInch = 96\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;
}

TEST_F(LabelFile, TextElementReadsCaptionThenFieldThenText)
{
    auto label = newLabel();
    auto* text = static_cast<TELabel*>(label->CreateElement("TELabel"));
    // Setting the field writes its token into the text, as the expected line "Text = '[SURNAME]'"
    // shows.
    text->SetField(TEFieldtype::Surname);
    const StreamObject tree = ParseComponentText(label->WriteLabel());
    // children.at(0) is the first element's block. Caption must come before Field, and Field
    // before Text.
    const QStringList order = blockNames(tree.children.at(0));
    const qsizetype caption = order.indexOf("Caption");
    ASSERT_GE(caption, 0);
    EXPECT_LT(caption, order.indexOf("Field"));
    EXPECT_LT(order.indexOf("Field"), order.indexOf("Text"));
    EXPECT_TRUE(label->WriteLabel().contains("    Field = Surname\r\n    Text = '[SURNAME]'\r\n"));

    auto back = newLabel();
    back->ReadLabel(label->WriteLabel());
    auto* read = qobject_cast<TELabel*>(back->Elements().at(0));
    ASSERT_TRUE(read);
    // Text is read after Field, and assigning it clears the field kind. The caption ends up as the
    // token.
    EXPECT_EQ(read->Field(), TEFieldtype::None);
    EXPECT_EQ(read->Caption(), QStringLiteral("[SURNAME]"));

    // The stored text wins over the field's token whatever the caption said.
    back->ReadLabel(labelText("  object ELabel1: TELabel\r\n"
                              "    Caption = 'old'\r\n"
                              "    Field = NHSNo\r\n"
                              "    Text = 'Ref: [NHSNo]'\r\n"
                              "  end\r\n"));
    // Here Text differs from the field's token and from the caption; it still wins, and the field
    // is cleared.
    read = qobject_cast<TELabel*>(back->Elements().at(0));
    EXPECT_EQ(read->Field(), TEFieldtype::None);
    EXPECT_EQ(read->Text(), QStringLiteral("Ref: [NHSNo]"));
}

TEST_F(LabelFile, AppointmentSlotIsClampedWhenRead)
{
    const struct {
        int stored, read;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {32767, 3}, {-32768, 1}};
    for (const auto& c : cases) {
        auto label = newLabel();
        label->ReadLabel(labelText(QByteArray("  object ELabel1: TELabel\r\n    ApptIndex = ") + QByteArray::number(c.stored)
                                   + "\r\n  end\r\n"));
        EXPECT_EQ(static_cast<TELabel*>(label->Elements().at(0))->ApptIndex(), c.read) << c.stored;
    }
    auto label = newLabel();
    // 32768 is outside the 16-bit range: the read throws instead of clamping.
    EXPECT_THROW(label->ReadLabel(labelText("  object ELabel1: TELabel\r\n    ApptIndex = 32768\r\n  end\r\n")), EReadError);
}

TEST_F(LabelFile, OpeningTakesTheSizeFromThePrinterSetupNotTheFile)
{
    // Printer 2 is a 100 x 50 mm label at 600 by 300 dpi on "Label Writer".
    host.saveSetup(2, 1, PageSettings(100, 50, 600, 300));
    // The stored height and width are deliberately nonsense; opening must ignore them in favour of
    // the saved printer 2 set-up.
    const QString path = write("sized.lbl", "object MDILabel: TMDILabel\r\n"
                                            "  LabelPrinter = printer2\r\n"
                                            "  LabelHeight = 999\r\n"
                                            "  LabelWidth = 111\r\n"
                                            "end\r\n");
    auto label = newLabel();
    label->LoadFromFile(path);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    const int pageWidth = host.printer->PageWidth();   // about 100 mm at 600 dpi
    const int pageHeight = host.printer->PageHeight(); // about 50 mm at 300 dpi
    EXPECT_NEAR(pageWidth, 2362, 6);
    EXPECT_NEAR(pageHeight, 591, 3);
    EXPECT_EQ(label->LabelWidth(), pageWidth);
    // The height is scaled by the ratio of horizontal to vertical dots per inch. For example, a
    // page height of 591 at 300 dpi becomes 591 × 600 / 300 = 1182, matching the physical 2:1
    // aspect.
    EXPECT_EQ(label->LabelHeight(), pageHeight * 600 / 300); // the page's physical aspect
    EXPECT_EQ(label->ClientWidth(), 500);
    // Rounded integer division of 500 × height / width. With width 2362 and page height 591:
    // (591000 + 1181) / 2362 = 250.
    EXPECT_EQ(label->ClientHeight(), (500 * 2 * pageHeight + pageWidth / 2) / pageWidth);
    EXPECT_NEAR(label->ClientHeight(), 250, 1);
    EXPECT_EQ(label->BorderStyle(), TForm::bsSingle);
    // Sizing the window from the printer while opening does not count as a change.
    EXPECT_FALSE(label->Modified());
    // The file name, then three spaces, then the hot-key text, which is empty here.
    EXPECT_EQ(label->Caption(), QStringLiteral("sized.lbl   "));
    EXPECT_TRUE(host.log.contains(QStringLiteral("Getting printer metrics ")));
}

TEST_F(LabelFile, ClashingElementNamesAreRenamed)
{
    auto label = newLabel();
    // Names clash regardless of case. In the expected result, renamed blocks take the lowest free
    // number from 2 upward for their class: elabel1 becomes ELabel3 (2 is taken), SHAPE becomes
    // EShape2, and the image named ELabel1 becomes EImage2.
    label->ReadLabel(labelText("  object ELabel1: TELabel\r\n  end\r\n"
                               "  object ELabel2: TELabel\r\n  end\r\n"
                               "  object elabel1: TELabel\r\n  end\r\n"
                               "  object Shape: TEShape\r\n  end\r\n"
                               "  object SHAPE: TEShape\r\n  end\r\n"
                               "  object ELabel1: TEImage\r\n  end\r\n"));
    QStringList names;
    for (const Control* e : label->Elements())
        names << e->objectName();
    EXPECT_EQ(names, QStringList({"ELabel1", "ELabel2", "ELabel3", "Shape", "EShape2", "EImage2"}));
    // Placing names from 1 upward.
    EXPECT_EQ(label->CreateElement("TEImage")->objectName(), QStringLiteral("EImage1"));
    EXPECT_EQ(label->CreateElement("TELabel")->objectName(), QStringLiteral("ELabel4"));
}

TEST_F(LabelFile, UnknownPropertiesAreSkippedAndUnknownClassesRefused)
{
    auto label = newLabel();
    // An unknown name, an unknown font sub-property and a list value on an element without that
    // property are all skipped. The window's Labels = 200 goes through SetLabels, which reads
    // values above 128 as 0.
    label->ReadLabel(labelText("  object ELabel1: TELabel\r\n"
                               "    Frobnicate = 3\r\n"
                               "    Font.Shadow = True\r\n"
                               "    Items.Strings = (\r\n      'a')\r\n"
                               "    Text = 'kept'\r\n"
                               "  end\r\n",
                               "  SomeNewSetting = 'x'\r\n  Labels = 200\r\n"));
    ASSERT_EQ(label->Elements().size(), 1u);
    EXPECT_EQ(static_cast<TELabel*>(label->Elements().at(0))->Text(), QStringLiteral("kept"));
    EXPECT_EQ(label->Labels(), 0);

    try {
        // The read fails on the unregistered class before the window's Labels = 5 or the element
        // list is applied.
        label->ReadLabel(labelText("  object Button1: TButton\r\n  end\r\n", "  Labels = 5\r\n"));
        ADD_FAILURE() << "read a class nobody registered";
    } catch (const EClassNotFound& e) {
        // The exception's class name is reported as text, as well as the message.
        EXPECT_EQ(e.message(), QStringLiteral("Class TButton not found"));
        EXPECT_EQ(e.className(), QStringLiteral("EClassNotFound"));
    }
    // Refused before anything changed.
    EXPECT_EQ(label->Elements().size(), 1u);
    EXPECT_EQ(label->Labels(), 0);
}

TEST_F(LabelFile, ElementsFollowTheWindowFontUnlessTheyHaveTheirOwn)
{
    auto label = newLabel();
    ::Font windowFont;
    windowFont.SetName(QStringLiteral("Arial"));
    windowFont.SetHeight(-24);
    label->SetFont(windowFont);
    // ELabel1 stores no font, so it follows the window font read from the file (Tahoma, -30)
    // rather than the -24 set before reading. ELabel2 stores its own font with ParentFont = False.
    label->ReadLabel(labelText("  object ELabel1: TELabel\r\n  end\r\n"
                               "  object ELabel2: TELabel\r\n"
                               "    Font.Height = -40\r\n    Font.Name = 'Courier New'\r\n    ParentFont = False\r\n"
                               "  end\r\n",
                               "  Font.Height = -30\r\n  Font.Name = 'Tahoma'\r\n"));
    auto* inherits = static_cast<TELabel*>(label->Elements().at(0));
    auto* own = static_cast<TELabel*>(label->Elements().at(1));
    EXPECT_EQ(inherits->GetFont().Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(inherits->GetFont().Height(), -30);
    EXPECT_TRUE(inherits->ParentFont());
    EXPECT_EQ(own->GetFont().Height(), -40);
    EXPECT_FALSE(own->ParentFont());
    // Written back, only the element with a font of its own stores one.
    const StreamObject tree = ParseComponentText(label->WriteLabel());
    // An inherited font is not written, so a later change to the window font still reaches that
    // element.
    EXPECT_FALSE(blockNames(tree.children.at(0)).contains("Font.Height"));
    EXPECT_TRUE(blockNames(tree.children.at(1)).contains("Font.Height"));
}

} // namespace

namespace {

// Every symbology with a field token in its code, as a designer saves it:
// the token is no code the symbology takes, so the control holds it without
// bars, and the label must open again with the code as it was.
TEST_F(LabelFile, BarcodesWithATokenInTheirCodeSaveAndReopen)
{
    const struct {
        TStBarCode::TStBarCodeType type;
        const char* code;
        TStBarCode::TStCode128CodeSubset subset;
    } cases[] = {
        {TStBarCode::bcUPC_A, "[NHSNO \"\\S\"]0", TStBarCode::csCodeA},
        {TStBarCode::bcUPC_E, "[ID]12345", TStBarCode::csCodeA},
        {TStBarCode::bcEAN_8, "[ID]654321", TStBarCode::csCodeA},
        {TStBarCode::bcEAN_13, "[NHSNo]", TStBarCode::csCodeA},
        {TStBarCode::bcInterleaved2of5, "[NHSNO \"\\S\"]", TStBarCode::csCodeA},
        {TStBarCode::bcCodabar, "a[id]123b", TStBarCode::csCodeA},
        {TStBarCode::bcCode11, "[ID]-45", TStBarCode::csCodeA},
        {TStBarCode::bcCode39, "[SURNAME]", TStBarCode::csCodeA},
        {TStBarCode::bcCode93, "[NHSNo]", TStBarCode::csCodeA},
        {TStBarCode::bcCode128, "[NHSNo]", TStBarCode::csCodeC},
    };
    for (const auto& c : cases) {
        // Both the code and the numeric type are traced, so a failing case can be identified.
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(int(c.type));
        auto label = newLabel();
        auto* bar = static_cast<TEStBarcode*>(label->CreateElement(QStringLiteral("TEStBarcode")));
        // The subset and type are set before the code, in the order the designer sets them.
        bar->SetCode128Subset(c.subset);
        bar->SetBarCodeType(c.type);
        // The assignment may refuse the token; the code is held all the same.
        try {
            bar->SetCode(QString::fromUtf8(c.code));
        } catch (const Exception&) {
        }
        // Whether or not SetCode threw, the control must hold the code text unchanged.
        ASSERT_EQ(bar->Code(), QString::fromUtf8(c.code));
        label->SetFileName(host.filePath(QStringLiteral("token.lbl")));
        // Every case overwrites the same token.lbl, and each reopens it with a new window.
        label->SaveLabel();

        auto back = newLabel();
        ASSERT_NO_THROW(back->LoadFromFile(host.filePath(QStringLiteral("token.lbl"))));
        ASSERT_EQ(back->Elements().size(), 1u);
        const auto* read = qobject_cast<const TEStBarcode*>(back->Elements().at(0));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->BarCodeType(), c.type);
        EXPECT_EQ(read->Code128Subset(), c.subset);
        EXPECT_EQ(read->Code(), QString::fromUtf8(c.code));
        // Code 93 and Code 128 take any text, brackets too; the others hold no bars.
        EXPECT_EQ(read->BarInfo().Count() > 0, c.type == TStBarCode::bcCode93 || c.type == TStBarCode::bcCode128);
    }
}

} // namespace

namespace {

// Writes a 24-bit BMP with a varied pixel pattern. With rows of side × 3 bytes (4500 for 1500,
// 4320 for 1440, both already multiples of 4), the file is about side² × 3 bytes: 6,750,000 bytes
// (6.4 MiB) for 1500 and 6,220,800 (5.9 MiB) for 1440.
QString bitmapFile(const QString& path, int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

// What is written opens again: a picture that would make the label too big
// for the reader is refused where it is put in, with the reason; the
// largest one taken saves and reopens; a label that still grows too big
// (two of them) is refused by the save, and its file is left as it was.
TEST_F(LabelFile, APictureTooLargeToReopenIsRefusedAndWhatSavesReopens)
{
    TPicture picture;
    const QString big = bitmapFile(host.filePath(QStringLiteral("big.bmp")), 1500); // 6.4 MiB
    // The size check happens when the picture is loaded, before any label holds it. The message
    // gives the path and both sizes.
    try {
        picture.LoadFromFile(big);
        ADD_FAILURE() << "took a picture the label could not reopen";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The \"%1\" picture is too large for a label: 6.4 MB, where a label holds "
                                              "pictures of at most 6 MB").arg(big));
    }
    // A refused load leaves the picture empty, not partly filled.
    EXPECT_TRUE(picture.IsEmpty());

    // The largest size used here that still fits under the 6 MB limit.
    const QString largest = bitmapFile(host.filePath(QStringLiteral("largest.bmp")), 1440); // 5.9 MiB
    picture.LoadFromFile(largest);
    auto label = newLabel();
    auto* first = static_cast<TEImage*>(label->CreateElement(QStringLiteral("TEImage")));
    first->SetPicture(picture);
    const QString path = host.filePath(QStringLiteral("picture.lbl"));
    label->SetFileName(path);
    label->SaveLabel();
    auto back = newLabel();
    back->LoadFromFile(path);
    ASSERT_EQ(back->Elements().size(), 1u);
    // The reopened picture's bytes must equal those given, so nothing was recompressed.
    EXPECT_EQ(static_cast<TEImage*>(back->Elements().at(0))->Picture().Data(), picture.Data());

    // The saved bytes are captured before the failing save so the file can be compared afterwards.
    const QByteArray saved = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A second copy of the same picture pushes the whole label past what the reader takes.
    static_cast<TEImage*>(label->CreateElement(QStringLiteral("TEImage")))->SetPicture(picture);
    label->MarkModified(true);
    // The refused save throws EWriteError, keeps the window modified and leaves the earlier file
    // byte for byte.
    EXPECT_THROW(label->SaveLabel(), EWriteError);
    EXPECT_TRUE(label->Modified());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

} // namespace

namespace {

// A picture that does not decode is left out with a log line naming the
// file, the line and the element; the rest of the label opens. A setter's
// refusal names the line and the element too.
TEST_F(LabelFile, AnUndecodablePictureIsLeftOutAndSetterErrorsSayWhere)
{
    const QString path = write(QStringLiteral("damaged.lbl"),
                               labelText("  object Logo: TEImage\r\n"
                                         "    Left = 10\r\n"
                                         "    Picture.Data = {0A54504E47496D616765FFFFFFFF}\r\n"
                                         "  end\r\n"
                                         "  object Name: TELabel\r\n"
                                         "    Text = '[SURNAME]'\r\n"
                                         "  end\r\n"));
    auto label = newLabel();
    // The log is cleared so that only lines from this load are counted below.
    host.log.clear();
    label->LoadFromFile(path);
    ASSERT_EQ(label->Elements().size(), 2u);
    const auto* logo = static_cast<const TEImage*>(label->Elements().at(0));
    // Properties before the bad picture data are still applied.
    EXPECT_EQ(logo->Left(), 10);
    EXPECT_TRUE(logo->Picture().IsEmpty());
    // The element remembers, so that printing it fails instead of leaving
    // a blank; a picture given afterwards mends it.
    EXPECT_EQ(logo->PictureError(),
              QStringLiteral("its picture data in the label file is not a picture (Invalid picture data)"));
    EXPECT_EQ(static_cast<const TELabel*>(label->Elements().at(1))->Text(), QStringLiteral("[SURNAME]"));
    // Exactly one log line: path, line number, reason, and the element and property path in
    // brackets.
    EXPECT_EQ(host.log.filter(QStringLiteral("picture was left out")),
              QStringList{QStringLiteral("Label %1: Line 6: the picture was left out: Invalid picture data "
                                         "(Logo.Picture.Data)").arg(path)});

    // Saved again, the label keeps the picture's bytes as they stood: what
    // cannot be shown here is still the user's.
    label->SetFileName(host.filePath("resaved.lbl"));
    // Saved under a new name. The undecoded bytes are written back unchanged, and reopening brings
    // the same bytes and error back.
    label->SaveLabel();
    QFile resaved(label->FileName());
    ASSERT_TRUE(resaved.open(QIODevice::ReadOnly));
    const QByteArray resavedText = resaved.readAll();
    EXPECT_TRUE(resavedText.contains("0A54504E47496D616765FFFFFFFF")) << resavedText.constData();
    auto reopened = newLabel();
    reopened->LoadFromFile(label->FileName());
    const auto* kept = static_cast<const TEImage*>(reopened->Elements().at(0));
    EXPECT_FALSE(kept->PictureError().isEmpty());
    EXPECT_EQ(kept->Picture().UndecodedStreamData(), logo->Picture().UndecodedStreamData());
    EXPECT_FALSE(kept->Picture().UndecodedStreamData().isEmpty());

    try {
        label->ReadLabel(labelText("  object Code: TEStPDF417Barcode\r\n"
                                   "    NumColumns = 31\r\n"
                                   "  end\r\n"));
        ADD_FAILURE() << "31 columns taken";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Line 5: Invalid Number of columns (Code.NumColumns)"));
    }
}

} // namespace
