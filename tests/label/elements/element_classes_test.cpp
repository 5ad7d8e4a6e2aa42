// The element classes as a label file and the designer see them: published
// properties in stream order, what a new element writes, the setters' rules,
// the placeholder pictures and the design-time faces.

#include "elements_support.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/elementclasses.h"
#include "label/elements/epdf417.h"

#include <QMetaEnum>

#include <functional>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gathers every property name the metaobject knows, inherited ones included, in index order, so a
// base's properties come before a subclass's own; index 0 is always QObject's objectName.
QStringList propertyNames(const QMetaObject* m)
{
    QStringList names;
    for (int i = 0; i < m->propertyCount(); ++i)
        names << QString::fromLatin1(m->property(i).name());
    return names;
}

// One row per element class, with the run of names its property list must end with.
struct ClassOrder {
    const char* className;
    // Compared against the end of the full list only, so whatever the class inherits may change
    // without touching this row.
    QStringList ownTail; // the class's own properties, last in stream order
};

// Position, size and the base's properties come first, each class's own last.
TEST(ElementClasses, PublishPropertiesInStreamOrder)
{
    const ClassOrder table[] = {
        {"TELabel", {"Field", "Text", "Stretchtext", "FitText", "ApptIndex", "HideBlankLines"}},
        {"TEImage", {"Proportional", "Stretch", "Transparent", "Visible"}},
        {"TEShape", {"Pen", "Shape", "Visible", "Linewidth"}},
        {"TELine", {"Direction", "LineColour", "LineWidth"}},
        {"TEStBarcode", {"SupplementalCode", "TallGuardBars", "Version", "Field"}},
        {"TEStPDF417Barcode", {"Caption", "Color", "Field", "HideBlankLines", "ResolutionX", "ResolutionY"}},
    };
    // The registered classes and their order are pinned here, so a class added to or dropped from
    // the registry shows up in this test before the table silently misses it.
    ASSERT_EQ(LabelElementClassNames(), QStringList({"TELabel", "TEImage", "TEShape", "TELine", "TEStBarcode",
                                                     "TEStPDF417Barcode"}));
    for (const ClassOrder& row : table) {
        SCOPED_TRACE(row.className);
        const QMetaObject* m = LabelElementMetaObject(QString::fromLatin1(row.className));
        ASSERT_NE(m, nullptr);
        const QStringList names = propertyNames(m);
        // The first five are the same for every class: objectName from QObject, then the position
        // and size properties from the shared base.
        EXPECT_EQ(names.mid(0, 5), QStringList({"objectName", "Left", "Top", "Width", "Height"}));
        // For TELabel the tail has six names, so mid(size - 6) takes just the last six of its list
        // and they must match in order.
        EXPECT_EQ(names.mid(names.size() - row.ownTail.size()), row.ownTail);
    }
    const QStringList label = propertyNames(&TELabel::staticMetaObject);
    // Caption must come before Field and Field before Text, because setting Text clears Field; a
    // reader setting them in stream order then ends with the text and no field.
    EXPECT_LT(label.indexOf("Caption"), label.indexOf("Field"));
    EXPECT_LT(label.indexOf("Field"), label.indexOf("Text"));
    // Only the label element names are registered, so a plain control's class name is not found.
    EXPECT_EQ(LabelElementMetaObject("TLabel"), nullptr);
}

// A new element writes what its constructor changed from the base's declared
// defaults, and every own property.
TEST(ElementClasses, NewElementsWriteTheirConstructorSettings)
{
    // The barcode elements need their placeholder pictures in the program directory, or
    // constructing them throws.
    ProgDirWithPictures prog;
    struct Row {
        const char* className;
        QStringList mustWrite;
        QStringList mustNotWrite;
    };
    // mustWrite names must be among the written properties, mustNotWrite names must be absent;
    // names in neither list are not checked.
    const Row table[] = {
        {"TELabel", {"Field", "Stretchtext", "FitText", "ApptIndex", "HideBlankLines"},
         {"Text", "Caption", "Alignment", "Font"}},
        {"TEImage", {"Stretch"}, {"Proportional", "Picture", "Center"}},
        {"TEShape", {"Linewidth"}, {"Shape", "Brush"}},
        {"TELine", {"Direction", "LineColour", "LineWidth"}, {}},
        {"TEStBarcode", {"ParentFont", "Font", "BarCodeType", "Code", "Field"}, {"ExtendedSyntax"}},
        {"TEStPDF417Barcode",
         {"ParentFont", "Font", "Alignment", "RelativeBarHeight", "BarWidth", "NumColumns", "ECCLevel", "Field",
          "HideBlankLines", "ResolutionX", "ResolutionY"},
         {"NumRows", "Code", "QuietZone", "BarHeight"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.className);
        // No owner is passed, so the unique_ptr is the element's only owner and deletes it at the
        // end of each row.
        std::unique_ptr<Control> e(CreateLabelElement(QString::fromLatin1(row.className), prog.path()));
        ASSERT_NE(e, nullptr);
        const QStringList written = WrittenProperties(*e);
        for (const QString& name : row.mustWrite)
            EXPECT_TRUE(written.contains(name)) << name.toStdString();
        for (const QString& name : row.mustNotWrite)
            EXPECT_FALSE(written.contains(name)) << name.toStdString();
    }
    // The PDF417 constructor's own settings, checked by value as well as by whether they are
    // written.
    TEStPDF417Barcode pdf(prog.path());
    EXPECT_EQ(pdf.Height(), 50);
    EXPECT_EQ(pdf.BarWidth(), 1);
    EXPECT_EQ(pdf.NumColumns(), 8);
    EXPECT_EQ(pdf.ECCLevel(), TStPDF417Barcode::ecLevel2);
    EXPECT_EQ(pdf.Alignment(), TStCustom2DBarcode::taLeftJustify);
    // A TELine built with no arguments starts as a 50 by 50 box at the origin.
    TELine line;
    EXPECT_EQ(line.BoundsRect(), QRect(0, 0, 50, 50));
}

// What the label file holds of an element makes it again: the written
// properties, set in file order on a new element, give the same element,
// also where the user set a value back to the plain control's default.
TEST(ElementClasses, WrittenPropertiesRebuildTheElement)
{
    ProgDirWithPictures prog;
    struct Row {
        const char* what;
        const char* className;
        std::function<void(Control&)> change;
    };
    // Each lambda casts to the class named in its row, which is the class CreateLabelElement
    // builds for that row.
    const Row table[] = {
        {"new PDF417", "TEStPDF417Barcode", [](Control&) {}},
        {"PDF417 set back to the control's defaults", "TEStPDF417Barcode",
         [](Control& c) {
             // These are the values a plain control would start with; they must still be written
             // and read back, since the element's constructor starts from other values.
             auto& e = static_cast<TEStPDF417Barcode&>(c);
             e.SetECCLevel(TStPDF417Barcode::ecAuto);
             e.SetNumColumns(0);
             e.SetAlignment(TStCustom2DBarcode::taCenter);
             e.SetRelativeBarHeight(false);
             e.SetBarWidth(2);
             e.SetParentFont(true);
             e.SetCode(QStringLiteral("[FULLNAME]"));
             e.SetResolutionX(600);
         }},
        {"1-D following its label's font", "TEStBarcode",
         [](Control& c) {
             auto& e = static_cast<TEStBarcode&>(c);
             e.SetBarCodeType(TStBarCode::bcCode93);
             e.SetCode(QStringLiteral("[ID]"));
             e.SetParentFont(true);
         }},
        {"unstretched picture", "TEImage", [](Control& c) { static_cast<TEImage&>(c).SetStretch(false); }},
        {"text", "TELabel",
         [](Control& c) {
             auto& e = static_cast<TELabel&>(c);
             e.SetText(QStringLiteral("Dear [TITLE]\r\n[SURNAME]"));
             e.SetFitText(true);
             e.SetApptIndex(2);
             e.SetAlignment(TCustomLabelControl::taRightJustify);
             e.SetWordWrap(true);
         }},
        {"shape", "TEShape",
         [](Control& c) {
             auto& e = static_cast<TEShape&>(c);
             e.SetShape(TShapeControl::stCircle);
             e.SetLinewidth(4);
         }},
        {"line", "TELine",
         [](Control& c) {
             auto& e = static_cast<TELine&>(c);
             e.SetDirection(TLine::drTopRightBottomLeft);
             e.SetLineColour(Qt::red);
         }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        // a gets the row's changes; b stays new and is rebuilt from a's written properties alone.
        std::unique_ptr<Control> a(CreateLabelElement(QString::fromLatin1(row.className), prog.path()));
        std::unique_ptr<Control> b(CreateLabelElement(QString::fromLatin1(row.className), prog.path()));
        a->SetBounds(10, 20, 150, 40);
        row.change(*a);
        // Only classes with a Loaded() method get the load bracket; the properties are then set
        // between BeginLoading and Loaded, as in a file read.
        const bool loads = b->metaObject()->indexOfMethod("Loaded()") >= 0;
        if (loads)
            QMetaObject::invokeMethod(b.get(), "BeginLoading");
        // setProperty returns false for a name the class does not have or a value it cannot
        // convert, so every written name must be settable on a new element.
        for (const QString& name : WrittenProperties(*a))
            EXPECT_TRUE(b->setProperty(name.toLatin1().constData(), a->property(name.toLatin1().constData())))
                << name.toStdString();
        if (loads)
            QMetaObject::invokeMethod(b.get(), "Loaded");
        // The comparison covers every storable property of a, not only the written ones, so a
        // default that goes unwritten must also come back the same.
        QVariantMap expected = StorableProperties(*a);
        QVariantMap actual = StorableProperties(*b);
        for (const QString& name : expected.keys())
            EXPECT_EQ(actual.value(name), expected.value(name)) << name.toStdString();
    }
}

// Read back as the label file reader does: through the properties, in file
// order, enumerations by name.
TEST(TextElement, ReadingCaptionFieldTextLeavesTheTextWithNoField)
{
    TELabel e;
    const QMetaObject* m = e.metaObject();
    // Field is an enum property, so the reader can give it by name and valueToKey returns the
    // enumerator's own spelling.
    ASSERT_TRUE(m->property(m->indexOfProperty("Field")).isEnumType());
    EXPECT_STREQ(m->property(m->indexOfProperty("Field")).enumerator().valueToKey(int(TEFieldtype::APNHSNo)),
                 "APNHSNo");

    ASSERT_TRUE(e.setProperty("Caption", QStringLiteral("[SURNAME]")));
    // The string "Surname" is converted to the enum value by name.
    ASSERT_TRUE(e.setProperty("Field", QStringLiteral("Surname")));
    EXPECT_EQ(e.Field(), TEFieldtype::Surname);
    // Text is set to the very token the field would write, yet the field is still cleared: any
    // text assignment drops the field.
    ASSERT_TRUE(e.setProperty("Text", QStringLiteral("[SURNAME]")));
    EXPECT_EQ(e.Field(), TEFieldtype::None);
    EXPECT_EQ(e.Caption(), QStringLiteral("[SURNAME]"));
}

TEST(TextElement, FieldWritesItsTokenAndTextClearsTheField)
{
    struct Row {
        TEFieldtype field;
        QString caption;
    };
    // Each field writes its own token as the caption; the hospital number token carries a quoted
    // argument.
    const Row table[] = {
        {TEFieldtype::NHSNo, "[NHSNo]"},
        {TEFieldtype::HospNumber, "[HOSPNUM \"Hospital Name\"]"},
        {TEFieldtype::APReason, "[APREASON]"},
        {TEFieldtype::Inits, "[INITS]"},
    };
    for (const Row& row : table) {
        TELabel e;
        e.SetText(QStringLiteral("before"));
        e.SetField(row.field);
        EXPECT_EQ(e.Caption(), row.caption);
        // Setting None clears the field but keeps the caption the last field wrote.
        e.SetField(TEFieldtype::None);
        EXPECT_EQ(e.Caption(), row.caption) << "None leaves the caption";
        e.SetField(row.field);
        e.SetText(QStringLiteral("Dear [TITLE]"));
        EXPECT_EQ(e.Field(), TEFieldtype::None);
        EXPECT_EQ(e.Text(), QStringLiteral("Dear [TITLE]"));
    }
}

TEST(TextElement, ApptIndexIsClampedIntoTheThreeSlots)
{
    // Values below 1 are stored as 1 and values above 3 as 3; for example -5 gives 1 and 32767
    // gives 3.
    const std::pair<int, int> table[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {32767, 3}};
    for (auto [given, stored] : table) {
        TELabel e;
        // Set through the property as a short, as the file reader passes it.
        e.setProperty("ApptIndex", QVariant::fromValue(short(given)));
        EXPECT_EQ(e.ApptIndex(), stored) << given;
    }
}

TEST(BarcodeElements, FieldChangesTheCodeOnlyOfPdf417ForRecordFields)
{
    ProgDirWithPictures prog;
    TEStBarcode linear(prog.path());
    // On the 1-D barcode a field never rewrites the code.
    linear.SetCode(QStringLiteral("ABC"));
    linear.SetField(TEFieldtype::Surname);
    EXPECT_EQ(linear.Code(), QStringLiteral("ABC"));

    struct Row {
        TEFieldtype field;
        QString code;
    };
    // Record fields such as Surname put their token in the code; Inits, WINUSER, PVAR2 and None
    // leave it as it was.
    const Row table[] = {
        {TEFieldtype::Surname, "[SURNAME]"}, {TEFieldtype::Address3, "[ADDRESS3]"},
        {TEFieldtype::HospNumber, "[HOSPNUM \"Hospital Name\"]"}, {TEFieldtype::APReason, "[APREASON]"},
        {TEFieldtype::Inits, "keep"}, {TEFieldtype::WINUSER, "keep"}, {TEFieldtype::PVAR2, "keep"},
        {TEFieldtype::None, "keep"},
    };
    for (const Row& row : table) {
        TEStPDF417Barcode pdf(prog.path());
        pdf.SetCode(QStringLiteral("keep"));
        pdf.SetField(row.field);
        EXPECT_EQ(pdf.Code(), row.code) << fieldTypeName(row.field).toStdString();
        // The field itself is stored whether or not the code changed.
        EXPECT_EQ(pdf.Field(), row.field);
    }
}

TEST(BarcodeElements, ResolutionsOutsideAnyPrinterAreRefused)
{
    ProgDirWithPictures prog;
    TEStPDF417Barcode pdf(prog.path());
    // A negative resolution and one of a million are both rejected with an Exception.
    EXPECT_THROW(pdf.SetResolutionX(-1), Exception);
    EXPECT_THROW(pdf.SetResolutionY(1000000), Exception);
    // X and Y are set apart: setting X to 1200 leaves Y at 0.
    pdf.SetResolutionX(1200);
    EXPECT_EQ(pdf.ResolutionX(), 1200);
    EXPECT_EQ(pdf.ResolutionY(), 0);
}

TEST(LineControl, RepaintsOnlyForNewValues)
{
    TLine line;
    int repaints = 0;
    // Counts every Changed signal the line emits.
    QObject::connect(&line, &Control::Changed, [&repaints] { ++repaints; });
    // Each of these equals the line's starting value, so none of them emits Changed.
    line.SetLineWidth(1);
    line.SetLineColour(Qt::black);
    line.SetDirection(TLine::drLeftRight);
    EXPECT_EQ(repaints, 0);
    // Three new values give exactly one Changed each.
    line.SetLineWidth(3);
    line.SetLineColour(Qt::red);
    line.SetDirection(TLine::drUpDown);
    EXPECT_EQ(repaints, 3);
    // Setting width 3 again is no change, so the count stays at 3.
    line.SetLineWidth(3);
    EXPECT_EQ(repaints, 3);
}

// The line runs through the middle less half the pen, or along a diagonal.
TEST(LineControl, PaintsAlongItsDirection)
{
    struct Row {
        TLine::TLineDirection direction;
        QPoint onLine[2];
        QPoint offLine;
    };
    // 40 by 21 pixels, pen 3: the horizontal line is centred on y 9, the
    // vertical one on x 18.
    const Row table[] = {
        {TLine::drLeftRight, {{0, 9}, {39, 9}}, {20, 2}},
        {TLine::drUpDown, {{18, 0}, {18, 20}}, {2, 10}},
        {TLine::drTopLeftBottomRight, {{1, 1}, {38, 19}}, {38, 1}},
        {TLine::drTopRightBottomLeft, {{38, 1}, {1, 19}}, {1, 1}},
    };
    for (const Row& row : table) {
        TLine line;
        // With pen 3 the line sits at (size - pen) / 2: (21 - 3) / 2 = 9 down, (40 - 3) / 2 = 18
        // across.
        line.SetBounds(0, 0, 40, 21);
        line.SetLineWidth(3);
        line.SetDirection(row.direction);
        QImage face = MakePage(40, 21, 96, 96);
        {
            // The canvas lives only in this block, so painting is over before the face's pixels
            // are read.
            Canvas canvas(&face);
            line.Paint(canvas);
        }
        for (const QPoint& p : row.onLine)
            EXPECT_TRUE(IsDark(face.pixel(p))) << int(row.direction) << " at " << p.x() << "," << p.y();
        // The off-line point is away from the line for this direction, so it must stay light.
        EXPECT_FALSE(IsDark(face.pixel(row.offLine))) << int(row.direction);
    }
}

// A missing placeholder fails the element's creation; the picture itself is
// decoded only when a face is painted, so a print never decodes it, and a
// file that is no picture leaves the face with its name alone.
TEST(BarcodeElements, PlaceholderMustExistAndIsDecodedOnlyWhenPainted)
{
    TempProgDir empty;
    // With no placeholder file in the directory, either barcode class throws EFOpenError while
    // being built.
    EXPECT_THROW(TEStBarcode(empty.progDir()), EFOpenError);
    EXPECT_THROW(TEStPDF417Barcode(empty.progDir()), EFOpenError);
    // The placing code gets nothing half-made: no child is left behind.
    QObject owner;
    // Building through CreateLabelElement with an owner throws too, and the owner is left with no
    // children.
    EXPECT_THROW(CreateLabelElement(QStringLiteral("TEStBarcode"), empty.progDir(), &owner), EFOpenError);
    EXPECT_TRUE(owner.children().isEmpty());

    // The file exists but holds no bitmap: construction still succeeds, since only the file's
    // presence is checked then.
    empty.writeFile(QStringLiteral("Barcode.bmp"), "BM not really a bitmap");
    TEStBarcode broken(empty.progDir());
    EXPECT_FALSE(broken.PlaceholderDecoded());
    // Not yet decoded, so the placeholder picture is still empty.
    EXPECT_TRUE(broken.Placeholder().IsEmpty());

    TempProgDir prog;
    // A 4 by 3 solid red bitmap, saved under both placeholder names.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(prog.filePath("Barcode.bmp"), "BMP"));
    ASSERT_TRUE(red.save(prog.filePath("pdf417.bmp"), "BMP"));
    TEStBarcode linear(prog.progDir());
    TEStPDF417Barcode pdf(prog.progDir());
    linear.SetBounds(10, 10, 100, 50);
    pdf.SetBounds(150, 10, 100, 50);
    QImage page = MakePage(2500, 1250);
    // RenderFixture supplies the render contexts for print mode 1.
    RenderFixture r;
    {
        Canvas canvas(&page);
        DrawOn(linear, canvas, 2500, 1250, r.context(1));
        DrawOn(pdf, canvas, 2500, 1250, r.context(1));
    }
    // Drawing for print never touches the placeholder, so it stays undecoded.
    EXPECT_FALSE(linear.PlaceholderDecoded()) << "printing draws the real symbols";
    EXPECT_FALSE(pdf.PlaceholderDecoded());
    QImage face = MakePage(100, 50, 96, 96);
    {
        Canvas canvas(&face);
        // Painting the design face is what decodes the placeholder.
        linear.Paint(canvas);
    }
    EXPECT_TRUE(linear.PlaceholderDecoded());
}

// The design faces: the placeholder stretched over the element and the
// symbology's name in a white cell at the middle.
TEST(BarcodeElements, DesignFaceShowsThePlaceholderAndTheName)
{
    TempProgDir prog;
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(prog.filePath("Barcode.bmp"), "BMP"));
    ASSERT_TRUE(red.save(prog.filePath("pdf417.bmp"), "BMP"));

    struct Row {
        // Bar code types are non-negative, so -1 marks the PDF417 row.
        int type; // -1: the PDF417 element
        QString name;
    };
    const Row table[] = {{TStBarCode::bcCode128, " Code 128 "},
                         {TStBarCode::bcEAN_13, " EAN 13 "},
                         {TStBarCode::bcInterleaved2of5, " Interleaved 2 of 5 "},
                         {-1, " PDF417 "}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.name.toStdString());
        std::unique_ptr<Control> e;
        int nameX = 0;
        if (row.type >= 0) {
            auto* bc = new TEStBarcode(prog.progDir());
            bc->SetBarCodeType(TStBarCode::TStBarCodeType(row.type));
            EXPECT_EQ(SymbologyName(bc->BarCodeType()), row.name);
            e.reset(bc);
        } else {
            e.reset(new TEStPDF417Barcode(prog.progDir()));
        }
        e->SetBounds(0, 0, 240, 60);
        // The name cell is centred at 5 pixels a character for the 1-D faces, so " Code 128 " (10
        // characters) starts at (240 - 50) / 2 = 95 and " EAN 13 " (8) at 100; the PDF417 face
        // uses a fixed 50-pixel width, also 95.
        nameX = row.type >= 0 ? (240 - 5 * int(row.name.size())) / 2 : (240 - 50) / 2;
        QImage face = MakePage(240, 60, 96, 96);
        {
            Canvas canvas(&face);
            e->Paint(canvas);
        }
        // Red in opposite corners shows the 4 by 3 picture stretched over the whole 240 by 60
        // face.
        EXPECT_EQ(face.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(face.pixel(239, 59), qRgb(255, 0, 0));
        // Any pixel that is not the placeholder red: white cell pixels pass by green, dark text by
        // red.
        const QRect cell = BoundingBox(face, [](QRgb c) { return qRed(c) < 128 || qGreen(c) > 128; });
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_EQ(cell.left(), nameX);
        // The cell is 12 pixels high and centred, so it starts (60 - 12) / 2 = 24 down.
        EXPECT_EQ(cell.top(), (60 - 12) / 2);
        EXPECT_TRUE(BoundingBox(face, IsDark).intersects(cell)) << "the name is written in the cell";
    }
}

// On the design surface a text element shows its raw tokens over its colour.
TEST(TextElement, DesignFaceShowsTheTokensOverItsColour)
{
    TELabel e;
    Font font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-14);
    e.SetFont(font);
    e.SetText(QStringLiteral("[SURNAME]"));
    e.SetColor(QColor(255, 255, 0));
    // Setting the text sizes the element to the raw token text, here wider than 40 pixels.
    EXPECT_GT(e.Width(), 40) << "sized to the raw tokens";
    QImage face = MakePage(e.Width() + 10, e.Height() + 10, 96, 96);
    {
        Canvas canvas(&face);
        e.Paint(canvas);
    }
    EXPECT_EQ(face.pixel(0, 0), qRgb(255, 255, 0));
    // The face is 10 pixels larger than the element; the column just past its width stays white.
    EXPECT_EQ(face.pixel(e.Width(), 0), qRgb(255, 255, 255)) << "nothing outside the element";
    const QRect ink = BoundingBox(face, IsDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.width(), e.Width() * 3 / 4) << "the whole token text";

    // Once transparent, the element's yellow colour is no longer filled behind the text.
    e.SetTransparent(true);
    QImage clear = MakePage(e.Width(), e.Height(), 96, 96);
    {
        Canvas canvas(&clear);
        e.Paint(canvas);
    }
    EXPECT_EQ(clear.pixel(0, 0), qRgb(255, 255, 255));
}

// Where a picture element shows its picture on the design surface.
TEST(ImageElement, DesignFacePlacesThePicture)
{
    struct Row {
        bool stretch, proportional, center;
        // The four numbers are the left, top, right and bottom edges in the element.
        Rect dest;
    };
    // A 40 by 10 picture in a 100 by 50 element.
    const Row table[] = {
        {true, false, false, {0, 0, 100, 50}},  {false, false, false, {0, 0, 40, 10}},
        {false, false, true, {30, 20, 70, 30}}, {true, true, false, {0, 0, 100, 25}},
        {true, true, true, {0, 12, 100, 37}},
    };
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    for (const Row& row : table) {
        TEImage e;
        TPicture p;
        p.Assign(picture);
        e.SetPicture(p);
        e.SetBounds(0, 0, 100, 50);
        e.SetStretch(row.stretch);
        e.SetProportional(row.proportional);
        e.SetCenter(row.center);
        EXPECT_EQ(e.DestRect(), row.dest) << row.stretch << row.proportional << row.center;
        QImage face = MakePage(100, 50, 96, 96);
        {
            Canvas canvas(&face);
            e.Paint(canvas);
        }
        // Only the blue picture is not white, so its bounding box must be exactly the destination
        // rectangle.
        EXPECT_EQ(BoundingBox(face, IsNotWhite), row.dest.ToQRect());
    }
}

// The pictures the build draws are real symbols of our own barcode code.
TEST(PlaceholderPictures, AreDrawnByTheBuildAndDecode)
{
    // The placeholder pictures are taken from the directory the built binaries run from.
    TPicture linear = LoadPlaceholderPicture(TempProgDir::binDir(), QStringLiteral("Barcode.bmp"));
    TPicture pdf = LoadPlaceholderPicture(TempProgDir::binDir(), QStringLiteral("pdf417.bmp"));
    // The linear placeholder is stored as a BMP.
    EXPECT_EQ(linear.Format(), QByteArray("BMP"));
    EXPECT_EQ(Decode(linear.Image(), ZXing::BarcodeFormat::Code128), std::vector<std::string>{"Stavora"});
    EXPECT_EQ(Decode(pdf.Image(), ZXing::BarcodeFormat::PDF417), std::vector<std::string>{"Stavora PDF417"});
}

} // namespace
