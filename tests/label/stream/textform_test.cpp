// The text form on its own: how values look on a line, that whatever the
// writer produces parses back to the same tree, and that damaged text fails
// with the line it failed on instead of crashing or growing without bound.

#include "label/stream/textparser.h"
#include "label/stream/textwriter.h"

#include <gtest/gtest.h>

namespace {

// Checks the text form of a component stream in both directions. Small helpers wrap a single
// property value in a minimal object block and hand it to ParseComponentText, so each value case
// can be compared with a StreamValue built in code. Writer tests build StreamObject trees by hand
// and compare the output of WriteComponentText byte for byte, while the round-trip test feeds the
// writer's output back into the parser and compares the trees after zeroing the recorded lines.
// Failure tests catch EParserError and check that its message starts with the line prefix and
// names the reason, and the size tests build inputs one step past each StreamLimits bound.
StreamObject parse(const QString& text) { return ParseComponentText(text); }

StreamValue valueOf(const QString& valueText)
{
    // Wraps the value text as the only property P of an object A of class TA, so the value is
    // parsed in a real context; the closing end sits on its own line so that multi-line values
    // such as lists and binary blocks end before it.
    const StreamObject o = parse(QStringLiteral("object A: TA\n  P = ") + valueText + QStringLiteral("\nend\n"));
    EXPECT_EQ(o.properties.size(), 1u);
    // When the parse yields no property, the size check has already recorded a failure, and an
    // empty StreamValue is returned so that the caller's comparison fails instead of reading from
    // an empty vector.
    return o.properties.empty() ? StreamValue() : o.properties.front().value;
}

StreamValue listOf(std::initializer_list<StreamValue> items)
{
    // Builds a List-kind value by setting kind and items directly, for the parenthesised list case
    // in the table.
    StreamValue v;
    v.kind = StreamValue::List;
    v.items = items;
    return v;
}

struct ValueCase {
    const char* text;
    StreamValue value;
};

TEST(TextForm, ValuesReadAsTheyAreWritten)
{
    // Each row pairs value text with its expected parsed value. $FFFFFFFF reads as -1, so an
    // eight-digit hex literal is taken as a signed 32-bit value. #13#10 and #$41 are character
    // codes joined to quoted pieces with no separator, #163 becomes the pound sign, and 'ab' + ...
    // + 'ef' joins across lines. Line breaks inside the binary braces are ignored.
    const ValueCase cases[] = {
        {"42", StreamValue::fromInteger(42)},
        {"-7", StreamValue::fromInteger(-7)},
        {"$FF", StreamValue::fromInteger(255)},
        {"$FFFFFFFF", StreamValue::fromInteger(-1)},
        {"9223372036854775807", StreamValue::fromInteger(9223372036854775807LL)},
        {"1.5", StreamValue::fromFloat(1.5)},
        {"-2.5E3", StreamValue::fromFloat(-2500.0)},
        {"clWhite", StreamValue::fromIdentifier("clWhite")},
        {"'it''s'", StreamValue::fromString("it's")},
        {"''", StreamValue::fromString("")},
        {"'one'#13#10'two'", StreamValue::fromString("one\r\ntwo")},
        {"#13#10'x'", StreamValue::fromString("\r\nx")},
        {"#$41'B'", StreamValue::fromString("AB")},
        {"#163'5'", StreamValue::fromString(QString::fromUtf8("\xC2\xA3" "5"))},
        {"'ab' +\n    'cd' +\n 'ef'", StreamValue::fromString("abcdef")},
        {"[]", StreamValue::fromSet({})},
        {"[fsBold, fsItalic]", StreamValue::fromSet({"fsBold", "fsItalic"})},
        {"{}", StreamValue::fromBinary({})},
        {"{0A1B\n   FF}", StreamValue::fromBinary(QByteArray::fromHex("0A1BFF"))},
        {"(\n 'a'\n 'b')", listOf({StreamValue::fromString("a"), StreamValue::fromString("b")})},
    };
    // The raw text is streamed on a failure so that the failing row can be identified.
    for (const ValueCase& c : cases)
        EXPECT_EQ(valueOf(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextForm, WriterShapeOfALabelFile)
{
    StreamObject root;
    root.name = "MDILabel";
    root.className = "TMDILabel";
    // The third member of each property is its line, left at 0 because only the written text is
    // checked here.
    root.properties = {
        {"Left", StreamValue::fromInteger(0), 0},
        {"Caption", StreamValue::fromString("it's"), 0},
        {"Font.Style", StreamValue::fromSet({"fsBold", "fsItalic"}), 0},
        {"OnActivate", StreamValue::fromIdentifier("FormActivate"), 0},
    };
    StreamObject child;
    child.name = "ELabel1";
    child.className = "TELabel";
    child.properties = {
        {"Text", StreamValue::fromString("Name:\r\n[SURNAME]"), 0},
        {"Picture.Data", StreamValue::fromBinary(QByteArray(40, '\x01')), 0},
    };
    root.children.push_back(child);
    // Lines end in CR LF and each nesting level indents two spaces. A string with a line break is
    // written as quoted pieces joined by #13#10. The 40 bytes of binary data become 80 hex digits,
    // broken after 64 digits (32 bytes), with the closing brace after the last 16 digits, indented
    // two spaces deeper than the property.
    const QByteArray expected = "object MDILabel: TMDILabel\r\n"
                                "  Left = 0\r\n"
                                "  Caption = 'it''s'\r\n"
                                "  Font.Style = [fsBold, fsItalic]\r\n"
                                "  OnActivate = FormActivate\r\n"
                                "  object ELabel1: TELabel\r\n"
                                "    Text = 'Name:'#13#10'[SURNAME]'\r\n"
                                "    Picture.Data = {\r\n"
                                "      0101010101010101010101010101010101010101010101010101010101010101\r\n"
                                "      0101010101010101}\r\n"
                                "  end\r\n"
                                "end\r\n";
    EXPECT_EQ(WriteComponentText(root), expected);
}

TEST(TextForm, LongTextsAreSplitAndJoinedBack)
{
    // 130 characters are too many for one piece, so the writer splits the string; the check
    // expects the value to start on the next line, four spaces in, with a first piece of 64
    // characters followed by ' +.
    const QString long130 = QString(130, QLatin1Char('x'));
    StreamObject o;
    o.className = "TA";
    o.properties = {{"Text", StreamValue::fromString(long130), 0}};
    const QString written = QString::fromUtf8(WriteComponentText(o));
    EXPECT_TRUE(written.contains(QStringLiteral("  Text =\r\n    '") + QString(64, QLatin1Char('x')) + QStringLiteral("' +\r\n")))
        << written.toStdString();
    // Parsing the written text joins the pieces back into the original 130 characters.
    EXPECT_EQ(parse(written).properties.front().value.text, long130);
}

TEST(TextForm, WhateverIsWrittenParsesBackToTheSameTree)
{
    // The strings stress quoting and splitting: a lone quote, doubled quotes, control characters,
    // exactly 64 characters, 65 quotes that each double when written, and non-Latin text longer
    // than one piece. The round trip passes only if the surrogate pair survives the split.
    const QString texts[] = {
        QString(),
        QStringLiteral("'"),
        QStringLiteral("''''"),
        QStringLiteral("\r\n"),
        QStringLiteral("a\tb\x01\x7f"),
        QString(64, QLatin1Char('q')),
        QString(65, QLatin1Char('\'')),
        QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ") + QString(70, QChar(0x00E9)),
        // A surrogate pair exactly across a split point.
        QString(63, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z"),
    };
    StreamObject root;
    root.name = "W";
    root.className = "TW";
    int i = 0;
    for (const QString& t : texts)
        root.properties.push_back({QStringLiteral("T%1").arg(i++), StreamValue::fromString(t), 0});
    // A float with no exact binary form, a large exponent, a whole number, the smallest 64-bit
    // integer, and bytes that include 00 and FF check that number and binary forms come back
    // exactly.
    root.properties.push_back({"F", StreamValue::fromFloat(0.1), 0});
    root.properties.push_back({"G", StreamValue::fromFloat(1e20), 0});
    root.properties.push_back({"H", StreamValue::fromFloat(-3.0), 0});
    root.properties.push_back({"N", StreamValue::fromInteger(-9223372036854775807LL - 1), 0});
    root.properties.push_back({"B", StreamValue::fromBinary(QByteArray("\x00\xff\x10", 3)), 0});
    // The child is copied before root has children, so the result is root holding C, which holds
    // another C: three levels with the same properties.
    StreamObject child = root;
    child.name = "C";
    root.children.push_back(child);
    root.children.front().children.push_back(child);

    // The writer's bytes go straight into the parser, so exactly what would be stored is what gets
    // read back.
    StreamObject back = ParseComponentText(WriteComponentText(root));
    // Lines are where the text put them; the rest must match exactly.
    std::function<void(StreamObject&)> clearLines = [&](StreamObject& o) {
        o.line = 0;
        for (StreamProperty& p : o.properties)
            p.line = 0;
        for (StreamObject& c : o.children)
            clearLines(c);
    };
    clearLines(back);
    EXPECT_EQ(back, root);
}

TEST(TextForm, DamagedTextFailsNamingItsLine)
{
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"object A: TA\n  Caption = 'open\nend\n", 2, "Unterminated string"},
        {"object A: TA\n  Caption = 'x' +\n", 3, "Unexpected end of file"},
        {"object A: TA\n  Left = 1\n", 3, "Unexpected end of file"},
        {"object A: TA\n  Left 1\nend\n", 2, "'=' expected"},
        {"object A: TA\n  Data = {0A1}\nend\n", 2, "Invalid binary value"},
        {"object A: TA\n  Data = {0A\n  ZZ}\nend\n", 3, "Invalid binary value"},
        {"object A: TA\n  Left = 99999999999999999999999\nend\n", 2, "Number out of range"},
        {"object A: TA\n  Left = 1.5E99999\nend\n", 2, "Number out of range"},
        {"object A: TA\n  Left = 12abc\nend\n", 2, "Invalid number"},
        {"object A: TA\n  S = [a, ]\nend\n", 2, "Set member expected"},
        {"object A: TA\n  S = #1114112\nend\n", 2, "Invalid character code"},
        {"object A: TA\nend\nobject B: TB\nend\n", 3, "Unexpected text after the last end"},
        {"TPF0\x07TMDILabel", 1, "object expected"},
        {"", 1, "Unexpected end of file"},
        {"object A: TA\n  X = @\nend\n", 2, "Invalid property value"},
    };
    // A parse that returns instead of throwing counts as a failure; any exception other than
    // EParserError escapes the loop, and gtest reports it as a failure.
    for (const Case& c : cases) {
        try {
            ParseComponentText(QByteArray(c.text));
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const EParserError& e) {
            // The message must begin with the line prefix and contain the reason somewhere after
            // it, so the wording around the reason may vary.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Line %1: ").arg(c.line))) << e.what() << " for " << c.text;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.what))) << e.what() << " for " << c.text;
        }
    }
}

TEST(TextForm, SizesAreBoundedWhateverTheFileClaims)
{
    // Checks only the reason, not the line, for each input that goes past a bound.
    auto fails = [](const QByteArray& text, const char* what) {
        try {
            ParseComponentText(text);
            ADD_FAILURE() << "parsed a text of " << text.size() << " bytes";
        } catch (const EParserError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(what))) << e.what();
        }
    };
    // MaxDepth + 1 nested object headers with no ends: the depth error must be the one reported,
    // not the end of file.
    QByteArray deep;
    for (int i = 0; i <= StreamLimits::MaxDepth; ++i)
        deep += "object A: TA\n";
    fails(deep, "nested too deeply");
    QByteArray lists = "object A: TA\n P = ";
    // Open parentheses nest lists, and they count toward the same depth bound as objects.
    lists += QByteArray(StreamLimits::MaxDepth + 1, '(');
    fails(lists, "nested too deeply");
    // A single quoted string one character longer than MaxTextLength.
    fails("object A: TA\n T = '" + QByteArray(StreamLimits::MaxTextLength + 1, 'x') + "'\nend\n", "Text too long");
    QByteArray pieces = "object A: TA\n T = ";
    // Each piece of 8000 characters is within the bound, but together they exceed it, so the bound
    // applies to the joined string and not to each piece.
    for (int i = 0; i < StreamLimits::MaxTextLength / 8000 + 1; ++i)
        pieces += "'" + QByteArray(8000, 'y') + "'+";
    fails(pieces + "''\nend\n", "Text too long");
    // Two hex digits make one byte, so 2 * MaxBinaryBytes + 2 digits decode to MaxBinaryBytes + 1
    // bytes.
    fails("object A: TA\n B = {" + QByteArray(2 * StreamLimits::MaxBinaryBytes + 2, 'A') + "}\nend\n", "too large");
    // A file of spaces one byte over MaxFileBytes must fail on its size alone.
    fails(QByteArray(StreamLimits::MaxFileBytes + 1, ' '), "too large");
    QByteArray many = "object A: TA\n";
    // MaxNodes + 1 properties in one object must exceed the node bound.
    for (int i = 0; i <= StreamLimits::MaxNodes; ++i)
        many += "P=1\n";
    fails(many + "end\n", "too many");
    // Deep but within the bound is fine.
    QByteArray ok;
    // Exactly MaxDepth objects, each closed, parse without error, so the depth bound itself is
    // allowed.
    for (int i = 0; i < StreamLimits::MaxDepth; ++i)
        ok += "object A: TA\n";
    for (int i = 0; i < StreamLimits::MaxDepth; ++i)
        ok += "end\n";
    EXPECT_NO_THROW(ParseComponentText(ok));
}

TEST(TextForm, OlderFilesInTheWindowsCodePageRead)
{
    // Not UTF-8: taken as Windows-1252, where 0xA3 is the pound sign and 0x80 the euro.
    const StreamObject o = ParseComponentText(QByteArray("object A: TA\r\n  Caption = '\xA3" "5 \x80'\r\nend\r\n"));
    EXPECT_EQ(o.properties.front().value.text, QString::fromUtf8("\xC2\xA3" "5 \xE2\x82\xAC"));
    // UTF-8 with a byte-order mark.
    const StreamObject u = ParseComponentText(QByteArray("\xEF\xBB\xBFobject A: TA\n  Caption = '\xC2\xA3'\nend\n"));
    // The three-byte mark is skipped, and the two-byte UTF-8 sequence reads as one character.
    EXPECT_EQ(u.properties.front().value.text, QString::fromUtf8("\xC2\xA3"));
}

TEST(TextForm, HeaderForms)
{
    // The header uses inherited instead of object and has an index in brackets after the class; a
    // child header that gives only a class yields an empty name.
    const StreamObject o = parse(QStringLiteral("inherited A: TA [2]\n  inline = 1\n  object TB\n  end\nend\n"));
    EXPECT_EQ(o.keyword, QStringLiteral("inherited"));
    EXPECT_EQ(o.className, QStringLiteral("TA"));
    ASSERT_EQ(o.properties.size(), 1u); // "inline = 1" is a property, not a block
    ASSERT_EQ(o.children.size(), 1u);
    EXPECT_TRUE(o.children.front().name.isEmpty());
    EXPECT_EQ(o.children.front().className, QStringLiteral("TB"));
}

} // namespace
