#include "platform/printing/text_job.h"

#include "platform/canvas.h"
#include "platform/printing/printer.h"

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
        int y = margin;
        for (const QString& line : lines) {
            if (y + lineHeight > printer.PageHeight() - margin && y > margin) {
                printer.NewPage();
                y = margin;
            }
            canvas.TextOut(margin, y, line);
            y += lineHeight;
        }
        printer.EndDoc();
    } catch (...) {
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}
