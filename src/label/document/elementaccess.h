#pragma once
// The few things a label window does to its elements, asked through their
// published properties so the window needs nothing beyond them: the text
// element's text, font height and stretch flag, the barcode elements' codes
// and every element's field kind.

#include <QString>
#include <QStringList>

class QObject;

namespace ElementAccess {

bool isTextElement(const QObject* element);    // TELabel
bool isPdf417Element(const QObject* element);  // TEStPDF417Barcode
bool isBarcodeElement(const QObject* element); // TEStBarcode

int fontHeight(const QObject* element);
void setFontHeight(QObject* element, int height);
bool stretchText(const QObject* element);

QString text(const QObject* element);
void setText(QObject* element, const QString& text);
QString code(const QObject* element);
void setCode(QObject* element, const QString& code);
// Field := None (the text or code is left as it is).
void setFieldNone(QObject* element);

// A text as the lines of a list (line breaks CR LF, CR or LF; a final line
// break adds no empty line), and back (every line followed by CR LF).
QStringList linesOf(const QString& text);
QString textOf(const QStringList& lines);

} // namespace ElementAccess
