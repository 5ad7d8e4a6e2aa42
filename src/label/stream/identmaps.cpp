/*
 * Maps named constants to integers for the few integer properties the stream writes as
 * identifiers. Properties named Charset use the first table, and Cursor and DragCursor use the
 * second; names match in any letter case. IdentToInt serves the reader and IntToIdent the writer.
 * Any other property has no names, so the reader refuses an identifier for it and the writer falls
 * back to a number.
 */
#include "label/stream/identmaps.h"

namespace {

struct IdentValue {
    int value;
    const char* ident;
};

constexpr IdentValue Charsets[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},     {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},  {130, "JOHAB_CHARSET"},    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},  {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},   {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

constexpr IdentValue Cursors[] = {
    {0, "crDefault"},     {-1, "crNone"},      {-2, "crArrow"},      {-3, "crCross"},     {-4, "crIBeam"},
    {-6, "crSizeNESW"},   {-7, "crSizeNS"},    {-8, "crSizeNWSE"},   {-9, "crSizeWE"},    {-10, "crUpArrow"},
    {-11, "crHourGlass"}, {-12, "crDrag"},     {-13, "crNoDrop"},    {-14, "crHSplit"},   {-15, "crVSplit"},
    {-16, "crMultiDrag"}, {-17, "crSQLWait"},  {-18, "crNo"},        {-19, "crAppStart"}, {-20, "crHelp"},
    {-21, "crHandPoint"}, {-22, "crSizeAll"},
};

// Linear scan in table order; the identifier matches in any letter case, and the first match wins.
template <std::size_t N>
bool lookup(const IdentValue (&table)[N], const QString& ident, int& value)
{
    for (const IdentValue& e : table)
        if (ident.compare(QLatin1String(e.ident), Qt::CaseInsensitive) == 0) {
            value = e.value;
            return true;
        }
    return false;
}

// The first entry with the value wins; an unknown value gives an empty string, which the writer
// takes as a sign to write the number.
template <std::size_t N>
QString reverse(const IdentValue (&table)[N], int value)
{
    for (const IdentValue& e : table)
        if (e.value == value)
            return QLatin1String(e.ident);
    return {};
}

bool isCharset(const QString& p) { return p.compare(QLatin1String("Charset"), Qt::CaseInsensitive) == 0; }
bool isCursor(const QString& p)
{
    return p.compare(QLatin1String("Cursor"), Qt::CaseInsensitive) == 0
        || p.compare(QLatin1String("DragCursor"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The property is matched on its whole name, so callers strip any dotted prefix first, as the
// reader's integerIn does.
bool IdentToInt(const QString& property, const QString& ident, int& value)
{
    if (isCharset(property))
        return lookup(Charsets, ident, value);
    if (isCursor(property))
        return lookup(Cursors, ident, value);
    return false;
}

QString IntToIdent(const QString& property, int value)
{
    if (isCharset(property))
        return reverse(Charsets, value);
    if (isCursor(property))
        return reverse(Cursors, value);
    return {};
}
