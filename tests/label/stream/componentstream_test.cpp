// Objects to the text form and back through Qt's meta-object system: which
// properties are written and in what order, how each type looks, and how a
// file's values reach the setters (in file order, unknown ones skipped, bad
// ones refused with the line they stood on).

#include "label/elements/picture.h"
#include "label/fieldtypes.h"
#include "label/stream/componentreader.h"
#include "label/stream/componentwriter.h"
#include "label/stream/picturedata.h"
#include "label/stream/textparser.h"
#include "label/stream/textwriter.h"
#include "platform/canvas_tools.h"

#include <QBuffer>
#include <QColor>
#include <QObject>
#include <QPainter>

#include <gtest/gtest.h>

// Each setter appends the property's name to log, so tests can see which setters ran and in what
// order. Hidden is STORED false: it is never written, but reading still sets it. ReadOnly has no
// WRITE accessor, so it is neither written nor set.
class StreamBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(QString Hidden READ Hidden WRITE SetHidden STORED false)
    Q_PROPERTY(QString ReadOnly READ ReadOnly)

public:
    int Left() const { return left; }
    void SetLeft(int v) { left = v; log << QStringLiteral("Left"); }
    QString Hidden() const { return hidden; }
    void SetHidden(const QString& v) { hidden = v; log << QStringLiteral("Hidden"); }
    QString ReadOnly() const { return QStringLiteral("always"); }

    int left = 0;
    // This default is kept through a round trip because Hidden is not written;
    // RoundTripGivesEqualProperties checks it.
    QString hidden = QStringLiteral("not written");
    QStringList log;
};

// One property of each kind the stream handles, declared after the inherited ones. The StreamLast
// class info names Last, which the writer moves behind every other property despite its
// declaration order.
class StreamSample : public StreamBase {
    Q_OBJECT
    Q_CLASSINFO("StreamLast", "Last")
    Q_PROPERTY(int Last READ Last WRITE SetLast)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(TMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TStyles Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(QColor Colour READ Colour WRITE SetColour)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString OnClick READ OnClick WRITE SetOnClick)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(short Small READ Small WRITE SetSmall)
    Q_PROPERTY(uchar Byte READ Byte WRITE SetByte)
    Q_PROPERTY(::Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(TPicture Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)
    Q_PROPERTY(int Optional READ Optional WRITE SetOptional)

public:
    // Enumerators are written and read by name, for example mdThird; a bare number such as "Mode =
    // 1" is refused.
    enum TMode : quint8 { mdFirst, mdSecond, mdThird };
    Q_ENUM(TMode)
    enum TStyle { stBold = 1, stWide = 2, stTall = 4 };
    // The flags type is written as a bracketed list of member names, for example [stBold, stTall].
    Q_DECLARE_FLAGS(TStyles, TStyle)
    Q_FLAG(TStyles)

#define SAMPLE_PROP(Type, Name, member)                                                                                \
    Type Name() const { return member; }                                                                               \
    void Set##Name(const Type& v)                                                                                      \
    {                                                                                                                  \
        member = v;                                                                                                    \
        log << QStringLiteral(#Name);                                                                                  \
    }
    SAMPLE_PROP(int, Last, last)
    SAMPLE_PROP(bool, Flag, flag)
    SAMPLE_PROP(TMode, Mode, mode)
    SAMPLE_PROP(TStyles, Styles, styles)
    SAMPLE_PROP(QColor, Colour, colour)
    SAMPLE_PROP(QString, Text, text)
    SAMPLE_PROP(QString, OnClick, onClick)
    SAMPLE_PROP(double, Ratio, ratio)
    SAMPLE_PROP(short, Small, small)
    SAMPLE_PROP(uchar, Byte, byte)
    SAMPLE_PROP(QStringList, Items, items)
    SAMPLE_PROP(TPicture, Picture, picture)
    SAMPLE_PROP(TEFieldtype, Field, field)
    SAMPLE_PROP(int, Optional, optional)
#undef SAMPLE_PROP
    ::Font GetFont() const { return font; }
    void SetFont(const ::Font& v)
    {
        font = v;
        log << QStringLiteral("Font");
    }
    // The writer consults this Is<Name>Stored predicate, so Optional is written only while it is
    // nonzero.
    Q_INVOKABLE bool IsOptionalStored() const { return optional != 0; }

    int last = 0;
    bool flag = false;
    TMode mode = mdFirst;
    TStyles styles;
    QColor colour = Qt::white;
    QString text;
    QString onClick;
    double ratio = 1.0;
    short small = 0;
    uchar byte = 0;
    ::Font font;
    QStringList items;
    TPicture picture;
    TEFieldtype field = TEFieldtype::None;
    int optional = 0;
};
// Declared outside the class so that stBold | stTall combines into a TStyles value.
Q_DECLARE_OPERATORS_FOR_FLAGS(StreamSample::TStyles)

namespace {

// The property names in the order the writer produced them.
QStringList names(const std::vector<StreamProperty>& props)
{
    QStringList out;
    for (const StreamProperty& p : props)
        out << p.name;
    return out;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If the format cannot be encoded, save fails and the returned bytes stay empty.
    image.save(&buffer, format);
    return bytes;
}

QImage testImage()
{
    // A 12×7 image that is not uniform: black left half, red 3×3 corner, white elsewhere. A
    // pixel-by-pixel comparison therefore catches shifted or swapped data.
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 6, 7, Qt::black);
    p.fillRect(6, 0, 3, 3, Qt::red);
    return image;
}

void readText(QObject* o, const QString& body)
{
    const StreamObject tree = ParseComponentText(QStringLiteral("object S: TS\n") + body + QStringLiteral("end\n"));
    ReadComponentProperties(o, tree.properties);
}

TEST(ComponentStream, WritesStoredPropertiesInheritedFirstAndTheLastOnesLast)
{
    StreamSample s;
    // Inherited Left comes first, then StreamSample's properties in declaration order, with Font
    // split into subproperties and Last moved to the end. Empty Text, OnClick, Items and Picture,
    // zero Optional, Hidden and ReadOnly are absent.
    EXPECT_EQ(names(WriteComponentProperties(&s)),
              QStringList({"Left", "Flag", "Mode", "Styles", "Colour", "Ratio", "Small", "Byte", "Font.Charset",
                           "Font.Color", "Font.Height", "Font.Name", "Font.Pitch", "Font.Style", "Field", "Last"}))
        << "empty texts, lists and pictures, STORED false, read-only and Is<Name>Stored false are left out";

    s.text = QStringLiteral("x");
    s.onClick = QStringLiteral("ButtonClick");
    s.items = {QStringLiteral("a")};
    s.picture.Assign(testImage());
    s.optional = 3;
    const QStringList all = names(WriteComponentProperties(&s));
    // Left, Flag, Mode, Styles and Colour fill indexes 0 to 4, so the newly non-empty Text and
    // OnClick must sit at 5 and 6, in their declared places before Ratio.
    EXPECT_EQ(all.mid(5, 3), QStringList({"Text", "OnClick", "Ratio"}));
    EXPECT_TRUE(all.contains("Items.Strings") && all.contains("Picture.Data") && all.contains("Optional"));
    EXPECT_EQ(all.last(), QStringLiteral("Last"));
}

TEST(ComponentStream, EachTypeLooksAsInALabelFile)
{
    StreamSample s;
    s.flag = true;
    s.mode = StreamSample::mdThird;
    s.styles = StreamSample::stBold | StreamSample::stTall;
    s.colour = QColor(0x12, 0x34, 0x56);
    s.text = QStringLiteral("a'b");
    s.onClick = QStringLiteral("ButtonClick");
    s.ratio = 2.5;
    s.small = -3;
    s.font.SetName(QStringLiteral("Arial"));
    s.font.SetStyle(::Font::fsBold);
    s.font.SetColor(Qt::red);
    s.items = {QStringLiteral("one"), QStringLiteral("two")};
    s.field = TEFieldtype::NHSNo;
    // The header carries the object name S1 and the meta-object's class name. Lines end in CRLF, a
    // quote inside a string is doubled, and OnClick is written as a bare identifier.
    const QString text = QString::fromUtf8(WriteComponentText(WriteComponent(&s, QStringLiteral("S1"))));
    const char* lines[] = {
        "object S1: StreamSample\r\n",
        "  Flag = True\r\n",
        "  Mode = mdThird\r\n",
        "  Styles = [stBold, stTall]\r\n",
        "  Colour = 5649426\r\n", // 0x563412: blue, green, red
        "  Text = 'a''b'\r\n",
        "  OnClick = ButtonClick\r\n",
        "  Ratio = 2.5\r\n",
        "  Small = -3\r\n",
        "  Font.Charset = DEFAULT_CHARSET\r\n",
        "  Font.Color = clRed\r\n",
        "  Font.Name = 'Arial'\r\n",
        "  Font.Style = [fsBold]\r\n",
        "  Items.Strings = (\r\n    'one'\r\n    'two')\r\n",
        "  Field = NHSNo\r\n",
    };
    // Each line is searched for anywhere in the text, so this test checks how values look, not
    // their order.
    for (const char* line : lines)
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\nin\n" << text.toStdString();
}

TEST(ComponentStream, RoundTripGivesEqualProperties)
{
    StreamSample a;
    a.left = -12;
    a.last = 99;
    a.flag = true;
    a.mode = StreamSample::mdSecond;
    a.styles = StreamSample::stWide;
    a.colour = QColor(250, 1, 2);
    // CRLF, quotes and a 100-character run test how strings survive the text form.
    a.text = QStringLiteral("line 1\r\nline 'two'\r\n") + QString(100, QLatin1Char('z'));
    a.onClick = QStringLiteral("Handler");
    a.ratio = 0.1;
    // -32768 and 255 are the extreme values of short and uchar.
    a.small = -32768;
    a.byte = 255;
    a.font.SetName(QStringLiteral("Courier New"));
    a.font.SetHeight(-27);
    a.font.SetStyle(::Font::fsItalic | ::Font::fsUnderline);
    a.font.SetColor(QColor(1, 2, 3));
    // An empty entry and an apostrophe test list quoting.
    a.items = {QStringLiteral("x"), QString(), QStringLiteral("it's")};
    a.picture.Assign(testImage());
    a.field = TEFieldtype::APReason;
    a.optional = 5;

    StreamSample b;
    // The full cycle: properties to a tree, tree to text, text parsed back, and the values applied
    // to a fresh object.
    ReadComponentProperties(&b, ParseComponentText(WriteComponentText(WriteComponent(&a, "S"))).properties);
    // Starting at QObject's property count skips objectName. Hidden is excluded because it is not
    // written, and Font is compared by its own operator== below.
    for (int i = QObject::staticMetaObject.propertyCount(); i < a.metaObject()->propertyCount(); ++i) {
        const QMetaProperty p = a.metaObject()->property(i);
        if (qstrcmp(p.name(), "Hidden") == 0 || qstrcmp(p.name(), "Font") == 0)
            continue;
        EXPECT_EQ(p.read(&a), p.read(&b)) << p.name();
    }
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(b.hidden, QStringLiteral("not written"));
}

TEST(ComponentStream, ReadingUsesTheSettersInFileOrderAndSkipsWhatItDoesNotKnow)
{
    StreamSample s;
    readText(&s, QStringLiteral("  text = 'first'\n"
                                "  Frobnicate = 3\n"
                                "  Left = 4\n"
                                "  Font.Frob = 1\n"
                                "  Text.Data = {00}\n"
                                "  FONT.NAME = 'Tahoma'\n"
                                "  Font.Charset = ANSI_CHARSET\n"
                                "  Hidden = 'set anyway'\n"
                                "  ReadOnly = 'ignored'\n"
                                "  objectName = 'not a property'\n"
                                "  Text = 'second'\n"));
    // The lowercase "text" reaches SetText. Unknown names and subproperties such as Frobnicate,
    // Font.Frob and Text.Data are skipped. FONT.NAME and Font.Charset each call SetFont, so Font
    // is logged twice. Hidden is set although not stored. ReadOnly has no setter, and objectName
    // is not reached, so neither is logged. The last Text wins.
    EXPECT_EQ(s.log, QStringList({"Text", "Left", "Font", "Font", "Hidden", "Text"}));
    EXPECT_EQ(s.text, QStringLiteral("second"));
    EXPECT_EQ(s.font.Name(), QStringLiteral("Tahoma"));
    // ANSI_CHARSET reads as 0.
    EXPECT_EQ(s.font.Charset(), 0);
    EXPECT_EQ(s.hidden, QStringLiteral("set anyway"));
    EXPECT_TRUE(s.objectName().isEmpty());
    // Colours by name, by number and as the desktop's system colours.
    readText(&s, QStringLiteral("  Colour = clBtnFace\n  Font.Color = clWindowText\n"));
    // The system colour names give fixed values: F0F0F0 for clBtnFace and black for clWindowText.
    EXPECT_EQ(s.colour, QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(s.font.Color(), QColor(Qt::black));
    // The numeric form of the same system colour gives the same value.
    readText(&s, QStringLiteral("  Colour = -16777201\n"));
    EXPECT_EQ(s.colour, QColor(0xF0, 0xF0, 0xF0));
    // Colour and enumeration names are matched whatever their letter case, and a whole number is
    // accepted for a double property.
    readText(&s, QStringLiteral("  Colour = clnavy\n  Mode = MDSECOND\n  Flag = true\n  Ratio = 3\n"));
    EXPECT_EQ(s.colour, QColor(0, 0, 0x80));
    EXPECT_EQ(s.mode, StreamSample::mdSecond);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.ratio, 3.0);
}

// Hand-edited files may spell enumeration, set-member and boolean names in
// any letter case; writing them back gives the declared spelling.
TEST(ComponentStream, IdentifiersReadWhateverTheirCaseAndWriteBackExactly)
{
    struct Case {
        const char* read;
        const char* written;
    };
    const Case cases[] = {
        {"Field = surname", "  Field = Surname\r\n"},
        {"Field = NHSNO", "  Field = NHSNo\r\n"},
        {"Mode = MdThird", "  Mode = mdThird\r\n"},
        {"Flag = TRUE", "  Flag = True\r\n"},
        {"Flag = true", "  Flag = True\r\n"},
        {"Styles = [STBOLD, sttall]", "  Styles = [stBold, stTall]\r\n"},
        {"Font.Charset = symbol_charset", "  Font.Charset = SYMBOL_CHARSET\r\n"},
        {"Font.Style = [FSITALIC]", "  Font.Style = [fsItalic]\r\n"},
        {"Colour = CLNAVY", "  Colour = clNavy\r\n"},
    };
    for (const Case& c : cases) {
        // A fresh sample per case, so values read for an earlier case cannot show up in a later
        // one. Flag is always written, so "Flag = True" appears only if the read set it.
        StreamSample s;
        s.flag = false;
        try {
            readText(&s, QStringLiteral("  ") + QLatin1String(c.read) + QLatin1Char('\n'));
        } catch (const Exception& e) {
            ADD_FAILURE() << c.read << ": " << e.what();
            continue;
        }
        const QString text = QString::fromUtf8(WriteComponentText(WriteComponent(&s, QStringLiteral("S"))));
        EXPECT_TRUE(text.contains(QLatin1String(c.written))) << c.read << "\nwrote\n" << text.toStdString();
    }
    StreamSample s;
    // The sample starts true, so only a successful read of the mixed-case "fAlSe" can clear it.
    s.flag = true;
    readText(&s, QStringLiteral("  Flag = fAlSe\n"));
    EXPECT_FALSE(s.flag);
}

TEST(ComponentStream, ValuesThatDoNotFitAreRefusedWithTheirLine)
{
    const char* cases[] = {
        "Mode = mdFourth",    "Mode = 1",           "Flag = Yes",          "Left = 2147483648",
        "Small = 40000",      "Byte = -1",          "Text = 12",           "Colour = clPlaid",
        "Colour = 16777216",  "Styles = [stBold, stFat]", "Styles = stBold", "Items.Strings = ( 1 )",
        "Font.Height = 'x'",  "Picture.Data = {0350", "Picture.Data = {03504E47000102}", "Field = Nobody",
        "Left = 1.5",         "Font.Charset = NOT_A_CHARSET",
    };
    for (const char* c : cases) {
        StreamSample s;
        QString body = QStringLiteral("  Left = 1\n  ") + QLatin1String(c);
        // An opening brace with no closing one gets a '}' appended; "{0350" becomes "{0350}", so
        // the refusal comes from the value's content.
        if (!body.endsWith(QLatin1Char('}')) && body.contains(QLatin1Char('{')))
            body += QLatin1Char('}');
        try {
            readText(&s, body + QLatin1Char('\n'));
            ADD_FAILURE() << "accepted: " << c;
        } catch (const EReadError& e) {
            // The property name is the text before the first space, for example "Font.Height"; the
            // error must mention it.
            const QString name = QString::fromLatin1(c).section(QLatin1Char(' '), 0, 0);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Line 3: "))) << e.what();
            EXPECT_TRUE(e.message().contains(name)) << e.what();
        }
    }
}

TEST(ComponentStream, PicturesReadBackInEveryStoredFormat)
{
    const QImage image = testImage();
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        StreamSample a;
        // The picture is built from bytes already encoded in that format, so PNG, BMP and JPEG all
        // go through the same writer and reader.
        a.picture.LoadFromData(encoded(image, format));
        StreamSample b;
        ReadComponentProperties(&b, ParseComponentText(WriteComponentText(WriteComponent(&a, "S"))).properties);
        EXPECT_EQ(b.picture.Format(), QByteArray(format));
        // The stored bytes must match exactly, so even the JPEG comes back without being
        // re-encoded.
        EXPECT_EQ(b.picture.Data(), a.picture.Data()) << format;
        EXPECT_EQ(b.picture.Image().size(), image.size());
        // The type tag leads the stored bytes.
        EXPECT_TRUE(EncodePictureData(a.picture.Data(), a.picture.Format()).mid(1).startsWith(format));
    }
    // Older files: the class's name as the tag, the bitmap's byte count before it.
    const QByteArray bmp = encoded(image, "BMP");
    // The first byte, 7, is the length of "TBitmap", which follows it.
    QByteArray legacy = QByteArray("\x07TBitmap");
    const quint32 n = quint32(bmp.size());
    // The byte count is appended least significant byte first; for example, 1000 bytes give E8 03
    // 00 00.
    legacy.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF)).append(char((n >> 16) & 0xFF)).append(char(n >> 24));
    legacy.append(bmp);
    StreamSample c;
    readText(&c, QStringLiteral("  Picture.Data = {%1}\n").arg(QString::fromLatin1(legacy.toHex())));
    // The BMP may be decoded into another pixel format, so it is converted to RGB32 before the
    // pixel comparison.
    EXPECT_EQ(c.picture.Image().convertToFormat(QImage::Format_RGB32), image);
    // A picture that claims a giant size is refused, not allocated.
    QByteArray giant = encoded(QImage(1, 1, QImage::Format_RGB32), "BMP");
    giant[18] = '\xFF'; giant[19] = '\xFF'; giant[20] = '\x00'; // width 65535
    giant[22] = '\xFF'; giant[23] = '\xFF'; giant[24] = '\x00'; // height 65535
    QImage out;
    // The header is re-encoded with the current writer, and decoding it must return false.
    EXPECT_FALSE(DecodePictureData(EncodePictureData(giant, "BMP"), out));
}

} // namespace

#include "componentstream_test.moc"
