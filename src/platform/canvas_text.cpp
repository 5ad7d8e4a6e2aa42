// Text on the canvas: GDI's TextOut, ExtTextOut-style clipping and DrawText
// layout (line breaks, word breaks, tabs, accelerator prefixes, alignment).
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

struct TextLine {
    QString text;
    int underline = -1; // index of the character an "&" marked, -1 none
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int tabWidth(const QFontMetrics& fm)
{
    return std::max(1, 8 * fm.averageCharWidth());
}

// Width of one line, tabs advancing to the next stop when expanded.
int lineWidth(const QFontMetrics& fm, const QString& line, bool expandTabs)
{
    if (!expandTabs || !line.contains(QLatin1Char('\t')))
        return fm.horizontalAdvance(line);
    const int stop = tabWidth(fm);
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        x += fm.horizontalAdvance(line.mid(start, tab < 0 ? -1 : tab - start));
        if (tab < 0)
            return x;
        x = (x / stop + 1) * stop;
        start = tab + 1;
    }
}

// Drops the accelerator marks: "&&" is a literal "&", "&x" underlines x, a
// final lone "&" disappears. Returns the index of the underlined character.
int stripPrefixes(QString& text)
{
    QString out;
    out.reserve(text.size());
    int underline = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            break;
        ++i;
        if (text[i] != QLatin1Char('&'))
            underline = int(out.size());
        out += text[i];
    }
    text = out;
    return underline;
}

// Splits text into the lines DrawText shows.
std::vector<TextLine> layoutLines(const QFontMetrics& fm, const QString& text, int boxWidth, unsigned flags)
{
    std::vector<TextLine> lines;
    if (text.isEmpty())
        return lines;
    const bool expandTabs = flags & DT_EXPANDTABS;

    QStringList paragraphs;
    if (flags & DT_SINGLELINE) {
        paragraphs << text;
    } else {
        QString normal = text;
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = normal.split(QLatin1Char('\n'));
        // A break at the very end starts no further line.
        if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
            paragraphs.removeLast();
    }

    for (QString para : paragraphs) {
        const int underline = (flags & DT_NOPREFIX) ? -1 : stripPrefixes(para);
        auto addLine = [&](qsizetype start, qsizetype end) {
            TextLine line;
            line.text = para.mid(start, end - start);
            if (underline >= start && underline < end)
                line.underline = int(underline - start);
            lines.push_back(line);
        };
        if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE)) {
            addLine(0, para.size());
            continue;
        }
        const qsizetype n = para.size();
        qsizetype pos = 0;
        do {
            const qsizetype lineStart = pos;
            qsizetype lineEnd = lineStart;
            qsizetype i = lineStart;
            int width = 0;
            while (i < n) {
                qsizetype k = i;
                while (k < n && isBlank(para[k]))
                    ++k;
                qsizetype m = k;
                while (m < n && !isBlank(para[m]))
                    ++m;
                // Widths add up word by word (no kerning); a tab's advance
                // depends on where it starts, so such a line is measured whole.
                const QString piece = para.mid(i, m - i);
                const int candidate = (expandTabs && piece.contains(QLatin1Char('\t')))
                                          ? lineWidth(fm, para.mid(lineStart, m - lineStart), true)
                                          : width + fm.horizontalAdvance(piece);
                const bool first = lineEnd == lineStart;
                if (first || candidate <= boxWidth) {
                    // The first word stays on its line even when it is wider
                    // than the box.
                    lineEnd = m;
                    i = m;
                    width = candidate;
                } else {
                    break;
                }
            }
            addLine(lineStart, lineEnd);
            pos = lineEnd;
            while (pos < n && isBlank(para[pos]))
                ++pos; // the blanks at a break belong to neither line
        } while (pos < n);
    }
    return lines;
}

} // namespace

QFont Canvas::qfont() const
{
    QFont f = state_.font.ToQFont();
    // GDI draws text aliased; so do we, like every other figure here.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

int Canvas::TextWidth(const QString& text) const
{
    return QFontMetrics(qfont(), device_).horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& text) const
{
    Q_UNUSED(text);
    return QFontMetrics(qfont(), device_).height();
}

QSize Canvas::TextExtent(const QString& text) const
{
    const QFontMetrics fm(qfont(), device_);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

int Canvas::FontAscent() const
{
    return QFontMetrics(qfont(), device_).ascent();
}

int Canvas::FontDescent() const
{
    return QFontMetrics(qfont(), device_).descent();
}

int Canvas::AverageCharWidth() const
{
    return QFontMetrics(qfont(), device_).averageCharWidth();
}

void Canvas::drawTextLine(QPainter* p, int x, int y, const QString& line, bool expandTabs, int underlineIndex) const
{
    const QFont f = qfont();
    const QFontMetrics fm(f, device_);
    p->setFont(f);
    p->setPen(state_.font.Color());
    p->setBrush(Qt::NoBrush);
    const int baseline = y + fm.ascent();
    if (expandTabs && line.contains(QLatin1Char('\t'))) {
        const int stop = tabWidth(fm);
        int dx = 0;
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
            const QString piece = line.mid(start, tab < 0 ? -1 : tab - start);
            p->drawText(QPoint(x + dx, baseline), piece);
            dx += fm.horizontalAdvance(piece);
            if (tab < 0)
                break;
            dx = (dx / stop + 1) * stop;
            start = tab + 1;
        }
    } else {
        p->drawText(QPoint(x, baseline), line);
    }
    if (underlineIndex >= 0 && underlineIndex < line.size()) {
        const int from = x + lineWidth(fm, line.left(underlineIndex), expandTabs);
        const int width = fm.horizontalAdvance(line.at(underlineIndex));
        const int thickness = std::max(1, fm.lineWidth());
        p->fillRect(QRect(from, baseline + std::max(1, fm.underlinePos()) - thickness / 2, width, thickness),
                    state_.font.Color());
    }
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    const QSize extent = TextExtent(text);
    state_.penPos = QPoint(x + extent.width(), y);
    QPainter* p = active();
    if (!p)
        return;
    if (state_.brush.Style() == Brush::bsSolid)
        p->fillRect(QRect(QPoint(x, y), extent), state_.brush.Color());
    drawTextLine(p, x, y, text, false, -1);
}

void Canvas::TextRect(const Rect& clip, int x, int y, const QString& text)
{
    QPainter* p = active();
    if (!p)
        return;
    p->save();
    p->setClipRect(clip.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (state_.brush.Style() == Brush::bsSolid)
        p->fillRect(clip.ToQRect(), state_.brush.Color());
    drawTextLine(p, x, y, text, false, -1);
    p->restore();
}

int Canvas::DrawText(const QString& text, Rect& r, unsigned flags)
{
    const QFontMetrics fm(qfont(), device_);
    const bool expandTabs = flags & DT_EXPANDTABS;
    const std::vector<TextLine> lines = layoutLines(fm, text, r.Width(), flags);
    const int lineHeight = fm.height();
    const int total = int(lines.size()) * lineHeight;

    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, lineWidth(fm, line.text, expandTabs));
        r.Right = r.Left + widest;
        r.Bottom = r.Top + total;
        return total;
    }

    QPainter* p = active();
    if (!p || lines.empty())
        return total;

    int y = r.Top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_BOTTOM)
            y = r.Bottom - lineHeight;
        else if (flags & DT_VCENTER)
            y = r.Top + (r.Height() - lineHeight) / 2;
    }
    const bool clip = !(flags & DT_NOCLIP);
    p->save();
    if (clip)
        p->setClipRect(r.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    for (const TextLine& line : lines) {
        const int width = lineWidth(fm, line.text, expandTabs);
        int x = r.Left;
        if (flags & DT_CENTER)
            x = r.Left + (r.Width() - width) / 2;
        else if (flags & DT_RIGHT)
            x = r.Right - width;
        if (state_.brush.Style() == Brush::bsSolid)
            p->fillRect(QRect(x, y, width, lineHeight), state_.brush.Color());
        drawTextLine(p, x, y, line.text, expandTabs, line.underline);
        y += lineHeight;
    }
    p->restore();
    return total;
}
