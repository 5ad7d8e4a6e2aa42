/*
 * Tests wildcard mask matching. A mask must match the whole text, case is ignored, "*" and "?" are
 * wildcards, and "[...]" sets may hold ranges and a "!" negation. Invalid masks raise
 * EMaskException, whose message names the mask and a 1-based character position. Random valid
 * masks are checked against Qt's own wildcard-to-regex translation. A compiled Mask object is
 * checked for reuse across texts.
 */
#include "platform/masks.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(Masks, MatchWholeTextWithoutRegardToCase)
{
    struct Case { const char* mask; const char* text; bool matches; };
    // "?" consumes exactly one character, even a surrogate pair. The long "a" text has no "b", so
    // no split of the stars can match it. Inside a set, "*" and "?" are literal, and a lone "]"
    // outside a set is literal.
    const Case cases[] = {
        {"smith*", "SmithGP", true},
        {"smith*", "Smit", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"?", "\xc3\xa9", true},              // one character, two UTF-8 bytes
        {"?", "\xf0\x9f\x98\x80", true},      // one character outside the basic plane
        {"a?c", "ABC", true},
        {"a?c", "ABCD", false},
        {"*.lbl", "label.LBL", true},
        {"*.lbl", "label.lbl.bak", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"[abc]x", "Bx", true},
        {"[a-c]*", "Charlie", true},
        {"[a-c]*", "dave", false},
        {"[A-C]*", "bob", true},
        {"[!a-c]*", "dave", true},
        {"[!a-c]*", "Alice", false},
        {"[a-ce-g]", "F", true},
        {"[a-ce-g]", "d", false},
        {"[a-]", "-", true},                  // a "-" without an end stands for itself
        {"[-a]", "-", true},
        {"[*?]", "*", true},                  // no wildcards inside a set
        {"[*?]", "x", false},
        {"]x", "]x", true},
        {"Dr [!x]*", "dr Jones", true},
        {"\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches)
            << "mask '" << c.mask << "' text '" << c.text << "'";
}

TEST(Masks, UnclosedOrEmptySetIsAnInvalidMaskAtItsPosition)
{
    struct Case { const char* mask; int position; };
    // Positions count characters from 1. For example, "[abc" has four characters, so the missing
    // "]" is due at 5, and the emoji before "[" counts as one character, not two UTF-16 units.
    const Case cases[] = {
        {"[abc", 5},        // one past the end, where "]" was due
        {"[", 2},
        {"x[!", 4},
        {"[a-", 4},
        {"a[]", 3},         // the "]" that closes an empty set
        {"[!]", 3},
        {"[]]", 2},
        {"ok[]later[", 4},  // the first fault counts
        {"\xf0\x9f\x98\x80[", 3},
    };
    for (const Case& c : cases) {
        const QString mask = QString::fromUtf8(c.mask);
        try {
            // The mask is refused whatever the text, also one its first character rules out.
            MatchesMask(QStringLiteral("zzz"), mask);
            ADD_FAILURE() << "no error for " << c.mask;
        } catch (const EMaskException& e) {
            // The message text and the reported class name are both part of the checked contract.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(c.position));
            EXPECT_EQ(e.className(), QStringLiteral("EMaskException"));
        }
    }
}

// Qt's own wildcard translation knows the same "*", "?" and "[!a-b]" forms,
// so random valid masks must agree with it.
TEST(Masks, AgreeWithQtWildcardsOnRandomMasks)
{
    // Every piece is a valid mask fragment, including a set with a trailing "-" and a doubled
    // star, so every generated mask must be accepted.
    const QStringList pieces = {"a", "b", "B", "x", "-", "*", "?", "[a-b]", "[!a]", "[bx-]", "**"};
    const QString letters = QStringLiteral("abABx-");
    // The fixed seed makes any failing mask and text reproducible.
    QRandomGenerator rng(20140307);
    for (int round = 0; round < 3000; ++round) {
        QString mask;
        // bounded(6) yields 0 to 5 and the loop runs one time more, so masks have 1 to 6 pieces.
        for (int i = rng.bounded(6); i >= 0; --i)
            mask += pieces[rng.bounded(pieces.size())];
        QString text;
        // Texts have 0 to 7 characters, so the empty text is also tried.
        for (int i = rng.bounded(8); i > 0; --i)
            text += letters[rng.bounded(letters.size())];
        // Case-insensitive matching is required so that the regex behaves like MatchesMask.
        const QRegularExpression oracle(QRegularExpression::wildcardToRegularExpression(mask),
                                        QRegularExpression::CaseInsensitiveOption);
        ASSERT_TRUE(oracle.isValid()) << mask.toStdString();
        ASSERT_EQ(MatchesMask(text, mask), oracle.match(text).hasMatch())
            << "mask '" << mask.toStdString() << "' text '" << text.toStdString() << "'";
    }
}

TEST(Masks, CompiledMaskMatchesRepeatedly)
{
    const Mask mask(QStringLiteral("Flu*"));
    EXPECT_TRUE(mask.Matches(QStringLiteral("flu clinic")));
    EXPECT_FALSE(mask.Matches(QStringLiteral("influenza")));
    // An invalid mask is rejected when the Mask is constructed, before any text is matched.
    EXPECT_THROW(Mask(QStringLiteral("[abc")), EMaskException);
}
