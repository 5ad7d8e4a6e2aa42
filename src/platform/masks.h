#pragma once
// File-name masks as the platform knows them, used to match field values
// against the alias table: "*" is any run of characters (also none), "?" is
// exactly one, "[...]" is one character of a set with "a-z" ranges and a
// leading "!" to negate it; anything else stands for itself. Matching ignores
// letter case and covers the whole text.
//
// A set that is never closed, or that holds nothing, makes the mask invalid:
// EMaskException "'<mask>' is an invalid mask at (<n>)", where n counts
// characters from 1 and points where the mask went wrong: one past the end
// for a set left open ("[abc" -> 5), the closing bracket of an empty set
// ("a[]" -> 3, "[!]" -> 3).

#include "platform/exception.h"

#include <QString>
#include <vector>

class Mask {
public:
    // Raises EMaskException for an invalid mask.
    explicit Mask(const QString& mask);

    bool Matches(const QString& text) const;

private:
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        enum Kind { Literal, AnyChar, AnyRun, Set };
        explicit Token(Kind k) : kind(k) {}
        Kind kind;
        char32_t literal = 0;
        bool negated = false;
        std::vector<Range> ranges;
    };

    static bool tokenMatches(const Token& token, char32_t c);

    std::vector<Token> tokens_;
};

// Compiles the mask and matches the text; raises EMaskException for an
// invalid mask whatever the text.
bool MatchesMask(const QString& text, const QString& mask);
