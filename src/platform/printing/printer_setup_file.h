#pragma once
// Printer set-up files ("printersetup1.cfg" .. "printersetup5.cfg" in the
// program folder): a saved choice of printer with its settings.
//
// Layout, little-endian:
//     0  261  printer device name, zero-terminated, zero-filled (UTF-8)
//   261  261  driver name, the same way
//   522  261  port name, the same way
//   783    1  zero
//   784    4  size S of the settings block that follows
//   788    S  the printer's settings block (printer_settings.h)
//
// Loading picks the first installed printer whose name begins with the
// stored device name, regardless of case (so a set-up saved for "Label"
// finds "Label Writer"), and gives it the stored settings.

#include "platform/printing/printer_settings.h"

#include <QByteArray>
#include <QString>

class Printer;

inline constexpr int PrinterSetupNameSize = 261;
inline constexpr int PrinterSetupRecordSize = 788;
// Far above any settings block; a larger size marks a damaged file.
inline constexpr quint32 MaxPrinterSetupBlockSize = 64 * 1024;

struct PrinterSetupRecord {
    QString device;
    QString driver;
    QString port;
    quint32 blockSize = 0;
};

// progDir + "printersetup<number>.cfg".
QString PrinterSetupFileName(const QString& progDir, int number);

// The 788-byte record; names longer than 260 bytes are cut at a character.
QByteArray EncodePrinterSetupRecord(const PrinterSetupRecord& record);
// `bytes` must hold at least the record.
PrinterSetupRecord DecodePrinterSetupRecord(const QByteArray& bytes);

// One version of a file on disk: a file written again, in place or replaced
// by another, has another stamp. A missing file has the empty stamp.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOfFile(const QString& fileName);

// Writes the current printer and its settings to `fileName`. Returns false
// (and writes nothing) when no printer is installed; raises EInOutError when
// the file cannot be written.
bool SavePrinterSetup(const Printer& printer, const QString& fileName);

// Makes the printer of `fileName` current with its stored settings. Returns
// false, changing nothing, when no printer is installed, the file does not
// exist or its printer is not installed. Raises EInOutError, changing
// nothing, when the file is short, its block size is out of bounds or its
// settings cannot be read.
bool LoadPrinterSetup(Printer& printer, const QString& fileName);

// The printer set-up dialog, which the user interface provides: shows the
// current printer and settings, and on OK makes the user's choice current.
class IPrinterSetupDialog {
public:
    virtual ~IPrinterSetupDialog() = default;
    virtual bool Execute(Printer& printer) = 0;
};

// The set-up component the main window and the label windows share: it
// remembers the set-up file last given to it, so a label without a printer
// of its own loads that one again.
class PrinterSetup {
public:
    explicit PrinterSetup(Printer& printer) : printer_(printer) {}

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    bool LoadSetup() { return LoadPrinterSetup(printer_, fileName_); }
    bool SaveSetup() { return SavePrinterSetup(printer_, fileName_); }

    // Loads the file, runs the dialog and saves the choice on OK. Without
    // an installed printer the dialog is not shown. True when saved.
    bool Execute(IPrinterSetupDialog& dialog);

    Printer& printer() { return printer_; }

private:
    Printer& printer_;
    QString fileName_;
};
