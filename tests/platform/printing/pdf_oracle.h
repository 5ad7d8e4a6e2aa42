#pragma once
// What poppler's own tools make of a PDF: page count and sizes (pdfinfo),
// text (pdftotext) and pixels (pdftoppm). They read the file independently
// of the Qt code that wrote it.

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

inline bool isDark(QRgb c)
{
    return qGray(c) < 128;
}

} // namespace pdf_oracle
