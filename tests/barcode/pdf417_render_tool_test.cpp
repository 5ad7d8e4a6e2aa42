// The barcode-render tool with the PDF417 control: the pictures it writes are
// read back by an independent reader, and the codewords it lists are the
// control's own and form a valid Reed-Solomon code word.

#include "pdf417_support.h"
#include "render_tool_support.h"
#include "temp_prog_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Listing {
    int level = -1;
    int rows = 0;
    int columns = 0;
    std::vector<int> codewords;
};

// Reads the --codewords lines; nothing when they are not all there.
std::optional<Listing> ParseListing(const QString& out)
{
    Listing l;
    bool seen[4] = {};
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QStringLiteral(": "), 0, 0);
        const QString value = line.section(QStringLiteral(": "), 1);
        if (key == QLatin1String("level")) {
            l.level = value.toInt(&seen[0]);
        } else if (key == QLatin1String("rows")) {
            l.rows = value.toInt(&seen[1]);
        } else if (key == QLatin1String("columns")) {
            l.columns = value.toInt(&seen[2]);
        } else if (key == QLatin1String("codewords")) {
            seen[3] = true;
            for (const QString& v : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                l.codewords.push_back(v.toInt(&ok));
                seen[3] = seen[3] && ok;
            }
        }
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3]))
        return std::nullopt;
    return l;
}

// The codewords as a polynomial, highest order first, evaluated at x mod 929.
int Evaluate(const std::vector<int>& c, int x)
{
    long long v = 0;
    for (int cw : c)
        v = (v * x + cw) % 929;
    return int(v);
}

// A white border, so the reader finds the symbol whatever the quiet zone.
QImage Framed(const QImage& image)
{
    QImage framed(image.width() + 64, image.height() + 64, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            framed.setPixel(x + 32, y + 32, image.pixel(x, y));
    return framed;
}

QString PatientBlock()
{
    return QStringLiteral("Mrs Jane Elizabeth O'NEIL-SMITH\r\nFlat 3, 12 Acacia Avenue\r\n"
                          "Little Wittering, Oxon. OX14 3QT\r\nNHS No: 943 476 5919  DOB: 01/02/1934\r\n"
                          "Tel: (01865) 123456; Dr A. Patel & Partners #21\r\n");
}

struct Case {
    const char* name;
    QString code;
    QStringList sets; // NAME=VALUE for the tool
    std::function<void(TStPDF417Barcode&)> apply; // the same settings in this process
    int dpi;
    QStringList extra; // further options
};

TEST(PDF417RenderTool, DrawsDecodableSymbolsAndListsTheirCodewords)
{
    const Case cases[] = {
        {"automatic at screen resolution", QStringLiteral("Hello, World 1234567890123"), {},
         [](TStPDF417Barcode&) {}, 96, {}},
        {"patient block, level 3, 4 columns, 300 dpi", PatientBlock(),
         {"ECCLevel=ecLevel3", "NumColumns=4"},
         [](TStPDF417Barcode& bc) {
             bc.SetECCLevel(TStPDF417Barcode::ecLevel3);
             bc.SetNumColumns(4);
         },
         300, {}},
        {"label element's settings in a given area at 600 dpi",
         QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" \\x41\\065 ") + QString(20, QLatin1Char('7')),
         {"Alignment=taLeftJustify", "RelativeBarHeight=True", "BarWidth=1", "NumColumns=8", "ECCLevel=ecLevel2"},
         ApplyLabelElementSettings,
         600, {"--rect", "240x90"}},
        {"truncated, 12 fixed rows, caption on top, level 0", QStringLiteral("abc DEF ghi"),
         {"Truncated=True", "NumRows=12", "Caption=Ward 7", "CaptionLayout=tlTop", "ECCLevel=ecLevel0"},
         [](TStPDF417Barcode& bc) {
             bc.SetTruncated(true);
             bc.SetNumRows(12);
             bc.SetCaption(QStringLiteral("Ward 7"));
             bc.SetCaptionLayout(TStCustom2DBarcode::tlTop);
             bc.SetECCLevel(TStPDF417Barcode::ecLevel0);
         },
         200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgDir dir;
        const QString png = dir.filePath("out.png");
        QStringList args{"--pdf417"};
        for (const QString& s : c.sets)
            args << "--set" << s;
        args << "--code-file" << dir.writeFile("code.txt", c.code.toLatin1()) << "--dpi" << QString::number(c.dpi)
             << "--png" << png << "--codewords" << c.extra;
        const ToolRun r = RunTool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        // The picture: at the resolution asked for, read back as the text.
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.dotsPerMeterX(), int(std::lround(c.dpi / 0.0254)));
        const std::optional<QByteArray> decoded = DecodePDF417(Framed(image));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, CarriedText(c.code));

        // The listing: the control's own symbol.
        const std::optional<Listing> listing = ParseListing(r.out);
        ASSERT_TRUE(listing.has_value()) << r.out.toStdString();
        TStPDF417Barcode bc;
        c.apply(bc);
        bc.SetCode(c.code);
        int columns = 0;
        int rows = 0;
        bc.ComputeSize(columns, rows);
        EXPECT_EQ(listing->level, bc.EffectiveECCLevel());
        EXPECT_EQ(listing->rows, rows);
        EXPECT_EQ(listing->columns, columns);
        EXPECT_EQ(listing->codewords, bc.SymbolCodewords());

        // And a valid code word of its level: the length descriptor counts
        // all but the check codewords, and the whole sequence vanishes at
        // 3^1 .. 3^k mod 929.
        const std::vector<int>& cw = listing->codewords;
        const int k = 2 << listing->level;
        ASSERT_EQ(int(cw.size()), listing->rows * listing->columns);
        ASSERT_GT(int(cw.size()), k);
        EXPECT_EQ(cw[0], int(cw.size()) - k);
        int x = 1;
        for (int i = 1; i <= k; ++i) {
            x = x * 3 % 929;
            EXPECT_EQ(Evaluate(cw, x), 0) << "root 3^" << i;
        }
    }
}

TEST(PDF417RenderTool, PictureSizeFollowsTheControlAndTheResolution)
{
    TempProgDir dir;
    const QString png = dir.filePath("out.png");
    // A given area is the control's screen size, scaled with fractions dropped.
    ToolRun r = RunTool({"--pdf417", "--set", "Code=ABC", "--rect", "273x81", "--dpi", "600", "--png", png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(1706, 506));

    // Without one the picture fits the symbol and its quiet zones (8 pixels).
    r = RunTool({"--control", "TStPDF417Barcode", "--set", "BarWidth=3", "--set", "Code=ABC", "--png", png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TStPDF417Barcode bc;
    bc.SetBarWidth(3);
    bc.SetCode(QStringLiteral("ABC"));
    EXPECT_EQ(QImage(png).size(), QSize(bc.SymbolPixelWidth(0) + 16, bc.SymbolPixelHeight(0) + 16));
    EXPECT_EQ(DecodePDF417(Framed(QImage(png))), QByteArray("ABC"));
}

TEST(PDF417RenderTool, ErrorsAndTheirExitCodes)
{
    struct ErrorCase {
        QStringList args;
        int exitCode;
        QString err;
    };
    const ErrorCase cases[] = {
        {{"--pdf417", "--set", "NumColumns=1", "--set", "NumRows=3", "--set", "Code=" + QString(20, 'a')}, 2,
         "Code too large for barcode\n"},
        {{"--pdf417", "--set", "NumColumns=31"}, 2, "Invalid Number of columns\n"},
        {{"--pdf417", "--set", "BarWidth=0"}, 2, "Bar Width cannot be less than one\n"},
        {{"--pdf417", "--set", "ECCLevel=ecLevel9"}, 1, {}},
        {{"--pdf417", "--modules"}, 1, {}},
        {{"--set", "Code=1", "--codewords"}, 1, {}},
        {{"--set", "Code=1", "--pdf417"}, 1, {}},
        {{"--pdf417", "--control", "TStBarCode"}, 1, {}},
    };
    for (const ErrorCase& c : cases) {
        const ToolRun r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        if (!c.err.isEmpty()) // after whatever Qt itself may have said
            EXPECT_TRUE(r.err.endsWith(c.err)) << r.err.toStdString();
        else
            EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
