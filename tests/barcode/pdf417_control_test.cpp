// The PDF417 control: published properties, checks and their messages, the
// restore rule, layout of symbol and caption, drawing at a resolution.

#include "pdf417_support.h"

#include "platform/canvas.h"

#include <QMetaProperty>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using ::testing::ElementsAreArray;

// Calls the object's Is<property>Stored method by name. If the call fails, the result stays true
// and the EXPECT reports the method's name.
bool IsStored(QObject& o, const char* property)
{
    bool stored = true;
    const QByteArray method = QByteArray("Is") + property + "Stored";
    EXPECT_TRUE(QMetaObject::invokeMethod(&o, method.constData(), Q_RETURN_ARG(bool, stored))) << method.constData();
    return stored;
}

// The smallest rectangle holding every pixel darker than mid-grey.
QRect DarkBounds(const QImage& image)
{
    // Starts as a null QRect, so a picture with no dark pixel gives an empty rectangle, which
    // several tests check.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The area of the picture covered by `color`.
QRect ColorBounds(const QImage& image, QColor color)
{
    // Colours must match exactly, so blended pixels at an edge are not counted.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(PDF417Control, PublishedPropertiesDefaultsAndStorage)
{
    TStPDF417Barcode bc;
    const QMetaObject* mo = bc.metaObject();
    QStringList own;
    // Properties from the base class's count onward are the ones this class adds; comparing lists
    // also fixes their order.
    for (int i = TStCustom2DBarcode::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        own << QString::fromLatin1(mo->property(i).name());
    EXPECT_EQ(own, QStringList({"ECCLevel", "NumColumns", "NumRows", "Truncated", "Alignment", "BackgroundColor",
                                "BarCodeHeight", "BarCodeWidth", "BarHeight", "BarHeightToWidth", "BarWidth", "Bitmap",
                                "CaptionLayout", "Code", "ExtendedSyntax", "RelativeBarHeight", "QuietZone", "Caption",
                                "Color"}));

    struct {
        const char* name;
        QVariant defaultValue;
        QVariant other;
    } props[] = {
        {"ECCLevel", QVariant::fromValue(TStPDF417Barcode::ecAuto), QVariant::fromValue(TStPDF417Barcode::ecLevel2)},
        {"NumColumns", 0, 8},
        {"NumRows", 0, 20},
        {"Truncated", false, true},
        {"Alignment", QVariant::fromValue(TStCustom2DBarcode::taCenter),
         QVariant::fromValue(TStCustom2DBarcode::taLeftJustify)},
        {"BackgroundColor", QColor(Qt::white), QColor(Qt::yellow)},
        {"BarHeight", 2, 3},
        {"BarHeightToWidth", 4, 0},
        {"BarWidth", 2, 1},
        {"CaptionLayout", QVariant::fromValue(TStCustom2DBarcode::tlBottom),
         QVariant::fromValue(TStCustom2DBarcode::tlTop)},
        {"Code", QString(), QStringLiteral("ABC")},
        {"ExtendedSyntax", true, false},
        {"RelativeBarHeight", false, true},
        {"QuietZone", 8, 0},
        {"Caption", QString(), QStringLiteral("Patient")},
        {"Color", QColor(Qt::black), QColor(Qt::blue)},
    };
    // Every default is reported as not stored, and every changed value as stored.
    for (const auto& p : props) {
        EXPECT_EQ(bc.property(p.name), p.defaultValue) << p.name;
        EXPECT_FALSE(IsStored(bc, p.name)) << p.name;
    }
    for (const auto& p : props) {
        ASSERT_TRUE(bc.setProperty(p.name, p.other)) << p.name;
        EXPECT_EQ(bc.property(p.name), p.other) << p.name;
        EXPECT_TRUE(IsStored(bc, p.name)) << p.name;
    }

    // Enumerations go to label files by name.
    const QMetaProperty ecc = mo->property(mo->indexOfProperty("ECCLevel"));
    // An enumeration property takes its key name as a string: ecLevel5 gives an effective level of
    // 5.
    ASSERT_TRUE(ecc.isEnumType());
    EXPECT_STREQ(ecc.enumerator().valueToKey(TStPDF417Barcode::ecLevel8), "ecLevel8");
    EXPECT_TRUE(bc.setProperty("ECCLevel", QStringLiteral("ecLevel5")));
    EXPECT_EQ(bc.EffectiveECCLevel(), 5);

    TStPDF417Barcode fresh;
    // A new control is 273 × 81. Its symbol is 206 = 103 modules × bar width 2 wide, where 103 =
    // 17 × (2 columns + 4) + 1, and 40 = ratio 4 × bar width 2 × 5 rows high.
    EXPECT_EQ(fresh.Width(), 273);
    EXPECT_EQ(fresh.Height(), 81);
    EXPECT_EQ(fresh.property("Version").toString(), QStringLiteral("4.03"));
    // Version ignores writes: setting 9 leaves 4.03.
    fresh.setProperty("Version", QStringLiteral("9"));
    EXPECT_EQ(fresh.Version(), QStringLiteral("4.03"));
    for (const char* notStored : {"Version", "Bitmap", "BarCodeWidth", "BarCodeHeight"})
        EXPECT_FALSE(mo->property(mo->indexOfProperty(notStored)).isStored()) << notStored;
    EXPECT_EQ(fresh.BarCodeWidth(), 206);
    EXPECT_EQ(fresh.BarCodeHeight(), 40);
}

TEST(PDF417Control, ChecksRejectBadSettingsAndKeepTheOldValue)
{
    struct {
        const char* name;
        std::function<void(TStPDF417Barcode&)> setup;
        std::function<void(TStPDF417Barcode&)> assign;
        const char* property;
        QString message;
    } cases[] = {
        {"bar width 0", {}, [](auto& bc) { bc.SetBarWidth(0); }, "BarWidth", "Bar Width cannot be less than one"},
        {"bar height 0 without ratio", [](auto& bc) { bc.SetBarHeightToWidth(0); },
         [](auto& bc) { bc.SetBarHeight(0); }, "BarHeight", "Either BarHeight or BarHeightToWidth is required"},
        {"bar height negative", {}, [](auto& bc) { bc.SetBarHeight(-1); }, "BarHeight",
         "Bar Height cannot be less than one"},
        {"ratio 0 without bar height", [](auto& bc) { bc.SetBarHeight(0); },
         [](auto& bc) { bc.SetBarHeightToWidth(0); }, "BarHeightToWidth",
         "Either BarHeight or BarHeightToWidth is required"},
        {"ratio negative", {}, [](auto& bc) { bc.SetBarHeightToWidth(-1); }, "BarHeightToWidth",
         "BarHeightToWidth cannot be less than one"},
        {"relative off without heights",
         [](auto& bc) {
             bc.SetRelativeBarHeight(true);
             bc.SetBarHeightToWidth(0);
             bc.SetBarHeight(0);
         },
         [](auto& bc) { bc.SetRelativeBarHeight(false); }, "RelativeBarHeight",
         "Either BarHeight or BarHeightToWidth is required"},
        {"quiet zone negative", {}, [](auto& bc) { bc.SetQuietZone(-1); }, "QuietZone", "Invalid Quiet Zone"},
        {"31 columns", {}, [](auto& bc) { bc.SetNumColumns(31); }, "NumColumns", "Invalid Number of columns"},
        {"negative columns", {}, [](auto& bc) { bc.SetNumColumns(-1); }, "NumColumns", "Invalid Number of columns"},
        {"91 rows", {}, [](auto& bc) { bc.SetNumRows(91); }, "NumRows", "Invalid number of rows"},
        {"negative rows", {}, [](auto& bc) { bc.SetNumRows(-1); }, "NumRows", "Invalid number of rows"},
        {"level 2 in 1 x 3", [](auto& bc) { bc.SetNumColumns(1); }, [](auto& bc) { bc.SetNumRows(3); }, "NumRows",
         "Code too large for barcode"},
        {"level 8 in 30 x 3", [](auto& bc) { bc.SetNumRows(3); },
         [](auto& bc) { bc.SetECCLevel(TStPDF417Barcode::ecLevel8); }, "ECCLevel", "Code too large for barcode"},
        {"more than 928 codewords", [](auto& bc) { bc.SetNumColumns(30); }, [](auto& bc) { bc.SetNumRows(90); },
         "NumRows", "Code too large for barcode"},
        {"raw codeword out of range", {}, [](auto& bc) { bc.SetCode(QStringLiteral("A\\C929")); }, "Code",
         "Invalid Codeword"},
        {"GLI out of range", {}, [](auto& bc) { bc.SetCode(QStringLiteral("\\G999999")); }, "Code",
         "GLI value out of range"},
    };
    // Each case applies its setup, then captures the property and the codewords, so the failed
    // assignment can be shown to change neither.
    for (const auto& c : cases) {
        TStPDF417Barcode bc;
        if (c.setup)
            c.setup(bc);
        const QVariant before = bc.property(c.property);
        const std::vector<int> symbol = bc.SymbolCodewords();
        try {
            c.assign(bc);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const E2DBarcodeError& e) {
            EXPECT_EQ(e.className(), QStringLiteral("E2DBarcodeError")) << c.name;
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        EXPECT_EQ(bc.property(c.property), before) << c.name;
        EXPECT_EQ(bc.SymbolCodewords(), symbol) << c.name;
    }

    // Zero heights are fine while the other setting gives the row height.
    TStPDF417Barcode bc;
    // With the ratio at its default of 4, a bar height of 0 is accepted, and 0 columns, the
    // default, is accepted too.
    bc.SetBarHeight(0);
    EXPECT_EQ(bc.BarHeight(), 0);
    bc.SetNumColumns(0);
    EXPECT_EQ(bc.NumColumns(), 0);
}

TEST(PDF417Control, FailedCodeKeepsThePreviousTextAndPicture)
{
    TStPDF417Barcode bc;
    // Two columns by five rows hold AB but not ten letters, so the old text, codewords and picture
    // all remain, with two codewords counted.
    bc.SetNumColumns(2);
    bc.SetNumRows(5);
    bc.SetCode(QStringLiteral("AB"));
    const std::vector<int> symbol = bc.SymbolCodewords();
    const QImage picture = bc.GetBitmap();

    try {
        bc.SetCode(QStringLiteral("ABCDEFGHIJ"));
        ADD_FAILURE() << "accepted";
    } catch (const E2DBarcodeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Code too large for barcode"));
    }
    EXPECT_EQ(bc.Code(), QStringLiteral("AB"));
    EXPECT_EQ(bc.SymbolCodewords(), symbol);
    EXPECT_EQ(bc.GetBitmap(), picture);
    EXPECT_EQ(bc.NumCodewords(), 2);

    // An identifier that is not a number is no 2-D barcode error: the text
    // stays, and so does the symbol of the last good text.
    EXPECT_THROW(bc.SetCode(QStringLiteral("\\Gxyzxyz")), EConvertError);
    // Unlike the E2DBarcodeError cases, here the text does change, while the codewords and picture
    // stay those of AB.
    EXPECT_EQ(bc.Code(), QStringLiteral("\\Gxyzxyz"));
    EXPECT_EQ(bc.SymbolCodewords(), symbol);
    EXPECT_EQ(bc.GetBitmap(), picture);
}

TEST(PDF417Control, LargestSymbolAtLevel8)
{
    // 928 codewords at most: 512 for error correction leave 416 for the
    // length descriptor and data.
    TStPDF417Barcode bc;
    bc.SetECCLevel(TStPDF417Barcode::ecLevel8);
    // At level 8, 2^(8+1) = 512 codewords correct errors. 800 letters need 1 + 400 + 1 length =
    // 402 of the 416. 840 letters need 1 + 420 + 1 = 422, too many, so that text is refused and
    // the old one kept.
    const QString fits(800, QLatin1Char('a')); // latch + 400 pairs: 401 codewords
    bc.SetCode(fits);
    int c = 0, r = 0;
    bc.ComputeSize(c, r);
    EXPECT_LE(c * r, 928);
    // The largest symbol must still decode to the very text it was given.
    const std::optional<QByteArray> text = DecodePDF417(RenderPDF417(bc, 0, 16, 6));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, fits.toLatin1());
    EXPECT_THROW(bc.SetCode(QString(840, QLatin1Char('a'))), E2DBarcodeError);
    EXPECT_EQ(bc.Code(), fits);
}

TEST(PDF417Control, NewControlShowsTheEmptySymbolCentred)
{
    TStPDF417Barcode bc;
    const QImage picture = bc.GetBitmap();
    // The symbol's left edge is 33 = (273 − 206) / 2 with integer division, and its top is 20 = 8
    // + (65 − 40) / 2, where 65 is 81 less two 8-pixel quiet zones.
    ASSERT_EQ(picture.size(), QSize(273, 81));
    // 103 modules of 2 pixels, 5 rows of 8: centred between quiet zones.
    EXPECT_EQ(DarkBounds(picture), QRect((273 - 206) / 2, 8 + (65 - 40) / 2, 206, 40));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));

    // Painting gives the same picture.
    QImage screen(273, 81, QImage::Format_RGB32);
    // The screen is filled red first, so equality proves that Paint covers every pixel, background
    // included.
    screen.fill(Qt::red);
    {
        Canvas canvas(&screen);
        bc.Paint(canvas);
    }
    EXPECT_EQ(screen, picture.convertToFormat(QImage::Format_RGB32));
}

TEST(PDF417Control, AlignmentAndWideSymbols)
{
    struct {
        TStCustom2DBarcode::TAlignment alignment;
        int columns;
        int left;
        int width;
    } cases[] = {
        {TStCustom2DBarcode::taLeftJustify, 0, 8, 206},
        {TStCustom2DBarcode::taRightJustify, 0, 273 - 206 - 8, 206},
        {TStCustom2DBarcode::taCenter, 0, 33, 206},
        // 30 columns: 579 pixels in 273: from the left quiet zone, cut off
        // at the edge (width 0 below: up to the last pixels).
        {TStCustom2DBarcode::taCenter, 30, 8, 0},
        {TStCustom2DBarcode::taRightJustify, 30, 8, 0},
    };
    // Right justify puts the left edge at 273 − 206 − 8 = 59, ending the symbol at the right quiet
    // zone. With 30 columns the symbol is wider than the control, so centred and right-justified
    // both start at the left quiet zone and run to near the right edge.
    for (const auto& c : cases) {
        TStPDF417Barcode bc;
        bc.SetAlignment(c.alignment);
        bc.SetNumColumns(c.columns);
        const QRect dark = DarkBounds(bc.GetBitmap());
        EXPECT_EQ(dark.left(), c.left) << c.alignment << " " << c.columns;
        if (c.width > 0) {
            EXPECT_EQ(dark.width(), c.width) << c.alignment << " " << c.columns;
        } else {
            EXPECT_GE(dark.right(), 273 - 1 - 2 * 6) << c.alignment;
        }
    }
}

TEST(PDF417Control, CaptionBands)
{
    for (auto layout : {TStCustom2DBarcode::tlTop, TStCustom2DBarcode::tlCenter, TStCustom2DBarcode::tlBottom}) {
        TStPDF417Barcode bc;
        // The control is 120 pixels high with relative bar height, so the rows stretch over
        // whatever band the caption leaves.
        bc.SetBounds(0, 0, 273, 120);
        bc.SetRelativeBarHeight(true);
        bc.SetCaptionLayout(layout);
        bc.SetCaption(QStringLiteral("NHS 943 476 5919"));
        bc.LayoutBitmap(bc.Width(), bc.Height());
        Canvas& cv = bc.bitmap().canvas();
        // t, the caption's text height, sizes the band. The top layout moves the symbol down by t
        // + 4 past the quiet zone, the bottom layout moves its end up by the same amount, and the
        // centre layout leaves the symbol spanning 8 to 112.
        const int t = cv.TextHeight(QStringLiteral("Yg0"));
        const Rect sym = bc.SymbolRect();
        switch (layout) {
        case TStCustom2DBarcode::tlTop:
            EXPECT_EQ(sym.Top, 8 + t + 4);
            EXPECT_EQ(sym.Bottom, 120 - 8);
            break;
        case TStCustom2DBarcode::tlCenter:
            EXPECT_EQ(sym.Top, 8);
            EXPECT_EQ(sym.Bottom, 120 - 8);
            break;
        case TStCustom2DBarcode::tlBottom:
            EXPECT_EQ(sym.Top, 8);
            EXPECT_EQ(sym.Bottom, 120 - 8 - t - 4);
            break;
        }
        // The caption's cell lies where the layout puts it.
        const QImage picture = bc.GetBitmap();
        // The strip searched for dark caption pixels is t high: at the top, at the middle, or 2
        // pixels above the bottom.
        const int y = layout == TStCustom2DBarcode::tlTop      ? 0
                      : layout == TStCustom2DBarcode::tlCenter ? 60 - t / 2
                                                               : 120 - 2 - t;
        const QRect text = DarkBounds(picture.copy(0, y, 273, t));
        EXPECT_FALSE(text.isEmpty()) << layout;
    }
}

TEST(PDF417Control, RowsWithoutRoomDrawNothing)
{
    TStPDF417Barcode bc;
    // 20 − 16 pixels of quiet zone leaves 4, under one per row, so painting must not throw and
    // draws no bar.
    bc.SetBounds(0, 0, 273, 20); // 4 pixels for 5 rows
    QImage screen(273, 20, QImage::Format_RGB32);
    Canvas canvas(&screen);
    EXPECT_NO_THROW(bc.Paint(canvas));
    EXPECT_TRUE(DarkBounds(bc.GetBitmap()).isEmpty());
}

TEST(PDF417Control, BitmapAssignmentInvalidates)
{
    TStPDF417Barcode bc;
    int changed = 0;
    QObject::connect(&bc, &Control::Changed, [&changed] { ++changed; });
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Assigning a picture emits Changed once and shows the picture as given, until the next Paint
    // redraws it at the control's 273 × 81.
    bc.setProperty("Bitmap", red);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bc.GetBitmap().size(), QSize(10, 10));
    QImage screen(273, 81, QImage::Format_RGB32);
    Canvas canvas(&screen);
    bc.Paint(canvas);
    EXPECT_EQ(bc.GetBitmap().size(), QSize(273, 81));
}

// Draws the control at (10, 10) of a yellow-backed picture of `dpi`.
QImage DrawAt(TStPDF417Barcode& bc, int dpi, int dpiX, int dpiY)
{
    QImage target(1800, 600, QImage::Format_RGB32);
    target.fill(Qt::white);
    SetImageDpi(target, dpi, dpi);
    Canvas canvas(&target);
    // Draws with the given dpi; Release ends drawing before the image is returned.
    bc.DrawOnCanvasAtResolution(canvas, QPoint(10, 10), dpiX, dpiY);
    canvas.Release();
    return target;
}

TEST(PDF417Control, DrawingAtAResolution)
{
    const int screen = ScreenPixelsPerInch();
    struct {
        int dpi;
        int barWidth;
    } cases[] = {{600, 2}, {600, 1}, {300, 2}, {0, 2}, {screen / 2, 1}};
    for (const auto& c : cases) {
        TStPDF417Barcode bc;
        bc.SetBackgroundColor(Qt::yellow);
        bc.SetBarWidth(c.barWidth);
        const QImage before = bc.GetBitmap();

        // The 0 case marks the target at the screen's resolution and passes 0, expecting the
        // screen's scale of 1.
        const QImage drawn = DrawAt(bc, c.dpi > 0 ? c.dpi : screen, c.dpi, c.dpi);
        // The scale is dpi over the screen's resolution, and int() truncates. At 96 pixels per
        // inch, 600 dpi gives 6.25, so bar width 2 becomes a 12-pixel module and the control 1706
        // × 506. Half the screen's resolution with bar width 1 gives module 0, so nothing dark is
        // drawn.
        const double f = c.dpi > 0 ? double(c.dpi) / screen : 1.0;
        const int module = int(c.barWidth * f);
        // The picture covers the scaled control; its background is yellow.
        const QRect area = ColorBounds(drawn, Qt::yellow);
        EXPECT_EQ(area, QRect(10, 10, int(273 * f), int(81 * f))) << c.dpi << " " << c.barWidth;
        const QRect dark = DarkBounds(drawn);
        if (module == 0) {
            EXPECT_TRUE(dark.isEmpty()) << c.dpi;
        } else {
            // 103 modules; the start bar is 8 modules wide.
            EXPECT_EQ(dark.width(), 103 * module) << c.dpi << " " << c.barWidth;
            int startBar = 0;
            // Counts dark pixels along the symbol's top row from its left edge, since the start
            // pattern opens with a bar 8 modules wide.
            while (qGray(drawn.pixel(dark.left() + startBar, dark.top())) < 128)
                ++startBar;
            EXPECT_EQ(startBar, 8 * module) << c.dpi;
        }
        // The control is as it was.
        EXPECT_EQ(bc.BarWidth(), c.barWidth);
        // Drawing at a resolution must leave the bar width and the cached picture as they were.
        EXPECT_EQ(bc.GetBitmap(), before) << c.dpi;
    }
}

TEST(PDF417Control, DrawOnCanvasAtUsesTheDeviceResolution)
{
    TStPDF417Barcode bc;
    bc.SetBounds(0, 0, 400, 120);
    bc.SetCode(QStringLiteral("Printed at the device's own resolution"));
    QImage target(1800, 900, QImage::Format_RGB32);
    target.fill(Qt::white);
    SetImageDpi(target, 300, 300);
    {
        Canvas canvas(&target);
        bc.DrawOnCanvasAt(canvas, QPoint(20, 20));
    }
    const QRect dark = DarkBounds(target);
    // The module is bar width 2 scaled from the screen to 300 dpi and truncated. The width follows
    // 17 × (columns + 4) + 1 modules, and the drawn symbol must still decode.
    const int module = int(2 * 300.0 / ScreenPixelsPerInch());
    int c = 0, r = 0;
    bc.ComputeSize(c, r);
    EXPECT_EQ(dark.width(), (17 * (c + 4) + 1) * module);
    const std::optional<QByteArray> text = DecodePDF417(target);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QByteArray("Printed at the device's own resolution"));
}

// Module sizes whose symbol would not fit the pixel range are refused like
// any other bad setting, on screen and when drawn at a printer's resolution.
TEST(PDF417Control, OversizedSymbolsAreRefused)
{
    // INT_MAX / 8 per module times 103 modules overflows int. A ratio of INT_MAX / 2 times bar
    // width 2 times 5 rows overflows too. 100000 × 100000 is 10^10, also over INT_MAX.
    struct {
        const char* name;
        std::function<void(TStPDF417Barcode&)> setup;
        std::function<void(TStPDF417Barcode&)> assign;
        const char* property;
    } cases[] = {
        {"bar width", {}, [](auto& bc) { bc.SetBarWidth(INT_MAX / 8); }, "BarWidth"},
        {"height ratio", {}, [](auto& bc) { bc.SetBarHeightToWidth(INT_MAX / 2); }, "BarHeightToWidth"},
        {"both", [](auto& bc) { bc.SetBarHeightToWidth(100000); }, [](auto& bc) { bc.SetBarWidth(100000); },
         "BarWidth"},
    };
    for (const auto& c : cases) {
        TStPDF417Barcode bc;
        if (c.setup)
            c.setup(bc);
        const QVariant before = bc.property(c.property);
        const QImage picture = bc.GetBitmap();
        try {
            c.assign(bc);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const E2DBarcodeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Barcode too large to draw")) << c.name;
        }
        EXPECT_EQ(bc.property(c.property), before) << c.name;
        EXPECT_EQ(bc.GetBitmap(), picture) << c.name;
    }

    // Large but drawable on screen: the size is exact.
    TStPDF417Barcode bc;
    int columns = 0, rows = 0;
    bc.ComputeSize(columns, rows);
    // 10^7 per module gives 103 × 10^7, about 1.03 × 10^9, under INT_MAX of about 2.15 × 10^9, and
    // a height of 4 × 10^7 × 5 = 2 × 10^8.
    bc.SetBarWidth(10000000);
    EXPECT_EQ(bc.BarCodeWidth(), (17 * (columns + 4) + 1) * 10000000);
    EXPECT_EQ(bc.BarCodeHeight(), 4 * 10000000 * rows);
    // Scaled up for a printer it no longer fits; the control stays as it was.
    bc.SetBarHeightToWidth(1);
    const QImage picture = bc.GetBitmap();
    try {
        // Scaled up for 600 dpi the width exceeds int, so drawing is refused; the bar width and
        // picture checks that follow show the control unchanged.
        DrawAt(bc, 600, 600, 600);
        ADD_FAILURE() << "drawn at 600 dpi";
    } catch (const E2DBarcodeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Barcode too large to draw"));
    }
    EXPECT_EQ(bc.BarWidth(), 10000000);
    EXPECT_EQ(bc.GetBitmap(), picture);
}

} // namespace
