/*
 * Converts between QColor and the two forms label files use for colours: identifiers, and numbers
 * laid out as 0x00BBGGRR with red in the low byte. The standard colours are kept as BGR and map
 * both ways. The system colours are kept as RGB with their index and are only ever read, so a
 * system colour read in comes back as a standard name or a plain number. ColorToIdent gives empty
 * for a colour without a standard name, while ColorToNumber gives a number for any colour.
 */
#include "label/stream/vclcolors.h"

namespace {

struct NamedColor {
    const char* name;
    // Holds the file's number itself: blue in the high byte, red in the low one.
    std::uint32_t bgr;
};

// Written by name.
constexpr NamedColor StandardColors[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},   {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},     {"clTeal", 0x808000},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// Read only: the desktop's system colours (index, then the usual value as RGB).
struct SystemColor {
    const char* name;
    int index;
    std::uint32_t rgb;
};
// Index 25 has no entry, so the number for that index reads as unknown.
constexpr SystemColor SystemColors[] = {
    {"clScrollBar", 0, 0xC8C8C8},        {"clBackground", 1, 0x000000},        {"clActiveCaption", 2, 0x99B4D1},
    {"clInactiveCaption", 3, 0xBFCDDB},  {"clMenu", 4, 0xF0F0F0},              {"clWindow", 5, 0xFFFFFF},
    {"clWindowFrame", 6, 0x646464},      {"clMenuText", 7, 0x000000},          {"clWindowText", 8, 0x000000},
    {"clCaptionText", 9, 0x000000},      {"clActiveBorder", 10, 0xB4B4B4},     {"clInactiveBorder", 11, 0xF4F7FC},
    {"clAppWorkSpace", 12, 0xABABAB},    {"clHighlight", 13, 0x3399FF},        {"clHighlightText", 14, 0xFFFFFF},
    {"clBtnFace", 15, 0xF0F0F0},         {"clBtnShadow", 16, 0xA0A0A0},        {"clGrayText", 17, 0x6D6D6D},
    {"clBtnText", 18, 0x000000},         {"clInactiveCaptionText", 19, 0x434E54}, {"clBtnHighlight", 20, 0xFFFFFF},
    {"cl3DDkShadow", 21, 0x696969},      {"cl3DLight", 22, 0xE3E3E3},          {"clInfoText", 23, 0x000000},
    {"clInfoBk", 24, 0xFFFFE1},          {"clHotLight", 26, 0x0066CC},         {"clGradientActiveCaption", 27, 0xB9D1EA},
    {"clGradientInactiveCaption", 28, 0xD7E4F2}, {"clMenuHighlight", 29, 0x3399FF}, {"clMenuBar", 30, 0xF0F0F0},
};

// Both numbers read back as an invalid QColor; ColorToNumber produces only ClNone.
constexpr std::int64_t ClNone = 0x1FFFFFFF;
constexpr std::int64_t ClDefault = 0x20000000;

// fromBgr takes red from the low byte and fromRgb takes it from the third, so 0x0000FF is red in
// the first and blue in the second.
QColor fromBgr(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
QColor fromRgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

} // namespace

std::int32_t ColorToNumber(const QColor& color)
{
    // Invalid and fully transparent colours both become ClNone; any other alpha value is dropped.
    // QColor(255, 128, 0) packs to 0x0080FF, written as 33023.
    if (!color.isValid() || color.alpha() == 0)
        return std::int32_t(ClNone);
    return std::int32_t(std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16));
}

QString ColorToIdent(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return QStringLiteral("clNone");
    // The colour is compared in the same BGR layout as the table. White therefore matches clWhite,
    // while a colour with no standard entry gives empty.
    const auto bgr = std::uint32_t(ColorToNumber(color));
    for (const NamedColor& c : StandardColors)
        if (c.bgr == bgr)
            return QLatin1String(c.name);
    return {};
}

bool IdentToColor(const QString& ident, QColor& color)
{
    for (const NamedColor& c : StandardColors)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = fromBgr(c.bgr);
            return true;
        }
    for (const SystemColor& c : SystemColors)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = fromRgb(c.rgb);
            return true;
        }
    if (ident.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0
        || ident.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0) {
        color = QColor();
        return true;
    }
    return false;
}

bool NumberToColor(std::int64_t number, QColor& color)
{
    if (number >= 0 && number <= 0xFFFFFF) {
        color = fromBgr(std::uint32_t(number));
        return true;
    }
    // These special numbers sit above the 0xFFFFFF range, so they are checked after plain colours.
    if (number == ClNone || number == ClDefault) {
        color = QColor();
        return true;
    }
    // System colours: 0xFF000000 plus the index, as a signed 32-bit number.
    const std::int64_t asUnsigned = number < 0 ? number + 0x100000000LL : number;
    // For example, -16777201 becomes 0xFF00000F, which is index 15 and so clBtnFace at 0xF0F0F0.
    // Indexes with no table entry, and any number that is neither a plain colour nor in this
    // range, give false.
    if (asUnsigned >= 0xFF000000LL && asUnsigned <= 0xFF0000FFLL) {
        const int index = int(asUnsigned - 0xFF000000LL);
        for (const SystemColor& c : SystemColors)
            if (c.index == index) {
                color = fromRgb(c.rgb);
                return true;
            }
    }
    return false;
}
