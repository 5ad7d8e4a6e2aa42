// The RTF reader: what it makes of small documents of the kinds the program's
// descriptions and simple editors write, and of broken or hostile input.

#include "label/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

#include <gtest/gtest.h>

// The libFuzzer entry point, declared with C linkage so that FuzzCorpusReplays can call it
// directly on each byte prefix; every call must return 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The table below names only what each case checks.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Fills doc in place, so callers can still read formats from it afterwards. The default font is
// fixed at Liberation Sans 9 pt; the size checks below come from explicit \fs words, not from this
// default.
QString read(const QByteArray& rtf, QTextDocument& doc)
{
    RtfDefaults defaults;
    defaults.font = QFont(QStringLiteral("Liberation Sans"), 9);
    ReadRtf(rtf, doc, defaults);
    return doc.toPlainText();
}

// The format of the first character of `probe` in the document.
QTextCharFormat formatOf(QTextDocument& doc, const QString& probe)
{
    const int at = doc.toPlainText().indexOf(probe);
    // The probe is streamed into the failure message, so a case whose probe never reached the
    // plain text names that probe.
    EXPECT_GE(at, 0) << qPrintable(probe);
    QTextCursor cursor(&doc);
    // QTextCursor::charFormat reports the format of the character before the cursor, so the cursor
    // goes to at + 1 to read the probe's first character. If the probe is missing, at is -1 and
    // the cursor lands at position 0.
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

Qt::Alignment alignmentOf(QTextDocument& doc, const QString& probe)
{
    // findBlock returns the paragraph that holds the probe's first character. Masking with
    // AlignHorizontal_Mask drops any vertical bits, so a case compares only left, centre or right.
    return doc.findBlock(doc.toPlainText().indexOf(probe)).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

// One document and what it must yield. Each empty optional and an empty family skip that check. An
// empty probe skips every format check, so only the whole plain text is compared.
struct Case {
    const char* name;
    QByteArray rtf;
    QString text; // the whole plain text
    QString probe;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> color;
    std::optional<Qt::Alignment> align;
    std::optional<qreal> points;
    QString family;
};

// The colour table's first entry is empty, so \cf1 is red and \cf2 is blue. Font f1 has a nested
// \panose destination before its name; font_from_table expects the family to be exactly "Times New
// Roman", without it.
const QByteArray Tables = "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman{\\*\\panose 0203}Times New Roman;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

class RtfCases : public ::testing::TestWithParam<Case> {};

TEST_P(RtfCases, ReadsTextAndFormat)
{
    const Case& c = GetParam();
    QTextDocument doc;
    EXPECT_EQ(read(c.rtf, doc), c.text);
    if (c.probe.isEmpty())
        return;
    const QTextCharFormat f = formatOf(doc, c.probe);
    if (c.bold) {
        // Bold is tested as a weight at or above QFont::Bold, so a heavier weight also counts as
        // bold.
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, *c.bold);
    }
    if (c.italic) {
        EXPECT_EQ(f.fontItalic(), *c.italic);
    }
    if (c.underline) {
        EXPECT_EQ(f.fontUnderline(), *c.underline);
    }
    if (c.color) {
        EXPECT_EQ(f.foreground().color(), *c.color);
    }
    if (c.align) {
        EXPECT_EQ(alignmentOf(doc, c.probe), *c.align);
    }
    if (c.points) {
        EXPECT_DOUBLE_EQ(f.fontPointSize(), *c.points);
    }
    if (!c.family.isEmpty()) {
        // Only the first family is compared. value(0) gives an empty string when the list is
        // empty, so the check fails instead of indexing out of range.
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), c.family);
    }
}

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfCases,
    ::testing::Values(
        Case{.name = "bold_then_plain", .rtf = "{\\rtf1 a\\b bold\\b0  b}", .text = "abold b", .probe = "bold", .bold = true},
        Case{.name = "bold_ends_with_group", .rtf = "{\\rtf1 {\\b x}y}", .text = "xy", .probe = "y", .bold = false},
        Case{.name = "italic_underline", .rtf = "{\\rtf1 \\i\\ul iu\\ulnone\\i0 n}", .text = "iun", .probe = "iu", .italic = true, .underline = true},
        Case{.name = "underline_off", .rtf = "{\\rtf1 \\ul u\\ulnone n}", .text = "un", .probe = "n", .underline = false},
        Case{.name = "colour_from_table", .rtf = "{\\rtf1" + Tables + "\\cf1 red\\cf2 blue\\cf0 auto}", .text = "redblueauto", .probe = "blue", .color = Blue},
        Case{.name = "colour_zero_is_default", .rtf = "{\\rtf1" + Tables + "\\cf1 r\\cf0 auto}", .text = "rauto", .probe = "auto", .color = QColor(Qt::black)},
        Case{.name = "colour_outside_table", .rtf = "{\\rtf1" + Tables + "\\cf9 x}", .text = "x", .probe = "x", .color = QColor(Qt::black)},
        Case{.name = "centred_paragraph", .rtf = "{\\rtf1 \\qc Title\\par\\pard body}", .text = "Title\nbody", .probe = "Title", .align = Qt::AlignHCenter},
        Case{.name = "pard_resets_alignment", .rtf = "{\\rtf1 \\qc Title\\par\\pard body}", .text = "Title\nbody", .probe = "body", .align = Qt::AlignLeft},
        Case{.name = "right_aligned", .rtf = "{\\rtf1 \\qr r\\par}", .text = "r\n", .probe = "r", .align = Qt::AlignRight},
        Case{.name = "font_size_half_points", .rtf = "{\\rtf1 \\fs20 ten\\fs16 eight}", .text = "teneight", .probe = "eight", .points = 8.0},
        Case{.name = "font_from_table", .rtf = "{\\rtf1" + Tables + "\\f1 roman}", .text = "roman", .probe = "roman", .family = QStringLiteral("Times New Roman")},
        Case{.name = "escaped_specials", .rtf = "{\\rtf1 \\{x\\}\\\\}", .text = "{x}\\"},
        Case{.name = "hex_escape_cp1252", .rtf = "{\\rtf1 caf\\'e9 \\'80}", .text = QStringLiteral("caf\u00e9 \u20ac")},
        Case{.name = "unicode_with_fallback", .rtf = "{\\rtf1 \\u8364?5 \\uc2\\u9731 xx!}", .text = QStringLiteral("\u20ac5 \u2603!")},
        Case{.name = "unicode_surrogates", .rtf = "{\\rtf1 \\u-10179?\\u-8704?}", .text = QStringLiteral("\U0001F600")},
        Case{.name = "unknown_destinations_skipped", .rtf = "{\\rtf1{\\*\\generator Riched20;}{\\stylesheet{\\s0 Normal;}}{\\info{\\author me}}"
             "{\\*\\unknowndest hidden}{\\pict\\bin3 {{{}shown}", .text = "shown"},
        Case{.name = "unknown_words_ignored", .rtf = "{\\rtf1\\viewkind4\\sl276\\slmult1 \\lang2057 text\\zzz9 more}", .text = "textmore"},
        Case{.name = "truncated_keeps_text", .rtf = "{\\rtf1 {\\b bold {\\i both", .text = "bold both", .probe = "both", .bold = true, .italic = true},
        Case{.name = "stray_closing_braces", .rtf = "{\\rtf1 a}}}b\\", .text = "ab"},
        Case{.name = "plain_text_input", .rtf = "not rtf {\\b x}", .text = "not rtf {\\b x}"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RtfReader, DeepNestingAndHugeInputGiveABestEffort)
{
    // Far deeper than any stack of groups is kept: read flat, text kept.
    QByteArray deep = "{\\rtf1 ";
    // 100000 nested groups, with bold set inside them; both "deep" and the text after all the
    // closing braces must survive.
    deep += QByteArray(100000, '{') + "\\b deep" + QByteArray(100000, '}') + " after}";
    QTextDocument doc;
    EXPECT_EQ(read(deep, doc), QStringLiteral("deep after"));

    // A long run of text, far beyond any description, is read to its limit.
    QByteArray huge = "{\\rtf1 " + QByteArray(6 * 1024 * 1024, 'x') + "}";
    const QString text = read(huge, doc);
    // The bounds let the reader stop short of the 6 MiB input, but more than a million characters
    // must come through.
    EXPECT_GT(text.size(), 1000000);
    EXPECT_LE(text.size(), 6 * 1024 * 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("xxxx")));

    // Numbers beyond any range are clamped, not overflowed.
    for (const QByteArray& rtf : {QByteArray("{\\rtf1 \\fs99999999999999999 b}"), QByteArray("{\\rtf1 \\u99999999999 ?b}"),
                                 QByteArray("{\\rtf1 \\bin-5 b}"), QByteArray("{\\rtf1 \\bin99999999999 b}")})
        EXPECT_EQ(read(rtf, doc).right(1), rtf.contains("bin9") ? QString() : QStringLiteral("b")) << rtf.constData();
}

TEST(RtfReader, LineBreakStaysInItsParagraph)
{
    QTextDocument doc;
    read("{\\rtf1 a\\line b\\par c}", doc);
    EXPECT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.firstBlock().text(), QStringLiteral("a\u2028b"));
}

TEST(RtfReader, EscapeRoundTrips)
{
    const QString text = QStringLiteral("{a}\\ caf\u00e9 \u20ac");
    QTextDocument doc;
    // RtfEscape output, wrapped in a minimal document, must read back to exactly the input,
    // including braces, backslash, é and €.
    EXPECT_EQ(read("{\\rtf1 " + RtfEscape(text) + "}", doc), text);
    EXPECT_FALSE(RtfEscape(text).contains(char(0xe9))); // 7-bit
}

TEST(RtfReader, FuzzCorpusReplays)
{
    // STAVORA_RTF_CORPUS is a build-time macro that names the corpus directory. An empty directory
    // fails the test instead of passing with nothing replayed.
    const QString corpus = QStringLiteral(STAVORA_RTF_CORPUS);
    const QStringList files = QDir(corpus).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(QDir(corpus).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        // The prefix loop runs n from 0 to size inclusive, so both the empty input and the whole
        // file are fed to the entry point.
        const QByteArray bytes = f.readAll();
        // Every prefix: truncation at any byte.
        for (qsizetype n = 0; n <= bytes.size(); ++n)
            EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(n)), 0);
    }
}

} // namespace
