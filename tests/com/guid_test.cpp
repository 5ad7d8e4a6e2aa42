/*
 * Checks GUID parsing against QUuid, which serves as a reference for the four fields and the
 * braced upper-case text form. Malformed inputs must yield an empty optional. These are a missing
 * brace pair, a short last group, an unclosed brace, a shifted hyphen, a non-hex digit, trailing
 * text and the empty string. A compile-time literal must also equal the same value parsed at run
 * time.
 */
#include "platform/com/guid.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    bool valid;
};

class GuidParse : public ::testing::TestWithParam<ParseCase> {};

// Qt's own UUID parser is the oracle for the fields of every valid text.
TEST_P(GuidParse, AgreesWithQtOnFieldsAndRejectsMalformedText)
{
    const ParseCase c = GetParam();
    const auto parsed = GUID::fromString(QString::fromLatin1(c.text));
    // A parse outcome that differs from the expected one stops this case, so the field checks
    // below never read an empty optional.
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (!c.valid)
        return;
    const QUuid oracle(QString::fromLatin1(c.text));
    ASSERT_FALSE(oracle.isNull());
    EXPECT_EQ(parsed->Data1, oracle.data1);
    EXPECT_EQ(parsed->Data2, oracle.data2);
    EXPECT_EQ(parsed->Data3, oracle.data3);
    // Data4 holds the last eight bytes, and each byte is compared on its own so a failure names
    // its index.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(parsed->Data4[i], oracle.data4[i]) << i;
    // The registry form is upper case with braces.
    EXPECT_EQ(parsed->toString(), oracle.toString(QUuid::WithBraces).toUpper());
}

INSTANTIATE_TEST_SUITE_P(Texts, GuidParse,
    ::testing::Values(
        ParseCase{"{900C2B52-E03A-43BE-937C-B3B343223AB9}", true},
        ParseCase{"{9d2ff54c-3154-4940-9741-b446cad39397}", true},
        ParseCase{"{00000000-0000-0000-C000-000000000046}", true},
        ParseCase{"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", true},
        ParseCase{"900C2B52-E03A-43BE-937C-B3B343223AB9", false},
        ParseCase{"{900C2B52-E03A-43BE-937C-B3B343223AB}", false},
        ParseCase{"{900C2B52-E03A-43BE-937C-B3B343223AB9", false},
        ParseCase{"{900C2B52E-03A-43BE-937C-B3B343223AB9}", false},
        ParseCase{"{900C2B52-E03A-43BE-937C-B3B343223AG9}", false},
        ParseCase{"{900C2B52-E03A-43BE-937C-B3B343223AB9}x", false},
        ParseCase{"", false}));

TEST(Guid, SourceLiteralEqualsParsedText)
{
    constexpr GUID literal = GUID::literal("{2211C7BA-1429-42B4-B17B-F71D847028AE}");
    // literal() runs at compile time. Data1 takes the whole first group, 0x2211C7BA, and Data4[7]
    // takes the final two hex digits, 0xAE.
    static_assert(literal.Data1 == 0x2211C7BA && literal.Data4[7] == 0xAE);
    // The text is lower case and the literal is upper case, so equality shows that parsing ignores
    // case.
    EXPECT_EQ(GUID::fromString(u"{2211c7ba-1429-42b4-b17b-f71d847028ae}"), literal);
    EXPECT_NE(literal, GUID{});
    EXPECT_TRUE(GUID{}.isNull());
}

} // namespace
