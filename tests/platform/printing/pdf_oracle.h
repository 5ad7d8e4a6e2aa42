#pragma once
// What poppler's own tools make of a PDF: page count and sizes (pdfinfo),
// text (pdftotext) and pixels (pdftoppm). They read the file independently
// of the Qt code that wrote it.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace pdf_oracle {

inline QString runTool(const QString& tool, const QStringList& args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return QStringLiteral("!missing %1 (poppler-utils)").arg(tool);
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("!failed %1: %2").arg(tool, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Info {
    QString error; // non-empty when the tool failed
    int pages = 0;
    std::vector<QSizeF> pageSizes; // points
    QString title;
};

inline Info info(const QString& file)
{
    Info r;
    const QString out = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("100000"), file});
    if (out.startsWith(QLatin1Char('!'))) {
        r.error = out;
        return r;
    }
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression title(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption);
    r.pages = pages.match(out).captured(1).toInt();
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        r.pageSizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    r.title = title.match(out).captured(1).trimmed();
    return r;
}

inline QString text(const QString& file)
{
    return runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

// One page as pixels at the given resolution, without anti-aliasing so an
// edge lies on a pixel boundary; a null image when the tool failed.
inline QImage page(const QString& file, int page, int dpiX, int dpiY)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const QString out = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-rx"), QString::number(dpiX),
                                 QStringLiteral("-ry"), QString::number(dpiY), QStringLiteral("-aa"),
                                 QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                 QStringLiteral("-singlefile"), QStringLiteral("-png"), file, base});
    if (out.startsWith(QLatin1Char('!')))
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// How `pdfimages -list` says each picture placed on a page is stored.
struct StoredImage {
    int page = 0;
    QString type;     // image, stencil, mask, smask
    int bitsPerComponent = 0;
    QString encoding; // image (Flate), jpeg, jpx, jbig2, ccitt
    int object = 0;   // one object placed on several pages is stored once
    QSize size;       // in the picture's own pixels
    int ppiX = 0;     // as placed on the page: pixels per inch
    int ppiY = 0;
};

inline std::vector<StoredImage> storedImages(const QString& file, QString* error = nullptr)
{
    const QString out = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    std::vector<StoredImage> list;
    if (out.startsWith(QLatin1Char('!'))) {
        if (error)
            *error = out;
        return list;
    }
    // page num type width height color comp bpc enc interp object ID ...
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() >= 14)
            list.push_back({f[0].toInt(), f[2], f[7].toInt(), f[8], f[10].toInt(), QSize(f[3].toInt(), f[4].toInt()),
                            f[12].toInt(), f[13].toInt()});
    }
    return list;
}

// The pictures of one page exactly as stored (pdfimages -png), in order.
inline std::vector<QImage> pagePictures(const QString& file, int page)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("img"));
    const QString out = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"),
                                                               QString::number(page), QStringLiteral("-l"),
                                                               QString::number(page), file, base});
    std::vector<QImage> pictures;
    if (out.startsWith(QLatin1Char('!')))
        return pictures;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name))
        pictures.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pictures;
}

inline bool isDark(QRgb c)
{
    return qGray(c) < 128;
}

} // namespace pdf_oracle
