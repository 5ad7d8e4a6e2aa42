// Printer set-up files: the bytes on disk, the way a set-up finds its printer
// again, and what a damaged file does (fails cleanly, changes nothing).

#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each installed printer is a PDF device writing into the test's temporary folder, so results
// depend only on the names given and the index chosen as current.
class PrinterSetupFile : public ::testing::Test {
protected:
    // Installed printers of the given names (PDF printers, so nothing
    // depends on the machine's queues).
    std::unique_ptr<Printer> installed(const QStringList& names, int current = 0)
    {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        for (const QString& name : names)
            devices.push_back(std::make_unique<PdfPrinterDevice>(dir.path(), name));
        return std::make_unique<Printer>(std::move(devices), current);
    }

    QString path(const QString& name = QStringLiteral("printersetup1.cfg")) const { return dir.filePath(name); }

    // A failed ASSERT here only leaves this helper; the test goes on to load whatever is on disk.
    void write(const QByteArray& bytes, const QString& name = QStringLiteral("printersetup1.cfg")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Answers an empty array when the file cannot be opened.
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Builds only the fixed header, with the given name and a stated block size, so tests can
    // append a block that disagrees with it.
    static QByteArray record(const QString& device, quint32 blockSize)
    {
        return EncodePrinterSetupRecord({device, QStringLiteral("drv"), QStringLiteral("port"), blockSize});
    }

    QTemporaryDir dir;
};

// Sets many fields away from the PrinterSettings defaults at once, so a field lost in saving or
// loading shows up as a difference.
PrinterSettings labelSettings()
{
    PrinterSettings s;
    s.pageSize = QPageSize(QSizeF(89, 36), QPageSize::Millimeter);
    s.orientation = poLandscape;
    s.resolutionX = 300;
    s.resolutionY = 600;
    s.copies = 3;
    s.collate = false;
    s.colorMode = PrinterColorMode::Monochrome;
    s.duplex = PrinterDuplex::LongEdge;
    s.paperSource = 3; // manual feed
    return s;
}

TEST_F(PrinterSetupFile, SavedSetupIsTheDocumentedBytesAndLoadsTheSamePrinterAndSettings)
{
    const QStringList names = {QStringLiteral("Office"), QStringLiteral("Label Writer"), QStringLiteral("PDF")};
    PrinterSettings named;
    named.pageSize = QPageSize(QPageSize::A5);
    named.resolutionX = named.resolutionY = 203; // a thermal label printer's
    named.copies = 128;
    named.duplex = PrinterDuplex::ShortEdge;
    PrinterSettings points = labelSettings();
    points.pageSize = QPageSize(QSizeF(252, 102), QPageSize::Point);
    points.orientation = poPortrait;

    for (const PrinterSettings& settings : {labelSettings(), named, points}) {
        auto saver = installed(names);
        // Selects the second printer, "Label Writer", and applies the settings to it before
        // saving.
        saver->SetPrinter(1, settings);
        ASSERT_TRUE(SavePrinterSetup(*saver, path()));

        const QByteArray bytes = read();
        const QByteArray block = saver->DevMode();
        // The file is a fixed 788-byte header followed by the settings block exactly as DevMode
        // returns it.
        ASSERT_EQ(bytes.size(), 788 + block.size());
        // The checks walk the header: the device name zero-padded to offset 261, further text
        // fields at 261 and 522, a zero byte at 783, the block length as a little-endian 32-bit
        // value at 784, and the block from 788, which starts with "STPS".
        EXPECT_EQ(bytes.left(13), QByteArray("Label Writer\0", 13));
        EXPECT_EQ(bytes.mid(13, 261 - 13), QByteArray(261 - 13, '\0'));
        EXPECT_EQ(bytes.mid(261, 12), QByteArray("Stavora PDF\0", 12));
        EXPECT_EQ(bytes.mid(522, 5), QByteArray("PDF:\0", 5));
        EXPECT_EQ(bytes[783], '\0');
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 784), quint32(block.size()));
        EXPECT_EQ(bytes.mid(788), block);
        EXPECT_EQ(bytes.mid(788, 4), QByteArray("STPS"));

        // The loader starts on printer 2, so ending on index 1 proves the load selected the
        // printer rather than keeping it.
        auto loader = installed(names, 2);
        ASSERT_TRUE(LoadPrinterSetup(*loader, path()));
        EXPECT_EQ(loader->PrinterIndex(), 1);
        EXPECT_EQ(loader->DeviceName(), QStringLiteral("Label Writer"));
        EXPECT_EQ(loader->Settings(), settings);
        // Page sizes in dots must agree too, since they derive from the restored settings.
        EXPECT_EQ(loader->PageWidth(), saver->PageWidth());
        EXPECT_EQ(loader->PageHeight(), saver->PageHeight());
    }
}

// The stored name picks the first installed printer that begins with it,
// regardless of case; with none, the current printer stays as it was.
TEST_F(PrinterSetupFile, StoredNameMatchesTheFirstPrinterItBegins)
{
    // The stored name picks by prefix, ignoring case, in installed order: with "Label Writer 2"
    // listed first it wins for "Label Writer"; a stored name longer than every installed one
    // matches nothing.
    const struct {
        QStringList installed;
        QString stored;
        int expected; // -1: nothing changes
    } cases[] = {
        {{QStringLiteral("Office"), QStringLiteral("Label Writer")}, QStringLiteral("Label"), 1},
        {{QStringLiteral("Office"), QStringLiteral("Label Writer")}, QStringLiteral("LABEL writer"), 1},
        {{QStringLiteral("Label Writer 2"), QStringLiteral("Label Writer")}, QStringLiteral("Label Writer"), 0},
        {{QStringLiteral("Office"), QStringLiteral("Label")}, QStringLiteral("Label Writer"), -1},
        {{QStringLiteral("Office"), QStringLiteral("Zebra")}, QStringLiteral("Brother"), -1},
    };
    const QByteArray block = EncodePrinterSettings(labelSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        write(record(c.stored, quint32(block.size())) + block);
        // The printer starts on its last index so an unchanged selection can be told from a match
        // on index 0.
        auto printer = installed(c.installed, int(c.installed.size()) - 1);
        const PrinterSettings before = printer->Settings();
        // LoadPrinterSetup answers true only when a printer was found.
        EXPECT_EQ(LoadPrinterSetup(*printer, path()), c.expected >= 0);
        EXPECT_EQ(printer->PrinterIndex(), c.expected >= 0 ? c.expected : int(c.installed.size()) - 1);
        EXPECT_EQ(printer->Settings(), c.expected >= 0 ? labelSettings() : before);
    }
}

// A short or lying file is an input/output error naming the file; the
// current printer and its settings stay; nothing huge is allocated.
TEST_F(PrinterSetupFile, DamagedFileFailsCleanly)
{
    const QByteArray good = EncodePrinterSettings(labelSettings());
    // Returns a copy of the good block with bytes overwritten at offset, keeping its length, so
    // each case breaks exactly one field.
    const auto patched = [&](int offset, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    // Encodes a 32-bit value little-endian, the order the header and block use.
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty file", QByteArray()},
        {"header cut short", record(QStringLiteral("PDF"), 32).left(787)},
        {"block cut short", record(QStringLiteral("PDF"), 32) + good.left(10)},
        {"block size near 4 GiB", record(QStringLiteral("PDF"), 0xFFFFFFFFu)},
        {"block over the bound though present",
         record(QStringLiteral("PDF"), 70000) + good + QByteArray(70000 - good.size(), '\0')},
        {"not a settings block", record(QStringLiteral("PDF"), 32) + patched(0, "DEVM")},
        {"newer block version", record(QStringLiteral("PDF"), 32) + patched(4, QByteArray("\x02\x00", 2))},
        {"unknown paper id", record(QStringLiteral("PDF"), 32) + patched(6, QByteArray("\xE7\x03", 2))},
        {"paper width zero", record(QStringLiteral("PDF"), 32) + patched(8, le32(0))},
        {"paper wider than any roll", record(QStringLiteral("PDF"), 32) + patched(8, le32(0x7FFFFFFF))},
        {"orientation 7", record(QStringLiteral("PDF"), 32) + patched(16, QByteArray(1, 7))},
        {"resolution zero", record(QStringLiteral("PDF"), 32) + patched(20, le32(0))},
        {"resolution wraps negative", record(QStringLiteral("PDF"), 32) + patched(24, le32(0xFFFFFFF0u))},
        {"no copies", record(QStringLiteral("PDF"), 32) + patched(28, QByteArray(2, '\0'))},
        {"block shorter than its version", record(QStringLiteral("PDF"), 20) + good.left(20)},
        // Every installed name "starts with" the empty one.
        {"zeroed record", QByteArray(PrinterSetupRecordSize, '\0')},
        {"blank printer name", record(QStringLiteral("  "), 0)},
    };
    // Each case starts from a fresh printer on index 0 with copies set to 2, so any partial load
    // would show as a changed index or settings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        auto printer = installed({QStringLiteral("Office"), QStringLiteral("PDF")});
        PrinterSettings current;
        current.copies = 2;
        printer->SetSettings(current);
        try {
            // Returning normally is a failure, and only an EInOutError naming the file is
            // accepted; any other exception type fails the test.
            LoadPrinterSetup(*printer, path());
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.message().contains(path())) << e.message().toStdString();
        }
        EXPECT_EQ(printer->PrinterIndex(), 0);
        EXPECT_EQ(printer->Settings(), current);
    }

    // A damaged block whose printer is not installed is never read.
    write(record(QStringLiteral("Gone"), 0xFFFFFFFFu));
    auto printer = installed({QStringLiteral("Office")});
    EXPECT_FALSE(LoadPrinterSetup(*printer, path()));
}

TEST_F(PrinterSetupFile, NothingHappensWithoutFileOrPrinter)
{
    auto printer = installed({QStringLiteral("Office")});
    // A missing file returns false and keeps the current printer.
    EXPECT_FALSE(LoadPrinterSetup(*printer, path(QStringLiteral("printersetup4.cfg"))));
    EXPECT_EQ(printer->PrinterIndex(), 0);

    auto none = installed({});
    // With no printers nothing is saved and no file appears; loading a valid file also returns
    // false.
    EXPECT_FALSE(SavePrinterSetup(*none, path()));
    EXPECT_FALSE(QFile::exists(path()));
    const QByteArray block = EncodePrinterSettings(labelSettings());
    write(record(QStringLiteral("Office"), quint32(block.size())) + block);
    EXPECT_FALSE(LoadPrinterSetup(*none, path()));

    // A set-up saved without settings selects the printer with its own.
    write(record(QStringLiteral("Office"), 0));
    auto two = installed({QStringLiteral("PDF"), QStringLiteral("Office")});
    two->SetCopies(5);
    EXPECT_TRUE(LoadPrinterSetup(*two, path()));
    EXPECT_EQ(two->PrinterIndex(), 1);
    EXPECT_EQ(two->Settings(), PrinterSettings{});
}

// Names past the field's 260 bytes are cut at a character and, by the prefix
// rule, still find their printer.
TEST_F(PrinterSetupFile, LongNamesAreCutWholeAndStillMatch)
{
    // 200 two-byte characters do not fit the 260-byte field, so 130 of them (exactly 260 bytes)
    // are kept and byte 260 stays zero; no character is split.
    const QString longName = QString(200, QChar(0x00E9)); // 400 bytes in UTF-8
    auto printer = installed({QStringLiteral("Office"), longName});
    printer->SetPrinterIndex(1);
    ASSERT_TRUE(SavePrinterSetup(*printer, path()));
    const PrinterSetupRecord r = DecodePrinterSetupRecord(read());
    EXPECT_EQ(r.device, QString(130, QChar(0x00E9)));
    EXPECT_EQ(read()[260], '\0');

    auto loader = installed({QStringLiteral("Office"), longName});
    // The cut name is a prefix of the full one, so the prefix rule still finds printer 1.
    EXPECT_TRUE(LoadPrinterSetup(*loader, path()));
    EXPECT_EQ(loader->PrinterIndex(), 1);
}

// onExecute must be set before Execute is called; shown counts calls so a test can prove the
// dialog never opened.
class FakeSetupDialog : public IPrinterSetupDialog {
public:
    std::function<bool(Printer&)> onExecute;
    int shown = 0;
    bool Execute(Printer& printer) override
    {
        ++shown;
        return onExecute(printer);
    }
};

// The set-up command: the dialog opens on the stored set-up, and only OK writes.
TEST_F(PrinterSetupFile, SetupComponentOpensOnTheStoredSetupAndSavesOnOk)
{
    // The file name joins the folder and number the same way whether or not the folder ends in a
    // slash.
    EXPECT_EQ(PrinterSetupFileName(dir.path() + QLatin1Char('/'), 3), dir.filePath(QStringLiteral("printersetup3.cfg")));
    EXPECT_EQ(PrinterSetupFileName(dir.path(), 5), dir.filePath(QStringLiteral("printersetup5.cfg")));

    auto printer = installed({QStringLiteral("Office"), QStringLiteral("Label Writer")});
    PrinterSetup setup(*printer);
    setup.SetFileName(PrinterSetupFileName(dir.path(), 2));

    FakeSetupDialog dialog;
    dialog.onExecute = [](Printer& p) {
        p.SetPrinter(1, labelSettings());
        return true;
    };
    // Returning true stands for OK, which saves the set-up to the file.
    EXPECT_TRUE(setup.Execute(dialog));
    EXPECT_TRUE(QFile::exists(setup.FileName()));

    // A second component on fresh printers loads the stored set-up before the dialog opens, so the
    // dialog sees "Label Writer".
    auto other = installed({QStringLiteral("Office"), QStringLiteral("Label Writer")});
    PrinterSetup again(*other);
    again.SetFileName(setup.FileName());
    QString seen;
    dialog.onExecute = [&](Printer& p) {
        seen = p.DeviceName();
        p.SetPrinterIndex(0);
        // The dialog changes the printer but reports cancel, so the file must still name printer
        // 1.
        return false; // cancelled
    };
    EXPECT_FALSE(again.Execute(dialog));
    EXPECT_EQ(seen, QStringLiteral("Label Writer"));
    auto check = installed({QStringLiteral("Office"), QStringLiteral("Label Writer")});
    EXPECT_TRUE(LoadPrinterSetup(*check, setup.FileName()));
    EXPECT_EQ(check->PrinterIndex(), 1) << "cancel wrote the file";

    auto none = installed({});
    PrinterSetup noPrinter(*none);
    noPrinter.SetFileName(setup.FileName());
    const int shownBefore = dialog.shown;
    // With no printers the component returns false without opening the dialog.
    EXPECT_FALSE(noPrinter.Execute(dialog));
    EXPECT_EQ(dialog.shown, shownBefore);
}

} // namespace
