/*
 * Converts printer settings to and from a fixed little-endian block and checks their ranges. The
 * block is written only from settings that CheckPrinterSettings accepts. On reading, the block's
 * structure and stored sizes are checked field by field, and the rebuilt settings then go through
 * CheckPrinterSettings as well. Paper sizes are compared and stored in whole micrometres, taken
 * from the size QPageSize was defined with, so a size given in points and one given in millimetres
 * compare by the paper alone.
 */
#include "platform/printing/printer_settings.h"

#include <QPrinter>
#include <QtEndian>
#include <cmath>

namespace {

const char Magic[4] = {'S', 'T', 'P', 'S'};

// Turns a length in any QPageSize unit into micrometres through 25.4 mm per inch: 210 mm gives
// 210000, 72 points give 25400, 1 pica gives about 4233.33.
double toMicrometres(double value, QPageSize::Unit unit)
{
    double um = 0;
    switch (unit) {
    case QPageSize::Millimeter: um = value * 1000.0; break;
    case QPageSize::Point: um = value * 25400.0 / 72.0; break;
    case QPageSize::Inch: um = value * 25400.0; break;
    case QPageSize::Pica: um = value * 25400.0 / 6.0; break;
    case QPageSize::Didot: um = value * 25400.0 / 67.54; break;  // 67.54 didot points per inch
    case QPageSize::Cicero: um = value * 25400.0 / 5.628; break; // 12 didot points each
    }
    return um;
}

// An invalid size gives an empty QSizeF, whose zero sides fail the minimum check in
// CheckPrinterSettings.
QSizeF paperMicrometresF(const QPageSize& pageSize)
{
    if (!pageSize.isValid())
        return {};
    const QSizeF def = pageSize.definitionSize();
    return QSizeF(toMicrometres(def.width(), pageSize.definitionUnits()),
                  toMicrometres(def.height(), pageSize.definitionUnits()));
}

template <typename T> void put(QByteArray& b, int offset, T value)
{
    qToLittleEndian<T>(value, b.data() + offset);
}

template <typename T> T get(const QByteArray& b, int offset)
{
    return qFromLittleEndian<T>(b.constData() + offset);
}

[[noreturn]] void refuse(const QString& why)
{
    throw EInOutError(QStringLiteral("Invalid printer settings: %1").arg(why));
}

} // namespace

bool PrinterSettings::operator==(const PrinterSettings& o) const
{
    // QPageSize also compares names, and a custom size's generated name
    // depends on the unit it was given in; the paper itself is what counts.
    return pageSize.id() == o.pageSize.id() && PaperMicrometres(pageSize) == PaperMicrometres(o.pageSize) &&
           orientation == o.orientation && resolutionX == o.resolutionX && resolutionY == o.resolutionY &&
           copies == o.copies && collate == o.collate && colorMode == o.colorMode && duplex == o.duplex &&
           paperSource == o.paperSource;
}

QSize PaperMicrometres(const QPageSize& pageSize)
{
    const QSizeF um = paperMicrometresF(pageSize);
    // Sizes beyond ten times the limit give an empty QSize, so the conversion to int below stays
    // in range: even 50,000,000 um fits easily.
    if (um.width() > MaxPaperMicrometres * 10.0 || um.height() > MaxPaperMicrometres * 10.0)
        return {};
    return QSize(int(std::llround(um.width())), int(std::llround(um.height())));
}

QString CheckPrinterSettings(const PrinterSettings& s)
{
    if (!s.pageSize.isValid())
        return QStringLiteral("paper size missing");
    // A4 gives 210000 x 297000 here, inside both bounds.
    const QSizeF um = paperMicrometresF(s.pageSize);
    // Below a millimetre the sheet rounds away to nothing in whole points.
    if (!(um.width() >= MinPaperMicrometres && um.height() >= MinPaperMicrometres))
        return QStringLiteral("paper smaller than 1 mm");
    if (um.width() > MaxPaperMicrometres || um.height() > MaxPaperMicrometres)
        return QStringLiteral("paper larger than %1 mm").arg(MaxPaperMicrometres / 1000);
    if (s.orientation != poPortrait && s.orientation != poLandscape)
        return QStringLiteral("unknown orientation");
    if (s.resolutionX < 1 || s.resolutionX > MaxPrinterResolution || s.resolutionY < 1 ||
        s.resolutionY > MaxPrinterResolution)
        return QStringLiteral("resolution %1 x %2 dpi out of range").arg(s.resolutionX).arg(s.resolutionY);
    if (s.copies < 1 || s.copies > MaxPrinterCopies)
        return QStringLiteral("%1 copies out of range").arg(s.copies);
    if (s.colorMode != PrinterColorMode::Monochrome && s.colorMode != PrinterColorMode::Color)
        return QStringLiteral("unknown colour mode");
    if (s.duplex != PrinterDuplex::Simplex && s.duplex != PrinterDuplex::LongEdge &&
        s.duplex != PrinterDuplex::ShortEdge)
        return QStringLiteral("unknown duplex mode");
    // paperSource is an int from QPrinter::PaperSource; the default 6 lies within
    // 0..LastPaperSource.
    if (s.paperSource < 0 || s.paperSource > QPrinter::LastPaperSource)
        return QStringLiteral("unknown paper source %1").arg(s.paperSource);
    return {};
}

QByteArray EncodePrinterSettings(const PrinterSettings& s)
{
    // Checking first means every cast below fits its field: copies are at most 9999 in 16 bits,
    // resolutions at most 9600, and the paper size is non-empty.
    const QString problem = CheckPrinterSettings(s);
    if (!problem.isEmpty())
        refuse(problem);
    QByteArray b(PrinterSettingsBlockSize, '\0');
    std::copy(std::begin(Magic), std::end(Magic), b.begin());
    const QSize um = PaperMicrometres(s.pageSize);
    put<quint16>(b, 4, PrinterSettingsVersion);
    put<quint16>(b, 6, quint16(s.pageSize.id()));
    put<quint32>(b, 8, quint32(um.width()));
    put<quint32>(b, 12, quint32(um.height()));
    // Orientation is stored as 1 or 2, unlike the enum's 0 and 1; colour and duplex values already
    // equal their block codes.
    put<quint8>(b, 16, s.orientation == poLandscape ? 2 : 1);
    put<quint8>(b, 17, quint8(s.colorMode));
    put<quint8>(b, 18, quint8(s.duplex));
    put<quint8>(b, 19, s.collate ? 1 : 0);
    put<quint32>(b, 20, quint32(s.resolutionX));
    put<quint32>(b, 24, quint32(s.resolutionY));
    put<quint16>(b, 28, quint16(s.copies));
    put<quint16>(b, 30, quint16(s.paperSource));
    return b;
}

PrinterSettings DecodePrinterSettings(const QByteArray& b)
{
    // Six bytes are enough to read the magic and version, so a short block of a newer version
    // still gets the clearer version message below.
    if (b.size() < 6 || !std::equal(std::begin(Magic), std::end(Magic), b.constBegin()))
        refuse(QStringLiteral("not a printer settings block"));
    const quint16 version = get<quint16>(b, 4);
    if (version > PrinterSettingsVersion)
        refuse(QStringLiteral("written by a newer version (%1)").arg(version));
    if (version < 1)
        refuse(QStringLiteral("unknown version %1").arg(version));
    if (b.size() < PrinterSettingsBlockSize)
        refuse(QStringLiteral("block of %1 bytes is too short").arg(b.size()));

    PrinterSettings s;
    const quint16 id = get<quint16>(b, 6);
    const quint32 w = get<quint32>(b, 8);
    const quint32 h = get<quint32>(b, 12);
    if (id > QPageSize::LastPageSize)
        refuse(QStringLiteral("unknown paper size %1").arg(id));
    // The stored width and height are range-checked even for named sizes, although only Custom
    // uses them.
    if (w < MinPaperMicrometres || h < MinPaperMicrometres || w > MaxPaperMicrometres || h > MaxPaperMicrometres)
        refuse(QStringLiteral("paper size %1 x %2 micrometres out of range").arg(w).arg(h));
    // A named id rebuilds the standard size; Custom rebuilds the size in millimetres with
    // ExactMatch so it is not snapped to a nearby named size.
    if (id != QPageSize::Custom)
        s.pageSize = QPageSize(QPageSize::PageSizeId(id));
    else
        s.pageSize = QPageSize(QSizeF(w / 1000.0, h / 1000.0), QPageSize::Millimeter, QString(),
                               QPageSize::ExactMatch);

    const quint8 orientation = get<quint8>(b, 16);
    if (orientation != 1 && orientation != 2)
        refuse(QStringLiteral("unknown orientation %1").arg(orientation));
    s.orientation = orientation == 2 ? poLandscape : poPortrait;
    // Colour, duplex, copies and paper source are taken unchecked here; the CheckPrinterSettings
    // call at the end refuses any value outside their ranges, for example copies of 0 or above
    // 9999.
    s.colorMode = PrinterColorMode(get<quint8>(b, 17));
    s.duplex = PrinterDuplex(get<quint8>(b, 18));
    const quint8 collate = get<quint8>(b, 19);
    if (collate > 1)
        refuse(QStringLiteral("unknown collation %1").arg(collate));
    s.collate = collate == 1;
    const quint32 rx = get<quint32>(b, 20);
    const quint32 ry = get<quint32>(b, 24);
    // Checked before narrowing, so a huge stored value cannot wrap.
    if (rx < 1 || ry < 1 || rx > quint32(MaxPrinterResolution) || ry > quint32(MaxPrinterResolution))
        refuse(QStringLiteral("resolution %1 x %2 dpi out of range").arg(rx).arg(ry));
    s.resolutionX = int(rx);
    s.resolutionY = int(ry);
    s.copies = get<quint16>(b, 28);
    s.paperSource = get<quint16>(b, 30);

    const QString problem = CheckPrinterSettings(s);
    if (!problem.isEmpty())
        refuse(problem);
    return s;
}
