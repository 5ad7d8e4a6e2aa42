#include "platform/printing/text_job.h"

#include "platform/canvas.h"
#include "platform/printing/printer.h"

namespace {

// A line cut into pieces that fit the width: at blanks where it can, inside
// a word only when the word alone is too wide.
QStringList wrap(const Canvas& canvas, const QString& line, int width)
{
    if (width <= 0 || canvas.TextWidth(line) <= width)
        return {line};
    QStringList pieces;
    QString current;
    auto flushWord = [&](QString word) {
        // A word wider than the line is cut where it must be.
        while (canvas.TextWidth(word) > width && word.size() > 1) {
            qsizetype fit = 1;
            while (fit < word.size() && canvas.TextWidth(word.left(fit + 1)) <= width)
                ++fit;
            pieces << word.left(fit);
            word = word.mid(fit);
        }
        current = word;
    };
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (canvas.TextWidth(candidate) <= width) {
            current = candidate;
            continue;
        }
        if (!current.isEmpty())
            pieces << current;
        current.clear();
        flushWord(word);
    }
    if (!current.isEmpty() || pieces.isEmpty())
        pieces << current;
    return pieces;
}

} // namespace

void PrintTextLines(Printer& printer, const QStringList& lines, const QString& title)
{
    printer.SetTitle(title);
    printer.BeginDoc();
    try {
        Canvas& canvas = printer.canvas();
        Font font;
        font.SetName(QStringLiteral("Courier New"));
        font.SetPixelsPerInch(printer.PixelsPerInchY());
        font.SetSize(10);
        canvas.SetFont(font);
        const int lineHeight = qMax(1, canvas.TextHeight(QStringLiteral("Wg")));
        const int margin = printer.PixelsPerInchY() / 4;
        const int width = printer.PageWidth() - 2 * margin;
        int y = margin;
        for (const QString& line : lines) {
            // Long lines run on below rather than off the page.
            for (const QString& piece : wrap(canvas, line, width)) {
                if (y + lineHeight > printer.PageHeight() - margin && y > margin) {
                    printer.NewPage();
                    y = margin;
                }
                canvas.TextOut(margin, y, piece);
                y += lineHeight;
            }
        }
        printer.EndDoc();
    } catch (...) {
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}
