// PDF417 symbols drawn by the control and read back by an independent
// reader (zxing-cpp): the bytes it decodes must be the text the symbol
// carries.

#include "pdf417_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Builds a table of texts (digit runs around the numeric-compaction lengths, every byte value,
// escapes, Global Label Identifiers, long address blocks) and runs each one through
// TStPDF417Barcode under several settings. Each text is rendered with RenderPDF417 and read back
// with DecodePDF417. CheckDecodes is the shared path: set the code, render at an optional dpi,
// decode, and compare the result with CarriedText of the input. Further tests cover error
// correction levels 0 to 8, fixed column and row counts, row counts below three, and 160 seeded
// random texts that must either decode or be refused with the control's code left empty. Every
// case builds a fresh control, so no setting carries over from one case to the next.
QString AllBytes(int from, int to)
{
    QString s;
    for (int c = from; c <= to; ++c)
        s += QChar(c);
    return s;
}

// Appends the five-line block until the text reaches approxLength, then cuts it to exactly that
// length. For 200, the block is appended twice and the second copy is cut short. A length of zero
// or less returns an empty string.
QString PatientBlock(int approxLength)
{
    const QString one = QStringLiteral(
        "Mrs Jane Elizabeth O'NEIL-SMITH\r\n"
        "Flat 3, 12 Acacia Avenue\r\n"
        "Little Wittering, Oxon. OX14 3QT\r\n"
        "NHS No: 943 476 5919  DOB: 01/02/1934\r\n"
        "Tel: (01865) 123456; Dr A. Patel & Partners #21\r\n");
    QString s;
    while (s.size() < approxLength)
        s += one;
    return s.left(approxLength);
}

struct Text {
    const char* name;
    QString code;
};

const std::vector<Text>& Texts()
{
    // A static local, built on the first call and shared by every test. The digit counts 13, 14,
    // 15, 44, 45 and 90 sit on either side of where the encoder chooses between numeric compaction
    // and text, and of its 44-digit groups. The backslash texts are escapes, so the bytes expected
    // back come from CarriedText, not from the literal.
    static const std::vector<Text> texts = {
        {"short", QStringLiteral("ABC")},
        {"spec's lower case", QStringLiteral("abc")},
        {"mixed case and punctuation",
         QStringLiteral("Mr John Smith-Jones, 12 High St. (Flat #3) <x@y.org> {a|b} ~`^_[] ; ? ! \" ' % + = * $ /")},
        {"13 digits", QStringLiteral("1234567890123")},
        {"14 digits", QStringLiteral("12345678901234")},
        {"15 digits", QStringLiteral("000213298174000")},
        {"44 digits", QString(44, QLatin1Char('8'))},
        {"45 digits and text", QString(45, QLatin1Char('9')) + QStringLiteral("abc")},
        {"90 digits", QString(90, QLatin1Char('0'))},
        {"digits then one letter", QStringLiteral("12345678901234567x")},
        {"bytes 128 to 255", AllBytes(128, 255)},
        {"every byte", AllBytes(0, 255)},
        {"line breaks and tabs", QStringLiteral("Line 1\r\nLine 2\r\n\r\n\tLine 4\n")},
        {"escapes", QStringLiteral("A\\065\\x42\\\\C\\200D\\x01E\\q\\")},
        {"Global Label Identifiers", QStringLiteral("ab\\G000003cd;\\G000900xyz\\G000003")},
        {"bytes between text", QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" cr") + QChar(0xE8) +
                                   QStringLiteral("me ") + QChar(0xBD) + QStringLiteral(" price")},
        {"patient block of 200", PatientBlock(200)},
        {"patient block of 1000", PatientBlock(1000)},
    };
    return texts;
}

// apply adjusts a fresh control before its code is set. A dpi of 0 is passed on to RenderPDF417 as
// it stands.
struct Setting {
    const char* name;
    std::function<void(TStPDF417Barcode&)> apply;
    int dpi = 0;
};

// The text with its control and 8-bit characters shown as \xHH.
std::string Shown(const QString& code)
{
    std::string out;
    // Characters 32 to 126 are copied as they are. Every other character becomes \x followed by at
    // least two lowercase hex digits, e.g. 0xE9 gives "\xe9" and 0x01 gives "\x01".
    for (QChar c : code) {
        if (c.unicode() >= 32 && c.unicode() < 127)
            out += char(c.unicode());
        else
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toStdString();
    }
    return out;
}

void CheckDecodes(TStPDF417Barcode& bc, const QString& code, const std::string& what, int dpi = 0)
{
    // The caller has already applied its settings, so SetCode encodes under them. If it throws,
    // the failure is recorded with the exception's class and message, and nothing is rendered.
    try {
        bc.SetCode(code);
    } catch (const Exception& e) {
        ADD_FAILURE() << what << ": " << e.className().toStdString() << " " << e.message().toStdString();
        return;
    }
    const QImage image = RenderPDF417(bc, dpi);
    const std::optional<QByteArray> decoded = DecodePDF417(image);
    // An ASSERT inside this helper returns only from CheckDecodes, so the caller's loops go on to
    // the next case.
    ASSERT_TRUE(decoded.has_value()) << what;
    EXPECT_EQ(*decoded, CarriedText(code)) << what;
}

TEST(PDF417Decode, TextsAtSeveralSettings)
{
    // Every setting is run against every text in Texts(), each pair on a new control.
    const Setting settings[] = {
        {"automatic", [](TStPDF417Barcode&) {}},
        {"label element at 300 dpi",
         ApplyLabelElementSettings,
         300},
        {"12 columns, module 3", [](TStPDF417Barcode& bc) {
             bc.SetBarWidth(3);
             bc.SetBarHeightToWidth(3);
             bc.SetNumColumns(12);
         }},
        {"truncated", [](TStPDF417Barcode& bc) { bc.SetTruncated(true); }},
        {"30 columns, level 4", [](TStPDF417Barcode& bc) {
             bc.SetNumColumns(30);
             bc.SetECCLevel(TStPDF417Barcode::ecLevel4);
         }},
        {"30 rows, row height in pixels", [](TStPDF417Barcode& bc) {
             bc.SetBarHeightToWidth(0);
             bc.SetBarHeight(6);
             bc.SetNumRows(30);
         }},
    };
    for (const Setting& s : settings) {
        for (const Text& t : Texts()) {
            TStPDF417Barcode bc;
            s.apply(bc);
            CheckDecodes(bc, t.code, std::string(s.name) + ": " + t.name, s.dpi);
        }
    }
}

TEST(PDF417Decode, EveryErrorCorrectionLevel)
{
    // Runs 0 to 8 inclusive, building each level by adding to ecLevel0. EffectiveECCLevel must
    // report the number that was set, so an explicit level is kept as given.
    for (int level = 0; level <= 8; ++level) {
        // One text-only block, and one that mixes a 19-digit run, text and bytes 200 to 210.
        for (const QString& code : {PatientBlock(120), QStringLiteral("1234567890123456789 abc") + AllBytes(200, 210)}) {
            TStPDF417Barcode bc;
            bc.SetECCLevel(TStPDF417Barcode::TStPDF417ECCLevels(TStPDF417Barcode::ecLevel0 + level));
            EXPECT_EQ(bc.EffectiveECCLevel(), level);
            CheckDecodes(bc, code, "level " + std::to_string(level));
        }
    }
}

TEST(PDF417Decode, FixedRowsAndColumns)
{
    struct {
        int columns, rows;
    } sizes[] = {{1, 20}, {2, 10}, {5, 3}, {10, 30}, {30, 3}};
    for (const auto& size : sizes) {
        TStPDF417Barcode bc;
        bc.SetNumColumns(size.columns);
        bc.SetNumRows(size.rows);
        CheckDecodes(bc, QStringLiteral("Ab1"), std::to_string(size.columns) + "x" + std::to_string(size.rows));
        int c = 0, r = 0;
        bc.ComputeSize(c, r);
        EXPECT_EQ(c, size.columns);
        EXPECT_EQ(r, size.rows);
    }
}

// One or two rows are below the standard's three: the symbol gets three and
// reads; the property keeps what was set.
TEST(PDF417Decode, FewerThanThreeRowsEncodeThree)
{
    // Both columns 0 and columns 4 are tried with rows 1 and 2. ComputeSize must give 3 rows,
    // while NumRows still returns the value that was set.
    for (const int columns : {0, 4}) {
        for (const int rows : {1, 2}) {
            TStPDF417Barcode bc;
            bc.SetNumColumns(columns);
            bc.SetNumRows(rows);
            CheckDecodes(bc, QStringLiteral("Ab1"), std::to_string(columns) + "x" + std::to_string(rows));
            int c = 0, r = 0;
            bc.ComputeSize(c, r);
            EXPECT_EQ(r, 3);
            EXPECT_EQ(bc.NumRows(), rows);
        }
    }
}

TEST(PDF417Decode, RandomTextsDecodeOrFailCleanly)
{
    // Texts drawn from the characters that steer the encoder: digits (runs),
    // text of every sub-mode, bytes, and (in the second half) backslashes and
    // escape letters. Escapes are read in text segments only, so texts with
    // a backslash must decode but their content is not foretold here.
    const QString plain = QStringLiteral("0123456789012345aZ ;,.\r\n") + QChar(0xE9) + QChar(0x01) + QChar(0xFF) +
                          QChar(0x80) + QChar(0x00);
    const QString escaped = plain + QStringLiteral("\\\\\\CcGgXx");
    // A fixed seed makes the 160 texts the same on every run, so a failure can be repeated.
    std::mt19937 rng(15438);
    int decoded = 0;
    for (int round = 0; round < 160; ++round) {
        // Rounds 0 to 79 draw from plain; rounds 80 to 159 also draw backslashes and escape
        // letters.
        const QString& alphabet = round < 80 ? plain : escaped;
        // Lengths run from 1 to 60 characters.
        const int length = 1 + int(rng() % 60);
        QString code;
        for (int i = 0; i < length; ++i)
            code += alphabet[int(rng() % alphabet.size())];
        TStPDF417Barcode bc;
        try {
            bc.SetCode(code);
        } catch (const E2DBarcodeError&) {
            EXPECT_TRUE(bc.Code().isEmpty()) << "the failed text stays out";
            EXPECT_TRUE(code.contains(QLatin1Char('\\'))) << Shown(code);
            continue;
        } catch (const EConvertError&) {
            continue; // a Global Label Identifier that is not a number
        }
        const std::optional<QByteArray> text = DecodePDF417(RenderPDF417(bc));
        ASSERT_TRUE(text.has_value()) << Shown(code);
        // A text without a backslash must come back as exactly its Latin-1 bytes.
        if (!code.contains(QLatin1Char('\\'))) {
            EXPECT_EQ(*text, code.toLatin1()) << Shown(code);
        }
        ++decoded;
    }
    // More than 120 of the 160 texts must reach decoding, so refusals cannot make up most rounds.
    EXPECT_GT(decoded, 120);
}

} // namespace
