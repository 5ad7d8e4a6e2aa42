/*
 * Compiles a mask into a token list once, then matches whole texts against it. The constructor
 * turns each character into a literal, any-character, set or any-run token, and rejects sets that
 * are left open or are empty. Matches walks the text and the tokens together, going back to the
 * last any-run on a mismatch, while tokenMatches decides single characters with letter case
 * ignored.
 */
#include "platform/masks.h"

#include <QChar>
#include <QList>

namespace {

[[noreturn]] void invalidMask(const QString& mask, qsizetype index)
{
    // index counts from 0 and the message counts from 1. An open set in "[abc" is reported with
    // index 4 and shown as 5.
    throw EMaskException(QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(index + 1));
}

char32_t upper(char32_t c) { return QChar::toUpper(c); }
char32_t lower(char32_t c) { return QChar::toLower(c); }

bool sameLetter(char32_t a, char32_t b)
{
    return a == b || upper(a) == upper(b) || lower(a) == lower(b);
}

bool inRange(char32_t c, char32_t low, char32_t high)
{
    // The range is tried as written, upper-cased and lower-cased, so [a-z] takes 'Q' because 'A'
    // <= 'Q' <= 'Z'.
    return (low <= c && c <= high)
        || (upper(low) <= upper(c) && upper(c) <= upper(high))
        || (lower(low) <= lower(c) && lower(c) <= lower(high));
}

} // namespace

Mask::Mask(const QString& mask)
{
    // Code points, not UTF-16 units: "?" stands for one character, and error
    // positions count characters.
    const QList<uint> chars = mask.toUcs4();
    const qsizetype n = chars.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = chars[i];
        if (c == U'*') {
            // A run of '*' collapses into one token, so "**" costs no more backtracking than "*".
            if (tokens_.empty() || tokens_.back().kind != Token::AnyRun)
                tokens_.push_back(Token{Token::AnyRun});
        } else if (c == U'?') {
            tokens_.push_back(Token{Token::AnyChar});
        } else if (c == U'[') {
            Token set{Token::Set};
            ++i;
            // '!' negates the set only right after '['; anywhere later in the set it is a member.
            if (i < n && chars[i] == U'!') {
                set.negated = true;
                ++i;
            }
            while (i < n && chars[i] != U']') {
                const char32_t low = chars[i];
                // "a-z" is a range; a "-" with no end before "]" stands for itself.
                if (i + 2 < n && chars[i + 1] == U'-' && chars[i + 2] != U']') {
                    set.ranges.push_back({low, chars[i + 2]});
                    i += 3;
                } else {
                    set.ranges.push_back({low, low});
                    ++i;
                }
            }
            // Running off the end means no ']' was found, and the error points one past the last
            // character.
            if (i >= n)
                invalidMask(mask, n);
            // For "a[]" the loop stops at once on ']' at index 2, which is reported as 3. On
            // success the outer ++i steps past the ']'.
            if (set.ranges.empty())
                invalidMask(mask, i);
            tokens_.push_back(std::move(set));
        } else {
            Token literal{Token::Literal};
            literal.literal = c;
            tokens_.push_back(std::move(literal));
        }
    }
}

bool Mask::tokenMatches(const Token& token, char32_t c)
{
    switch (token.kind) {
    case Token::Literal:
        return sameLetter(token.literal, c);
    case Token::AnyChar:
        return true;
    case Token::Set: {
        bool hit = false;
        for (const Range& r : token.ranges)
            if (inRange(c, r.low, r.high)) {
                hit = true;
                break;
            }
        return hit != token.negated;
    }
    case Token::AnyRun:
        // An any-run is handled by Matches itself and never reaches this comparison.
        break;
    }
    return false;
}

bool Mask::Matches(const QString& text) const
{
    // Greedy match that, on a mismatch, lets the last "*" take one more
    // character: linear in practice and never exponential.
    const QList<uint> chars = text.toUcs4();
    const size_t n = static_cast<size_t>(chars.size());
    const size_t m = tokens_.size();
    size_t t = 0;
    size_t p = 0;
    // SIZE_MAX means no '*' has been seen yet. starText is where the text stood when that '*' last
    // took characters.
    size_t starToken = SIZE_MAX;
    size_t starText = 0;
    while (t < n) {
        if (p < m && tokens_[p].kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < m && tokenMatches(tokens_[p], chars[static_cast<qsizetype>(t)])) {
            ++p;
            ++t;
        } else if (starToken != SIZE_MAX) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing '*' tokens match no text, so "abc*" matches "abc".
    while (p < m && tokens_[p].kind == Token::AnyRun)
        ++p;
    return p == m;
}

bool MatchesMask(const QString& text, const QString& mask)
{
    // The mask is compiled again on every call.
    return Mask(mask).Matches(text);
}
