#pragma once
// Lines of plain text printed as one job on the current printer, as a
// printer text file does: top to bottom in the printer's own font, a new
// page whenever the next line would not fit.

#include <QString>
#include <QStringList>

class Printer;

// Prints the lines (an empty list still prints one empty page) as a
// document titled title. Errors of the printer reach the caller; the
// document is then dropped, never left half sent.
void PrintTextLines(Printer& printer, const QStringList& lines, const QString& title);
