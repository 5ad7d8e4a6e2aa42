#pragma once
// A printer's settings: what a Windows device mode holds for the program
// (paper, orientation, resolution, copies, colour, duplex, tray), and their
// own binary form, which printer set-up files carry as the device-mode block.
//
// The block is little-endian, 32 bytes in version 1:
//   0  4  magic "STPS"
//   4  2  version (1)
//   6  2  paper size id (QPageSize::PageSizeId; Custom for a label size)
//   8  4  paper width, micrometres (portrait, as the size is defined)
//  12  4  paper height, micrometres
//  16  1  orientation: 1 portrait, 2 landscape
//  17  1  colour: 1 monochrome, 2 colour
//  18  1  duplex: 1 simplex, 2 long edge, 3 short edge
//  19  1  collate: 0 or 1
//  20  4  horizontal resolution, dots per inch
//  24  4  vertical resolution, dots per inch
//  28  2  copies
//  30  2  paper source (QPrinter::PaperSource)
// A longer block of the same version is accepted and its tail ignored, so a
// later writer may append fields.

#include "platform/exception.h"

#include <QByteArray>
#include <QPageSize>
#include <QSize>
#include <QSizeF>
#include <QString>

enum TPrinterOrientation { poPortrait, poLandscape };

enum class PrinterColorMode { Monochrome = 1, Color = 2 };
enum class PrinterDuplex { Simplex = 1, LongEdge = 2, ShortEdge = 3 };

struct PrinterSettings {
    // Named sizes keep their id; label sizes are QPageSize::Custom with their
    // size in millimetres (or points: stored to the micrometre).
    QPageSize pageSize{QPageSize::A4};
    TPrinterOrientation orientation = poPortrait;
    int resolutionX = 600;
    int resolutionY = 600;
    int copies = 1;
    bool collate = true;
    PrinterColorMode colorMode = PrinterColorMode::Color;
    PrinterDuplex duplex = PrinterDuplex::Simplex;
    int paperSource = 6; // QPrinter::Auto

    bool operator==(const PrinterSettings& o) const;
    bool operator!=(const PrinterSettings& o) const { return !(*this == o); }
};

// Limits a settings value must keep; outside them the settings are refused.
inline constexpr int MaxPrinterResolution = 9600;
inline constexpr int MaxPrinterCopies = 9999;
inline constexpr qint64 MinPaperMicrometres = 1'000;
inline constexpr qint64 MaxPaperMicrometres = 5'000'000; // 5 m: a long label roll

inline constexpr int PrinterSettingsBlockSize = 32;
inline constexpr quint16 PrinterSettingsVersion = 1;

// Empty when the settings are usable, otherwise what is wrong with them.
QString CheckPrinterSettings(const PrinterSettings& settings);

// The paper's size in micrometres as defined (portrait for named sizes).
QSize PaperMicrometres(const QPageSize& pageSize);

QByteArray EncodePrinterSettings(const PrinterSettings& settings);
// Raises EInOutError with the reason when the block is not a settings block
// of a version this program reads, or its values are out of range.
PrinterSettings DecodePrinterSettings(const QByteArray& block);
