// Barcodes reach the page dot for dot: stavora-print prints through the road
// to the built-in PDF printer (300 dots per inch), and the files are read
// back with pdfimages (how each picture is stored), pdftotext and pdftoppm at
// the printer's own resolution, decoded by zxing-cpp.
#include "print_road.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <set>

namespace {

struct StoredImage {
    QString type; // image, stencil, smask...
    QString colour;
    int bitsPerComponent = 0;
    QString encoding; // image (Flate), jpeg, jbig2...
    int object = 0;   // the same object on several pages is stored once
};

// What `pdfimages -list` says of every picture in the file.
std::vector<StoredImage> storedImages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    std::vector<StoredImage> list;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // page num type width height color comp bpc enc interp object ID ...
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 11)
            continue;
        list.push_back({f[2], f[5], f[7].toInt(), f[8], f[10].toInt()});
    }
    return list;
}

// The first page rendered at the printer's resolution, without smoothing.
QImage pageAt(const QString& file, int dpi)
{
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
                                         QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                         QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                         file, prefix});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QImage(prefix + QStringLiteral(".png"));
}

// A text element placed after the PDF417 symbol, so it is drawn after it.
const QString kAfterSymbol = QStringLiteral(
    "  object ELabel9: TELabel\n    Left = 8\n    Top = 200\n    Width = 480\n    Height = 24\n"
    "    AutoSize = False\n    Caption = 'After the symbol'\n    Font.Charset = DEFAULT_CHARSET\n"
    "    Font.Color = clBlack\n    Font.Height = -16\n    Font.Name = 'Arial'\n    Font.Style = []\n"
    "    ParentFont = False\n    Field = None\n    Text = 'After the symbol'\n    Stretchtext = False\n"
    "    FitText = False\n    ApptIndex = 1\n    HideBlankLines = False\n  end\nend");

TEST(PrintFidelity, BarcodesAreStoredLosslesslyOnceAndDecodeAtThePrintersResolution)
{
    const struct {
        const char* name;
        QString resolution; // the PDF417 element's own resolution
        int copies;
        bool wholeOnLabel; // a symbol drawn larger would run off the label
    } cases[] = {
        {"page resolution, one copy", QStringLiteral("0"), 1, true},
        {"page resolution, copies", QStringLiteral("0"), 3, true},
        {"600-dpi symbol on the 300-dpi page", QStringLiteral("600"), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintRoad road;
        road.useDemoBridge({});
        const QString label = road.label(
            QStringLiteral("codes.lbl"),
            {{QStringLiteral("    ResolutionX = 0\n    ResolutionY = 0\n  end\nend"),
              QStringLiteral("    ResolutionX = %1\n    ResolutionY = %1\n  end\n").arg(c.resolution) + kAfterSymbol},
             {QStringLiteral("  Labels = 1\n"), QStringLiteral("  Labels = %1\n").arg(c.copies)}});
        const RoadRun run = road.run({QStringLiteral("--count"), QString::number(c.copies), label});
        if (!c.wholeOnLabel) {
            // A symbol cut by the page's edge cannot be read: nothing prints.
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_TRUE(run.printed.isEmpty());
            EXPECT_TRUE(run.errors.contains(QLatin1String("Barcode EStPDF417Barcode1 does not fit on the label")))
                << qPrintable(run.errors);
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(PdfPages(run.printed[0]), c.copies);

        // Drawn as rectangles, or a picture stored without loss at one bit
        // a dot, once for all copies: never re-encoded lossily.
        const std::vector<StoredImage> images = storedImages(run.printed[0]);
        std::set<int> objects;
        for (const StoredImage& image : images) {
            objects.insert(image.object);
            EXPECT_NE(image.encoding.toStdString(), "jpeg");
            EXPECT_NE(image.encoding.toStdString(), "jpx");
            EXPECT_EQ(image.bitsPerComponent, 1) << qPrintable(image.type + ' ' + image.colour);
        }
        EXPECT_LE(objects.size(), 1u);
        const QImage page = pageAt(run.printed[0], 300);
        ASSERT_FALSE(page.isNull());
        const std::vector<std::string> expected{"943 476 5919", "Smith|Jane|943 476 5919"};
        EXPECT_EQ(ImageBarcodes(page), expected);
        EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("After the symbol")));
    }
}

TEST(PrintFidelity, AHugeSymbolFailsThePrintWithTheReason)
{
    // At 9600 dots per inch the symbol is 32 times the size of the 300-dpi
    // page's dots: it would run off the label, where no reader reads it.
    PrintRoad road;
    road.useDemoBridge({});
    const QString label = road.label(
        QStringLiteral("codes.lbl"),
        {{QStringLiteral("    ResolutionX = 0\n    ResolutionY = 0\n  end\nend"),
          QStringLiteral("    ResolutionX = 9600\n    ResolutionY = 9600\n  end\n") + kAfterSymbol}});
    const RoadRun run = road.run({label});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.printed.isEmpty());
    const QString reason = QStringLiteral("Barcode EStPDF417Barcode1 does not fit on the label");
    EXPECT_TRUE(run.errors.contains(reason)) << qPrintable(run.errors);
    EXPECT_TRUE(run.transcript.join('\n').contains(QStringLiteral("Error box (Stavora): ")))
        << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(run.logged(QStringLiteral("Error in Label Print"))) << qPrintable(run.log.join('\n'));
}

} // namespace
