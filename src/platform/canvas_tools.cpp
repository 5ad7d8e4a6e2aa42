/*
 * Converts between the tool values and Qt. It reports the screen's logical resolution, stamps a
 * resolution on images, converts Font sizes between points and pixel heights, and builds the QFont
 * that draws a Font. ToQFont builds a family list from the font name plus a substitute face. It
 * then turns the stored height into a pixel size, probing each family's cell-per-em ratio once and
 * caching it. Brush's colour setter also turns a clear brush solid.
 */
#include "platform/canvas_tools.h"

#include "platform/numeric.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <cmath>

int ScreenPixelsPerInch()
{
    // primaryScreen needs a QGuiApplication, so a plain core application, or none at all, gets the
    // fallback of 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // A rounded result of zero or less is not used; the fallback applies instead.
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

void SetImageDpi(QImage& image, int dpiX, int dpiY)
{
    // Qt reads the resolution back as round(dotsPerMeter * 0.0254), so the
    // nearest whole dots-per-metre gives exactly the dpi asked for.
    image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
}

// ---- Font --------------------------------------------------------------------

Font::Font() : name_(QStringLiteral("MS Sans Serif")) {}

int Font::Size() const
{
    // Uses this font's own resolution, so the same height reads as different point sizes at
    // different resolutions.
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void Font::SetSize(int points)
{
    // Example: 12 points at 96 dpi gives -MulDiv(12, 96, 72) = -16, an em height of 16 pixels.
    height_ = -MulDiv(points, pixelsPerInch_, 72);
}

void Font::Assign(const Font& other)
{
    name_ = other.name_;
    style_ = other.style_;
    color_ = other.color_;
    pitch_ = other.pitch_;
    charset_ = other.charset_;
    // Size() converts at the other font's resolution and SetSize at this one. Example: -16 at 96
    // dpi is 12 points, which becomes -20 at 120 dpi.
    if (other.pixelsPerInch_ != pixelsPerInch_)
        SetSize(other.Size());
    else
        height_ = other.height_;
}

bool Font::operator==(const Font& o) const
{
    // Two fonts that draw alike but carry different resolutions compare unequal.
    return name_ == o.name_ && height_ == o.height_ && pixelsPerInch_ == o.pixelsPerInch_ && style_ == o.style_ &&
           color_ == o.color_ && pitch_ == o.pitch_ && charset_ == o.charset_;
}

namespace {

// The Windows faces label files name, and the metric-compatible faces that
// stand in for them here (fonts-liberation).
QString substituteFamily(const QString& name)
{
    // Keys are lowercase and the lookup trims and lowercases the name. Any name not listed, an
    // empty one included, maps to Liberation Sans. The table is built once, on first use.
    static const QHash<QString, QString> table = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms shell dlg"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms shell dlg 2"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    return table.value(name.trimmed().toLower(), QStringLiteral("Liberation Sans"));
}

// Cell height (ascent + descent) per em of a family, for positive heights.
double cellPerEm(const QFont& base)
{
    // The cache lives for the whole process, keyed by the joined family list, the weight and an
    // "i" for italic, so each combination is probed only once.
    static QHash<QString, double> cache;
    const QString key = base.families().join(QLatin1Char('|')) + QString::number(int(base.weight())) +
                        (base.italic() ? QStringLiteral("i") : QString());
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont probe = base;
    // A 1000-pixel probe keeps the ratio precise despite whole-pixel metrics.
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    double ratio = (fm.ascent() + fm.descent()) / 1000.0;
    // The negated test also rejects NaN; any implausible ratio falls back to 1.0, so the height
    // passes through unchanged.
    if (!(ratio > 0.1 && ratio < 10))
        ratio = 1.0;
    cache.insert(key, ratio);
    return ratio;
}

} // namespace

QFont Font::ToQFont() const
{
    QFont f;
    QStringList families;
    // The named face comes first so it wins when installed. The substitute is appended unless
    // already listed (case-insensitive), so a blank name gets only the substitute.
    if (!name_.trimmed().isEmpty())
        families << name_;
    const QString substitute = substituteFamily(name_);
    if (!families.contains(substitute, Qt::CaseInsensitive))
        families << substitute;
    f.setFamilies(families);
    f.setWeight(Bold() ? QFont::Bold : QFont::Normal);
    f.setItalic(Italic());
    f.setUnderline(Underline());
    f.setStrikeOut(StrikeOut());
    f.setFixedPitch(pitch_ == fpFixed);
    // GDI lays out text without pair kerning; keeping it off keeps widths
    // the sum of the advances, as measured.
    f.setKerning(false);

    // Negative heights are the em size itself. A positive cell height is divided by the family's
    // ratio: height 20 with ratio 1.25 gives round(16.0) = 16. Zero means 8 points at this font's
    // resolution.
    int em;
    if (height_ < 0)
        em = -height_;
    else if (height_ > 0)
        em = int(std::lround(height_ / cellPerEm(f)));
    else
        em = MulDiv(8, pixelsPerInch_, 72); // the default size: 8 points
    // Clamped so Qt is never given a pixel size below 1.
    f.setPixelSize(qMax(1, em));
    return f;
}

// ---- Brush -------------------------------------------------------------------

void Brush::SetColor(const QColor& color)
{
    color_ = color;
    // Hatched brushes keep their style; only a clear brush is switched to solid.
    if (style_ == bsClear)
        style_ = bsSolid;
}
