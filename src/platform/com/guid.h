#pragma once
// Globally unique identifiers of classes, interfaces and type libraries, in
// the registry's text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    constexpr auto operator<=>(const GUID&) const = default;

    constexpr bool isNull() const { return *this == GUID{}; }

    // Upper-case hexadecimal with braces, as the registry holds it.
    QString toString() const;

    // Accepts the braced form in either case; anything else gives nothing.
    static std::optional<GUID> fromString(QStringView text);

    // The shared parser behind both forms (braces required, 38 characters).
    template <class Text>
    static constexpr std::optional<GUID> parse(const Text& text)
    {
        if (text.size() != 38 || text[0] != '{' || text[37] != '}')
            return std::nullopt;
        auto hexAt = [&](std::size_t i) -> int {
            const auto c = static_cast<char32_t>(text[i]);
            if (c >= '0' && c <= '9') return int(c - '0');
            if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
            if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
            return -1;
        };
        auto number = [&](std::size_t from, std::size_t digits, uint64_t& out) {
            out = 0;
            for (std::size_t i = from; i < from + digits; ++i) {
                const int v = hexAt(i);
                if (v < 0) return false;
                out = out * 16 + uint64_t(v);
            }
            return true;
        };
        for (std::size_t dash : {9u, 14u, 19u, 24u})
            if (text[dash] != '-')
                return std::nullopt;
        GUID g;
        uint64_t v = 0;
        if (!number(1, 8, v)) return std::nullopt;
        g.Data1 = uint32_t(v);
        if (!number(10, 4, v)) return std::nullopt;
        g.Data2 = uint16_t(v);
        if (!number(15, 4, v)) return std::nullopt;
        g.Data3 = uint16_t(v);
        const std::size_t starts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
        for (int i = 0; i < 8; ++i) {
            if (!number(starts[i], 2, v)) return std::nullopt;
            g.Data4[i] = uint8_t(v);
        }
        return g;
    }

    // For identifiers written in the source: a malformed literal does not
    // compile. After parse, which clang needs defined before this use.
    static consteval GUID literal(std::string_view text)
    {
        auto parsed = parse(text);
        if (!parsed)
            throw "malformed GUID literal";
        return *parsed;
    }
};

using IID = GUID;
using CLSID = GUID;

size_t qHash(const GUID& guid, size_t seed = 0) noexcept;
