#pragma once
// The small DOM helpers the exchange documents are built and read with, and
// the documents' own text form: an XML declaration, the whole content on one
// line, a start and an end tag for every element, and the five markup
// characters written as numeric references.

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Creates an element and appends it as the last child of DD's document element.
QDomElement QuickRecordCreate(QDomDocument& DD, const QString& Element);
// Creates an element holding one text node with Value as the last child of DN.
QDomElement QuickElementCreate(QDomDocument& DD, QDomNode DN, const QString& Element, const QString& Value);
// The text content of node's first child element called name; empty when
// there is none or node is null.
QString getXMLtext(const QDomNode& node, const QString& name);

// A new document whose document element is rootName.
QDomDocument NewXmlDocument(const QString& rootName);
// The document in the exchange form, ending in CR LF. Characters that XML
// cannot carry at all are left out; CR and LF in text are written as
// references so that the content stays on one line and reads back unchanged.
QString XmlDocumentText(const QDomDocument& doc);
// Parses a document into doc; false (doc left empty) when the text is not
// well-formed. Takes time in proportion to the text however deeply it nests:
// elements nested past the depth any exchange document uses are not kept as
// elements, but their text still counts towards their ancestors' text; an
// element with more attributes than any document uses (64) makes the text
// no document.
bool ParseXmlDocument(const QString& text, QDomDocument& doc);
