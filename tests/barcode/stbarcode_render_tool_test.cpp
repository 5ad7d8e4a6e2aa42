// The barcode-render tool: properties set by name in order, contents from a
// file's bytes, the picture it writes, its module listing and its errors.

#include "render_tool_support.h"
#include "stbarcode_support.h"
#include "temp_prog_dir.h"

#include <gtest/gtest.h>

namespace {

// The file's byte 0x89 is 137, so the tool must take each byte as one character. The decoded text
// shows neither the start byte nor the \C escape: only the six characters before the escape and
// the four digits after it.
TEST(BarcodeRenderTool, DrawsADecodableSymbolFromFileBytes)
{
    TempProgDir dir;
    // Byte 137 is Code 128's START B; then an escape to set C.
    const QString codeFile = dir.writeFile("code.bin", QByteArray("\x89Ward 7\\C1234"));
    const QString png = dir.filePath("out.png");
    const ToolRun r = RunTool({"--set", "BarCodeType=bcCode128", "--set", "ExtendedSyntax=True", "--set",
                               "Font.Height=-40", "--code-file", codeFile, "--rect", "1400x300", "--dpi", "600",
                               "--png", png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 300));
    // 600 dots per inch divided by 0.0254 metres per inch is 23622.05, which is stored as the
    // whole number 23622.
    EXPECT_EQ(image.dotsPerMeterX(), 23622);
    // A white frame around the symbol is the quiet zone the decoder wants.
    QImage framed(image.width() + 200, image.height(), QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            framed.setPixel(x + 100, y, image.pixel(x, y));
    EXPECT_EQ(DecodeAll(framed, ZXing::BarcodeFormat::Code128), std::vector<std::string>{"Ward 71234"});
}

TEST(BarcodeRenderTool, ListsValuesAndModules)
{
    const ToolRun r = RunTool({"--set", "BarCodeType=bcCode128", "--set", "Code128Subset=csCodeB", "--set",
                               "Code=ABC", "--modules"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The output is one values line, then one line per module. The start, A, B, C and check
    // characters have six modules each and the stop has seven, so 1 + 30 + 7 = 38.
    ASSERT_EQ(lines.size(), 1 + 5 * 6 + 7);
    // 104 is START B, 33 to 35 are A to C in set B, and 106 is STOP. The check is (104 + 1×33 +
    // 2×34 + 3×35) mod 103 = 310 mod 103 = 1.
    EXPECT_EQ(lines[0], "values: 104 33 34 35 1 106");
    // START B is 211214.
    EXPECT_EQ(lines.mid(1, 6), QStringList({"bar 2", "space 1", "bar 1", "space 2", "bar 1", "space 4"}));

    // No BarCodeType is set, so the tool's default type is listed. A module's kinds are joined by
    // '+', and a guard pattern, the gap and a lowered supplement module must each appear.
    const ToolRun upc = RunTool({"--set", "SupplementalCode=12", "--modules"});
    ASSERT_EQ(upc.exitCode, 0);
    EXPECT_TRUE(upc.out.contains("bar+guard 1\nspace+guard 1\nbar+guard 1\n"));
    EXPECT_TRUE(upc.out.contains("space+gap 1\n"));
    EXPECT_TRUE(upc.out.contains("lowered+supplement 1\n"));
}

TEST(BarcodeRenderTool, ErrorsAndTheirExitCodes)
{
    TempProgDir dir;
    struct Case {
        QStringList args;
        int exitCode;
        QString err;
    };
    // Exit code 2 marks an encoder error, whose message must end the error output. Exit code 1
    // marks a bad property name, enum value or rectangle, where only some error text is required.
    // Byte 0xc8 is 200, past what Code 128 takes, and 200 characters in Code 93 overflow the value
    // buffer.
    const Case cases[] = {
        {{"--set", "BarCodeType=bcCode39", "--set", "Code=a_b"}, 2, "Invalid character\n"},
        {{"--set", "Code=12x"}, 2, "'x' is not a valid integer value\n"},
        {{"--set", "BarCodeType=bcCode128", "--code-file", dir.writeFile("bad.bin", QByteArray("A\xc8"))}, 2,
         "Invalid character\n"},
        {{"--set", "BarCodeType=bcCode93", "--set", "Code=" + QString(200, 'a')}, 2, "Range check error\n"},
        {{"--set", "NoSuchProperty=1"}, 1, {}},
        {{"--set", "BarCodeType=bcNothing"}, 1, {}},
        {{"--rect", "0x5"}, 1, {}},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        if (!c.err.isEmpty()) // after whatever Qt itself may have said
            EXPECT_TRUE(r.err.endsWith(c.err)) << r.err.toStdString();
        else
            EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
