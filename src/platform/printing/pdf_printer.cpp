/*
 * Turns a recorded print job into one PDF file in a folder. The constructor creates the folder and
 * opens a temporary file in it, raising EInOutError before any page is recorded if either fails.
 * deliver() then plays every recorded page through a QPdfWriter into that file and renames it to a
 * name built from the finish time, a process-wide sequence number and the cleaned title. A job
 * that is discarded, or whose writing or naming raises, leaves its temporary file to be removed
 * with the job. The helper functions compute the default folder, the cleaned title and the file
 * name, and the device derives page sizes in dots from the sheet size in points.
 */
#include "platform/printing/pdf_printer.h"

#include "platform/printing/recorded_job.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <atomic>
#include <cmath>

namespace {

// Orders the files of one run even when several finish within a second.
std::atomic<int> jobSequence{0};

// Margins are zero, so the printable area is the whole sheet; any orientation other than
// poLandscape gives portrait.
QPageLayout layoutFor(const PrinterSettings& s)
{
    return QPageLayout(s.pageSize, s.orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

class PdfPrintJob : public RecordedPrintJob {
public:
    // The temporary file is created in the target folder itself, so publish only has to rename it
    // in place; its leading dot and ".part" suffix keep it apart from finished ".pdf" names.
    PdfPrintJob(const QString& folder, const PrinterSettings& settings, const PageMetrics& metrics,
                const QString& title)
        : RecordedPrintJob(metrics), folder_(folder), settings_(settings), title_(title),
          temp_(QDir(folder).filePath(QStringLiteral(".stavora-job-XXXXXX.part")))
    {
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder_))
            throw EInOutError(QStringLiteral("Cannot create the PDF folder \"%1\"").arg(folder_));
        if (!temp_.open())
            throw EInOutError(
                QStringLiteral("Cannot write in the PDF folder \"%1\": %2").arg(folder_, temp_.errorString()));
    }

    QString OutputFile() const override { return output_; }

protected:
    void deliver() override
    {
        // publish runs only after writePdf has returned, so a half-written file is never given a
        // final name.
        writePdf();
        publish();
    }

    void discard() noexcept override
    {
        // QTemporaryFile removes its file on destruction while autoRemove is still on, which is
        // the case for every job that was not published.
        temp_.close(); // removed with the job
    }

private:
    void writePdf()
    {
        // At the printer's resolution a printer dot is a unit of the
        // writer; a taller or shorter dot is the page's vertical scale.
        QPdfWriter writer(&temp_);
        // One writer unit is one horizontal printer dot, so recorded coordinates need no
        // horizontal scaling.
        writer.setResolution(metrics().dpiX);
        writer.setPageLayout(layoutFor(settings_));
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Stavora"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EInOutError(QStringLiteral("Cannot write the PDF file in \"%1\"").arg(folder_));
        // For example, at 600 by 300 dpi the vertical scale is 2: one 300-dpi dot row covers two
        // 600-dpi writer units, which is 1/300 inch.
        if (metrics().dpiY != metrics().dpiX)
            painter.scale(1.0, double(metrics().dpiX) / metrics().dpiY);
        // Each time the lambda is called, the writer starts a new sheet; copies and collate are
        // passed through from the settings.
        playPages(painter, settings_.copies, settings_.collate, [&] {
            writer.newPage();
            return true;
        });
        painter.end();
        // Write errors land in temp_'s error state, so it is checked only after the painter has
        // ended and the data has been flushed.
        if (!temp_.flush() || temp_.error() != QFileDevice::NoError)
            throw EInOutError(
                QStringLiteral("Cannot write the PDF file in \"%1\": %2").arg(folder_, temp_.errorString()));
        // The file is closed before publish renames it.
        temp_.close();
    }

    // Gives the finished file its name; never over an existing file.
    void publish()
    {
        const QString cleanTitle = SanitiseJobTitle(title_);
        // One timestamp serves all attempts; only the sequence number changes between them.
        const QDateTime now = QDateTime::currentDateTime();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // jobSequence is atomic and shared by every job in the process, so two jobs publishing
            // at the same moment draw different numbers.
            const QString target = QDir(folder_).filePath(PdfJobFileName(now, ++jobSequence, cleanTitle));
            // QFile::rename already refuses an existing target; this check just moves on to the
            // next number sooner.
            if (QFile::exists(target))
                continue;
            if (QFile::rename(temp_.fileName(), target)) {
                // The file now lives under target, so the temporary object must no longer remove
                // anything.
                temp_.setAutoRemove(false);
                output_ = target;
                return;
            }
        }
        // After 1000 taken names the temporary file is left with autoRemove on and goes with the
        // job.
        throw EInOutError(QStringLiteral("Cannot name the PDF file in \"%1\"").arg(folder_));
    }

    QString folder_;
    PrinterSettings settings_;
    QString title_;
    QTemporaryFile temp_;
    QString output_;
};

} // namespace

QString DefaultPdfFolder()
{
    const QString fromEnv = qEnvironmentVariable("STAVORA_PDF_FOLDER");
    // An empty variable counts as unset.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::home().filePath(QStringLiteral("Stavora PDF"));
}

QString SanitiseJobTitle(const QString& title)
{
    static const QString keep = QStringLiteral(" -_.,()");
    QString out;
    out.reserve(title.size());
    for (const QChar c : title)
        out += (c.isLetterOrNumber() || keep.contains(c)) ? c : QLatin1Char('_');
    // A leading dot would hide the file; blanks at either end are lost in listings.
    qsizetype start = 0;
    while (start < out.size() && (out[start] == QLatin1Char('.') || out[start] == QLatin1Char(' ')))
        ++start;
    // For example "..a/b report " becomes "a_b report" after the leading dots are skipped and the
    // trailing blank is trimmed; a title made only of dots and blanks becomes empty.
    out = out.mid(start).left(60).trimmed();
    return out;
}

QString PdfJobFileName(const QDateTime& when, int sequence, const QString& title)
{
    QString name = when.toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                   QStringLiteral("%1").arg(sequence, 6, 10, QLatin1Char('0'));
    if (!title.isEmpty())
        name += QLatin1Char(' ') + title;
    return name + QStringLiteral(".pdf");
}

PdfPrinterDevice::PdfPrinterDevice(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name))
{
}

PrinterSettings PdfPrinterDevice::DefaultSettings() const
{
    return PrinterSettings{};
}

PageMetrics PdfPrinterDevice::Metrics(const PrinterSettings& s) const
{
    // The PDF's sheet is a whole number of points (the writer rounds it);
    // the page in dots is that sheet, so nothing drawn on it falls off.
    const QRect points = layoutFor(s).fullRectPoints();
    PageMetrics m;
    m.dpiX = s.resolutionX;
    m.dpiY = s.resolutionY;
    // For example, A4 is 595 by 842 points, which at 600 dpi gives 4958.33 dots rounded to 4958
    // and 7016.67 rounded to 7017.
    m.physicalWidth = int(std::lround(points.width() * double(s.resolutionX) / 72.0));
    m.physicalHeight = int(std::lround(points.height() * double(s.resolutionY) / 72.0));
    // The printable area equals the sheet, which matches the zero margins of layoutFor.
    m.pageWidth = m.physicalWidth;
    m.pageHeight = m.physicalHeight;
    return m;
}

std::unique_ptr<PrintJob> PdfPrinterDevice::StartJob(const PrinterSettings& settings, const QString& title)
{
    // The job gets metrics computed from the very settings it writes with, so recorded pages and
    // the PDF sheet agree.
    return std::make_unique<PdfPrintJob>(folder_, settings, Metrics(settings), title);
}
