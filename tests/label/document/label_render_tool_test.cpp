// label-render, run as a program: it opens a label as the program does,
// fills its tokens from Patient and Appointments documents, and draws it on
// the page of the label's printer set-up (or a given page) into a PNG or a
// PDF. The symbols are read back by zxing-cpp; the PDF is rasterised by
// pdftoppm first.

#define ZX_USE_UTF8 1
#include "label_doc_support.h"
#include "required_environment.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Returns the sorted, distinct texts of the valid symbols of the given formats found in the image.
std::vector<std::string> decode(const QImage& image, ZXing::BarcodeFormats formats)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The Lum view expects one byte per pixel, hence the grey conversion. The stride is passed
    // because Qt pads each scan line to 4 bytes, so a width that is not a multiple of 4 would
    // otherwise shear the rows.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    std::vector<std::string> texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            texts.push_back(r.text());
    // Sorting and removing duplicates makes the result independent of the reading order, and a
    // symbol read twice counts once, so a one-element vector can be compared directly.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// exitCode stays -1 when the tool times out or does not exit normally, so neither case can pass as
// success.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

class LabelRenderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths come from the environment. The ASSERT stops the test before its body when the
        // built tool is absent.
        fixtures = qEnvironmentVariable("STAVORA_FIXTURES") + QStringLiteral("/label/files/");
        tool = qEnvironmentVariable("STAVORA_BIN_DIR") + QStringLiteral("/label-render");
        ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
    }

    ToolRun run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the tool run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(tool, args);
        ToolRun r;
        // The limit is 300000 ms (five minutes). On a timeout the process is killed and waited
        // for, so it is not left running, and the default result with -1 is returned.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "label-render did not finish";
            return r;
        }
        // exitCode() carries no meaning after a crash, so a crash is recorded as -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QStringList documents() const
    {
        return {QStringLiteral("--patient"), fixtures + QStringLiteral("patient-smith.xml"),
                QStringLiteral("--appointments"), fixtures + QStringLiteral("appointments-smith.xml")};
    }

    // The set-up's program folder: placeholder pictures and printer set-up files.
    FakeLabelHost prog;
    // Both are set in SetUp; fixtures ends with a slash so file names can be appended directly.
    QString fixtures, tool;
};

// Printer index 1 is "Label Writer" from FakeLabelHost's defaults. The tool is expected to find
// this set-up through --prog-dir.
TEST_F(LabelRenderTool, PngOnThePageOfTheLabelsPrinterSetupHoldsTheFilledCodes)
{
    // Printer 1 of the label: an 80 x 60 mm label at 300 dots per inch.
    prog.saveSetup(1, 1, PageSettings(80, 60, 300, 300));
    const QString png = prog.filePath(QStringLiteral("codes.png"));
    const ToolRun r = run(QStringList{QStringLiteral("--prog-dir"), prog.dir.path()} + documents()
                      + QStringList{fixtures + QStringLiteral("codes.lbl"), png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    // 80 mm / 25.4 × 300 = 944.9 and 60 mm gives 708.7. The tolerance of 2 leaves room for how the
    // page size is rounded to pixels.
    EXPECT_NEAR(page.width(), 945, 2); // 80 mm at 300 dpi
    EXPECT_NEAR(page.height(), 709, 2);
    // The log line on stderr shows that the page came from the printer's metrics and not from a
    // default.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Getting printer metrics ")));
    // Each format is read separately, so an image holding only one of the two symbols fails
    // exactly one expectation.
    EXPECT_EQ(decode(page, ZXing::BarcodeFormat::Code128), std::vector<std::string>{"401 023 2137"});
    EXPECT_EQ(decode(page, ZXing::BarcodeFormat::PDF417),
              std::vector<std::string>{"Smith|401 023 2137|Main Surgery"});
}

TEST_F(LabelRenderTool, PdfOnAGivenPageRasterisesToTheSameCodes)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The PDF case needs pdftoppm to turn the page back into pixels.
    if (pdftoppm.isEmpty())
        STAVORA_UNAVAILABLE() << "pdftoppm is not installed";
    const QString pdf = prog.filePath(QStringLiteral("codes.pdf"));
    const ToolRun r = run(QStringList{QStringLiteral("--prog-dir"), prog.dir.path(), QStringLiteral("--page"),
                                  QStringLiteral("100x50"), QStringLiteral("--dpi"), QStringLiteral("600")}
                      + documents() + QStringList{fixtures + QStringLiteral("codes.lbl"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The report on stdout names the resolution asked for and a label width of 500. The height is
    // left unchecked by the open-ended prefix.
    EXPECT_TRUE(r.out.contains(QStringLiteral("at 600 x 600 dpi, label 500 x "))) << r.out.toStdString();
    QProcess raster;
    // The page is rasterised at 300 dpi. -singlefile makes pdftoppm write "page.png" with no
    // page-number suffix, the name read below.
    raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, prog.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(120000));
    ASSERT_EQ(raster.exitCode(), 0);
    const QImage page(prog.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(decode(page, ZXing::BarcodeFormat::Code128), std::vector<std::string>{"401 023 2137"});
    EXPECT_EQ(decode(page, ZXing::BarcodeFormat::PDF417),
              std::vector<std::string>{"Smith|401 023 2137|Main Surgery"});
}

// Exit code 1 marks a command line that is refused; exit code 2 marks a label file that cannot be
// opened.
TEST_F(LabelRenderTool, BadArgumentsAndBadFilesFailWithTheirCodes)
{
    const QString out = prog.filePath(QStringLiteral("x.png"));
    // With only the label and no output file the tool prints its usage.
    const ToolRun usage = run({fixtures + QStringLiteral("codes.lbl")});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("usage:")));
    EXPECT_EQ(run({QStringLiteral("--dpi"), QStringLiteral("300"), fixtures + QStringLiteral("codes.lbl"), out}).exitCode, 1);
    // A .gif output is refused; only .png and .pdf outputs are exercised here.
    EXPECT_EQ(run({fixtures + QStringLiteral("codes.lbl"), prog.filePath(QStringLiteral("x.gif"))}).exitCode, 1);

    const QString broken = prog.filePath(QStringLiteral("broken.lbl"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A well-formed label whose single element is of a class the registry does not hold.
    f.write("object MDILabel: TMDILabel\r\n  object B: TButton\r\n  end\r\nend\r\n");
    f.close();
    const ToolRun bad = run({QStringLiteral("--prog-dir"), prog.dir.path(), broken, out});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(
        QStringLiteral("EClassNotFound: broken.lbl is not a Stavora label (it holds an element of unknown kind TButton)")))
        << bad.err.toStdString();
    // A failed open must not leave a partial output file behind.
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
