/*
 * Reads and writes printer set-up files: a fixed 788-byte record naming the printer, then the
 * settings block from printer_settings. Saving takes the Printer's current device and DevMode
 * block and writes the record and block through WriteFileChecked. Loading validates the header,
 * matches the stored device name against the installed printers, bounds and reads the block, and
 * calls SetPrinter only after every check has passed. PrinterSetup::Execute loads, runs the
 * dialog, then saves, and StampOfFile identifies one version of a file on disk.
 */
#include "platform/printing/printer_setup_file.h"

#include "platform/exception.h"
#include "platform/printing/printer.h"
#include "platform/regularfile.h"
#include "platform/safewrite.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

namespace {

constexpr int DriverOffset = PrinterSetupNameSize;
constexpr int PortOffset = 2 * PrinterSetupNameSize;
constexpr int SizeOffset = 784;

void putName(QByteArray& record, int offset, const QString& name)
{
    QByteArray bytes = name.toUtf8();
    // The limit is 260 bytes, so each zero-filled 261-byte field always ends in a zero.
    if (bytes.size() > PrinterSetupNameSize - 1) {
        // Cut before a continuation byte would split a character.
        qsizetype cut = PrinterSetupNameSize - 1;
        // Backs up over UTF-8 continuation bytes (10xxxxxx): when a three-byte character starts at
        // byte 258, cut moves from 260 to 258.
        while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::copy(bytes.cbegin(), bytes.cend(), record.begin() + offset);
}

QString getName(const QByteArray& record, int offset)
{
    const char* start = record.constData() + offset;
    qsizetype length = 0;
    // Stops at the first zero or at the field's end, so a field with no terminator cannot run into
    // the next one.
    while (length < PrinterSetupNameSize && start[length] != '\0')
        ++length;
    return QString::fromUtf8(start, length);
}

[[noreturn]] void damaged(const QString& fileName, const QString& why)
{
    throw EInOutError(QStringLiteral("Printer set-up file \"%1\" cannot be read: %2").arg(fileName, why));
}

} // namespace

QString PrinterSetupFileName(const QString& progDir, int number)
{
    QString dir = progDir;
    // "/opt/app" and number 3 give "/opt/app/printersetup3.cfg"; an empty folder gives the bare
    // file name.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("printersetup%1.cfg").arg(number);
}

QByteArray EncodePrinterSetupRecord(const PrinterSetupRecord& r)
{
    QByteArray record(PrinterSetupRecordSize, '\0');
    putName(record, 0, r.device);
    putName(record, DriverOffset, r.driver);
    putName(record, PortOffset, r.port);
    qToLittleEndian<quint32>(r.blockSize, record.data() + SizeOffset);
    return record;
}

PrinterSetupRecord DecodePrinterSetupRecord(const QByteArray& bytes)
{
    if (bytes.size() < PrinterSetupRecordSize)
        throw EInOutError(QStringLiteral("Printer set-up record of %1 bytes is too short").arg(bytes.size()));
    PrinterSetupRecord r;
    r.device = getName(bytes, 0);
    r.driver = getName(bytes, DriverOffset);
    r.port = getName(bytes, PortOffset);
    r.blockSize = qFromLittleEndian<quint32>(bytes.constData() + SizeOffset);
    return r;
}

FileStamp StampOfFile(const QString& fileName)
{
    struct stat st {};
    // An empty name or a failed stat gives the empty stamp.
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    FileStamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    // Times are combined into nanoseconds; with device and inode, a file replaced by a rename also
    // shows a different stamp.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}

bool SavePrinterSetup(const Printer& printer, const QString& fileName)
{
    if (!printer.HasPrinters() || printer.PrinterIndex() < 0)
        return false;
    const QByteArray block = printer.DevMode();
    if (block.isEmpty())
        return false;
    PrinterSetupRecord r;
    r.device = printer.DeviceName();
    r.driver = printer.DriverName();
    r.port = printer.PortName();
    r.blockSize = quint32(block.size());

    // Written beside the old file and moved over it: a write that fails
    // leaves the old set-up, which every label of that printer needs.
    const QByteArray content = EncodePrinterSetupRecord(r) + block;
    if (const WriteFailure failure = WriteFileChecked(fileName, content); !failure.isEmpty())
        throw EInOutError(QStringLiteral("Cannot write printer set-up file \"%1\": %2").arg(fileName, failure));
    return true;
}

bool LoadPrinterSetup(Printer& printer, const QString& fileName)
{
    // A missing file returns false without raising; one that exists but cannot be opened as a
    // regular file raises.
    if (!printer.HasPrinters() || fileName.isEmpty() || !QFile::exists(fileName))
        return false;
    QFile file;
    QString why;
    if (!OpenRegularFile(file, fileName, &why))
        damaged(fileName, why);

    const QByteArray head = file.read(PrinterSetupRecordSize);
    if (head.size() < PrinterSetupRecordSize)
        damaged(fileName, QStringLiteral("it ends within its %1-byte header").arg(PrinterSetupRecordSize));
    const PrinterSetupRecord r = DecodePrinterSetupRecord(head);
    // A zeroed or cut record names no printer; it must not pass for the
    // first one installed, whose name every name "starts with".
    if (r.device.trimmed().isEmpty())
        damaged(fileName, QStringLiteral("it names no printer"));

    int match = -1;
    const QStringList installed = printer.Printers();
    // The first name in Printers() order that begins with the stored name wins.
    for (int i = 0; i < installed.size(); ++i)
        if (installed[i].startsWith(r.device, Qt::CaseInsensitive)) {
            match = i;
            break;
        }
    // The block is not examined when the printer is not installed, so such a file returns false
    // even if its block is damaged.
    if (match < 0)
        return false; // that printer is gone: keep the current one

    // The size is checked before anything is allocated for it.
    if (r.blockSize > MaxPrinterSetupBlockSize)
        damaged(fileName, QStringLiteral("its settings block claims %1 bytes").arg(r.blockSize));
    // Summed in 64 bits; with S at most 64 KiB the file must hold at least 788 + S bytes.
    if (quint64(file.size()) < quint64(PrinterSetupRecordSize) + r.blockSize)
        damaged(fileName, QStringLiteral("it ends within its %1-byte settings block").arg(r.blockSize));
    const QByteArray block = file.read(r.blockSize);
    if (block.size() != qsizetype(r.blockSize))
        damaged(fileName, QStringLiteral("it ends within its %1-byte settings block").arg(r.blockSize));

    PrinterSettings settings;
    // An empty block means no saved settings, so the printer's defaults are used.
    if (r.blockSize == 0) {
        settings = printer.Device(match).DefaultSettings(); // no settings saved: the printer's own
    } else {
        try {
            settings = DecodePrinterSettings(block);
        } catch (const EInOutError& e) {
            // Decode errors are raised again with the file name added.
            damaged(fileName, e.message());
        }
    }
    // Reached only after every check has passed, so any failure above leaves the current printer
    // unchanged.
    printer.SetPrinter(match, settings);
    return true;
}

bool PrinterSetup::Execute(IPrinterSetupDialog& dialog)
{
    if (!printer_.HasPrinters())
        return false;
    // Its false result is ignored, so the dialog then starts from the current printer; an
    // EInOutError it raises leaves Execute before the dialog is shown.
    LoadSetup();
    if (!dialog.Execute(printer_))
        return false;
    return SaveSetup();
}
