#include "lib1/xmlutils.h"

#include <QXmlStreamReader>

#include <vector>

namespace {

// The exchange documents nest four deep (root, record, field, text); this
// leaves ample room for documents from other writers while keeping the DOM
// shallow whatever the input.
constexpr int kMaxKeptDepth = 32;

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendEscaped(QString& out, const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
            continue;
        }
        switch (ch.unicode()) {
        case u'<': out += QLatin1String("&#60;"); break;
        case u'>': out += QLatin1String("&#62;"); break;
        case u'&': out += QLatin1String("&#38;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        case u'"': out += QLatin1String("&#34;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        case u'\n': out += QLatin1String("&#10;"); break;
        default:
            // A lone surrogate or a control character would make the whole
            // document unreadable; drop just that character.
            if (!ch.isSurrogate() && isXmlChar(ch.unicode()))
                out += ch;
            break;
        }
    }
}

} // namespace

QDomElement QuickRecordCreate(QDomDocument& DD, const QString& Element)
{
    QDomElement e = DD.createElement(Element);
    DD.documentElement().appendChild(e);
    return e;
}

QDomElement QuickElementCreate(QDomDocument& DD, QDomNode DN, const QString& Element, const QString& Value)
{
    QDomElement e = DD.createElement(Element);
    e.appendChild(DD.createTextNode(Value));
    DN.appendChild(e);
    return e;
}

QString getXMLtext(const QDomNode& node, const QString& name)
{
    try {
        if (node.isNull())
            return QString();
        const QDomElement e = node.firstChildElement(name);
        if (e.isNull())
            return QString();
        // Walk the subtree without recursion, collecting text in document order.
        QString out;
        QDomNode n = e.firstChild();
        while (!n.isNull()) {
            if (n.isText() || n.isCDATASection())
                out += n.nodeValue();
            if (n.isElement() && n.hasChildNodes()) {
                n = n.firstChild();
                continue;
            }
            while (n.nextSibling().isNull()) {
                n = n.parentNode();
                if (n.isNull() || n == e)
                    return out;
            }
            n = n.nextSibling();
        }
        return out;
    } catch (...) {
        return QString();
    }
}

QDomDocument NewXmlDocument(const QString& rootName)
{
    QDomDocument doc;
    doc.appendChild(doc.createElement(rootName));
    return doc;
}

QString XmlDocumentText(const QDomDocument& doc)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    const QDomElement root = doc.documentElement();
    if (!root.isNull()) {
        // Depth-first without recursion: an element's end tag is written when
        // the walk leaves it.
        QDomNode n = root;
        while (true) {
            if (n.isElement()) {
                const QString name = n.nodeName();
                out += QLatin1Char('<') + name + QLatin1Char('>');
                if (n.hasChildNodes()) {
                    n = n.firstChild();
                    continue;
                }
                out += QLatin1String("</") + name + QLatin1Char('>');
            } else if (n.isText() || n.isCDATASection()) {
                appendEscaped(out, n.nodeValue());
            }
            // Climb until a node with a next sibling, closing elements on the way.
            while (n != root && n.nextSibling().isNull()) {
                n = n.parentNode();
                out += QLatin1String("</") + n.nodeName() + QLatin1Char('>');
            }
            if (n == root)
                break;
            n = n.nextSibling();
        }
    }
    out += QLatin1String("\r\n");
    return out;
}

namespace {

// Qt's reader checks each attribute against all earlier ones of its element,
// so thousands of attributes on one element take time by their square. The
// documents we read carry a handful; more than this on one element refuses
// the text in one linear pass, before the reader sees it.
constexpr int kMaxAttributes = 64;

bool attributesWithinLimit(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipPast = [&](QStringView end) {
        const qsizetype at = text.indexOf(end, i);
        i = at < 0 ? n : at + end.size();
    };
    while (i < n) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            return true;
        i = lt + 1;
        const QStringView rest = text.mid(i);
        if (rest.startsWith(QLatin1String("!--"))) {
            skipPast(u"-->");
            continue;
        }
        if (rest.startsWith(QLatin1String("![CDATA["))) {
            skipPast(u"]]>");
            continue;
        }
        if (rest.isEmpty() || rest.front() == QLatin1Char('/') || rest.front() == QLatin1Char('!')
            || rest.front() == QLatin1Char('?'))
            continue;
        // A start tag: its '=' signs outside quoted values are its attributes.
        int attributes = 0;
        QChar quote;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('=')) {
                if (++attributes > kMaxAttributes)
                    return false;
            } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
                break;
            }
        }
    }
    return true;
}

} // namespace

bool ParseXmlDocument(const QString& text, QDomDocument& doc)
{
    doc = QDomDocument();
    if (!attributesWithinLimit(text))
        return false;
    QDomDocument built;
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    // The open elements that are kept; the document itself is the parent of
    // the first (it only comes to life with its first node).
    std::vector<QDomNode> kept;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth <= kMaxKeptDepth) {
                QDomElement e = built.createElement(reader.qualifiedName().toString());
                if (kept.empty())
                    built.appendChild(e);
                else
                    kept.back().appendChild(e);
                kept.push_back(e);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth <= kMaxKeptDepth)
                kept.pop_back();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!kept.empty())
                kept.back().appendChild(built.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return false;
    doc = built;
    return true;
}
