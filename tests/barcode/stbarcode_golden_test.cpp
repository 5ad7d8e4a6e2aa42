// Every linear symbology under many settings and seeded random contents must
// encode exactly as the recorded encoder did: the same values (the whole
// buffer, so a value left over from an earlier code shows), the same module
// list, the same prepared code and human-readable line, and the same error
// for a refused code. The record (tests/fixtures/barcode/linear_encodings.txt)
// holds one digest per setting; it guards the encoder's fast paths against
// any change of what a symbol is.
//
// To record afresh after an intended change of encoding, run the test with
// STAVORA_RECORD_ENCODINGS=<file> and review why every changed line changed.
//
// The record only says that nothing changed, not that it was right: the
// second test draws contents from the same seeded sequences and has zxing-cpp
// read the drawn symbols back (Code 11, which zxing-cpp does not read, is
// read by a row reader over the published patterns).

#include "stbarcode_support.h"

#include <QFile>
#include <QImage>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>

namespace {

using BC = TStBarCode;

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Text(const QString& s)
    {
        Int(s.size());
        Bytes(s.utf16(), std::size_t(s.size()) * 2);
    }
};

// Digits in the lengths the symbologies expect, their own characters, or
// anything at all; now and then past the value buffer.
QString RandomText(std::mt19937& rng)
{
    static const QString common = QStringLiteral("0123456789ABCDabcdxyz-$:/.+%* \\*");
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const int kind = pick(4);
    int length = pick(pick(10) == 0 ? 600 : 24);
    if (kind == 0) {
        static const int lengths[] = {2, 5, 6, 7, 8, 10, 11, 12, 13};
        length = lengths[pick(int(std::size(lengths)))];
    }
    QString s;
    for (int i = 0; i < length; ++i) {
        if (kind <= 1)
            s.append(QChar(char16_t('0' + pick(10))));
        else if (kind == 2 || pick(3) != 0)
            s.append(common.at(pick(int(common.size()))));
        else if (pick(8) != 0)
            s.append(QChar(char16_t(pick(256))));
        else
            s.append(QChar(char16_t(0x100 + pick(0x80))));
    }
    return s;
}

struct Setting {
    BC::TStBarCodeType type;
    bool check;
    int wide;
    BC::TStCode128CodeSubset subset;
    bool extended;
    QString supplement;

    std::string Name() const
    {
        return QStringLiteral("type%1_check%2_wide%3_subset%4_ext%5_supp[%6]")
            .arg(int(type))
            .arg(int(check))
            .arg(wide)
            .arg(int(subset))
            .arg(int(extended))
            .arg(supplement)
            .toStdString();
    }
};

std::vector<Setting> Settings()
{
    std::vector<Setting> out;
    for (int t = 0; t < 10; ++t) {
        const auto type = BC::TStBarCodeType(t);
        for (bool check : {true, false}) {
            if (type == BC::bcCode128) {
                for (int subset = 0; subset < 3; ++subset)
                    for (bool extended : {false, true})
                        out.push_back({type, check, 2, BC::TStCode128CodeSubset(subset), extended, {}});
            } else if (type <= BC::bcEAN_13) {
                for (const char* supp : {"", "12", "12345", "1a", "123"})
                    out.push_back({type, check, 2, BC::csCodeA, false, QString::fromLatin1(supp)});
            } else {
                for (int wide : {2, 3})
                    out.push_back({type, check, wide, BC::csCodeA, false, {}});
            }
        }
    }
    return out;
}

void HashError(Digest& d, const Exception& e)
{
    d.Text(e.className());
    d.Text(e.message());
}

void Configure(BC& bc, const Setting& s)
{
    bc.SetCode(QString());
    bc.SetBarCodeType(s.type);
    bc.SetCode128Subset(s.subset);
    bc.SetExtendedSyntax(s.extended);
    bc.SetAddCheckChar(s.check);
    bc.SetBarNarrowToWideRatio(s.wide);
    bc.SetSupplementalCode(s.supplement);
}

constexpr int ContentsPerSetting = 400;

// One control takes every content of a setting in turn, as a label does.
std::uint64_t EncodeAll(const Setting& s, int seed)
{
    std::mt19937 rng{unsigned(seed)};
    BC bc;
    Configure(bc, s);
    Digest d;
    for (int i = 0; i < ContentsPerSetting; ++i) {
        const QString text = RandomText(rng);
        try {
            bc.SetCode(text);
            d.Int(0);
        } catch (const Exception& e) {
            HashError(d, e);
        }
        d.Text(bc.Code());
        d.Int(bc.Values().Count());
        for (int p = 1; p <= TStSymbolValues::Capacity; ++p)
            d.Int(bc.Values().At(p));
        d.Int(bc.BarInfo().Count());
        for (const TStBarData& b : bc.BarInfo().Items()) {
            d.Int(b.Kind);
            d.Int(b.Modules);
        }
        d.Text(bc.PreparedCode(text));
        try {
            d.Text(bc.HumanReadableLine());
        } catch (const Exception& e) {
            HashError(d, e);
        }
    }
    return d.h;
}

QString RecordPath()
{
    return qEnvironmentVariable("STAVORA_FIXTURES") + QStringLiteral("/barcode/linear_encodings.txt");
}

TEST(StBarCodeGolden, EncodingsMatchTheRecord)
{
    const std::vector<Setting> settings = Settings();
    const QString recordTo = qEnvironmentVariable("STAVORA_RECORD_ENCODINGS");
    if (!recordTo.isEmpty()) {
        QFile out(recordTo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream ts(&out);
        for (std::size_t i = 0; i < settings.size(); ++i)
            ts << QString::fromStdString(settings[i].Name()) << ' '
               << QString::number(EncodeAll(settings[i], int(i) + 1), 16) << '\n';
        GTEST_SKIP() << "recorded to " << recordTo.toStdString();
    }

    QFile in(RecordPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << RecordPath().toStdString();
    std::map<std::string, std::uint64_t> recorded;
    QTextStream ts(&in);
    while (!ts.atEnd()) {
        const QStringList parts = ts.readLine().split(QLatin1Char(' '));
        if (parts.size() == 2)
            recorded[parts[0].toStdString()] = parts[1].toULongLong(nullptr, 16);
    }
    ASSERT_EQ(recorded.size(), settings.size()) << "the record and the settings differ";
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const std::string name = settings[i].Name();
        ASSERT_TRUE(recorded.count(name)) << name;
        EXPECT_EQ(EncodeAll(settings[i], int(i) + 1), recorded[name]) << name;
    }
}

// The GS1 check digit (weights 3 and 1 from the right) of a digit string.
QChar Gs1Check(const QString& digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digits.at(digits.size() - 1 - i).unicode() - '0') * (i % 2 ? 1 : 3);
    return QChar(char16_t('0' + (10 - sum % 10) % 10));
}

bool AllDigits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool AllIn(const QString& s, char16_t low, char16_t high)
{
    return std::all_of(s.begin(), s.end(), [=](QChar c) { return c.unicode() >= low && c.unicode() <= high; });
}

ZXing::BarcodeFormat FormatOf(BC::TStBarCodeType type)
{
    using ZXing::BarcodeFormat;
    switch (type) {
    case BC::bcUPC_A: return BarcodeFormat::UPCA;
    case BC::bcUPC_E: return BarcodeFormat::UPCE;
    case BC::bcEAN_8: return BarcodeFormat::EAN8;
    case BC::bcEAN_13: return BarcodeFormat::EAN13;
    case BC::bcInterleaved2of5: return BarcodeFormat::ITF;
    case BC::bcCodabar: return BarcodeFormat::Codabar;
    case BC::bcCode11: return BarcodeFormat::None; // not read by zxing-cpp
    case BC::bcCode39: return BarcodeFormat::Code39;
    case BC::bcCode93: return BarcodeFormat::Code93;
    case BC::bcCode128: return BarcodeFormat::Code128;
    }
    return BarcodeFormat::None;
}

// What a reader must make of a symbol, worked out from the content by the
// symbology's published rules rather than by the encoder.
struct Reading {
    DecodeOptions options;
    QString exact;  // the text read, when the rules fix it
    QString prefix; // else what the text read begins with
    int extra = 0;  // and how many characters (check characters) may follow
    bool any = false; // the rules leave the text open: a symbol must read
};

// Each reading below is nullopt where no reader is to read the symbol (a
// given check digit that is wrong, a symbol shorter than readers take, a
// Codabar or Code 39 content without its ends or with one inside).

Reading Exactly(const QString& text)
{
    Reading r;
    r.exact = text;
    return r;
}

Reading Open(DecodeOptions options = {})
{
    Reading r;
    r.options = options;
    r.any = true;
    return r;
}

Reading Prefix(const QString& prefix, int extra)
{
    Reading r;
    r.prefix = prefix;
    r.extra = extra;
    return r;
}

// UPC-A, EAN-8, EAN-13: one digit short gets its check digit; the full
// length is taken as given.
std::optional<Reading> Gs1Reading(const QString& code, int length)
{
    if (!AllDigits(code))
        return std::nullopt;
    if (code.size() == length - 1)
        return Exactly(code + Gs1Check(code));
    if (code.size() == length && Gs1Check(code.left(length - 1)) == code.back())
        return Exactly(code);
    return std::nullopt;
}

// Digits in pairs: a "0" in front where the count is odd; the standard check
// digit last, which the reader verifies.
std::optional<Reading> ItfReading(const QString& code, bool check)
{
    QString digits = check ? code + Gs1Check(code) : code;
    if (digits.size() % 2)
        digits.prepend(QLatin1Char('0'));
    if (!AllDigits(code) || digits.size() < 6)
        return std::nullopt;
    Reading r = Exactly(digits);
    r.options.validateItfCheck = check;
    return r;
}

// The content carries its start and stop letters (read upper-case); readers
// take no fewer than three characters between them.
std::optional<Reading> CodabarReading(const QString& code, bool check)
{
    const QString upper = code.toUpper();
    static const QString ends = QStringLiteral("ABCD");
    if (upper.size() < 5 || !ends.contains(upper.front()) || !ends.contains(upper.back()))
        return std::nullopt;
    // Where a check character goes is the encoder's choice.
    Reading r = check ? Open() : Exactly(upper);
    r.options.codabarStartEnd = true;
    return r;
}

// Upper-case, without the start/stop stars; a check character may follow
// (the reader does not take it off).
std::optional<Reading> Code39Reading(const QString& code, bool check)
{
    QString body = code.toUpper();
    if (body.startsWith(QLatin1Char('*')) && body.endsWith(QLatin1Char('*')) && body.size() >= 2)
        body = body.mid(1, body.size() - 2);
    if (body.contains(QLatin1Char('*')))
        return std::nullopt; // a star inside ends the symbol early
    return body.isEmpty() ? Open() : Prefix(body, check ? 1 : 0);
}

Reading Code128Reading(const QString& code, const Setting& s)
{
    if (s.extended && code.contains(QLatin1Char('\\')))
        return Open();
    if (!AllIn(code, 1, 127))
        return Open();
    // Whatever the chosen set, the symbol holds the text as given: a
    // character that set cannot hold is shifted or the set is changed, and
    // an odd run of digits in set C is not padded.
    return Exactly(code);
}

std::optional<Reading> Expected(const Setting& s, const QString& code)
{
    switch (s.type) {
    case BC::bcUPC_A: return Gs1Reading(code, 12);
    case BC::bcEAN_8: return Gs1Reading(code, 8);
    case BC::bcEAN_13: return Gs1Reading(code, 13);
    case BC::bcUPC_E:
        // Number system 0, the six digits, then the check digit.
        if (code.size() != 6 || !AllDigits(code))
            return std::nullopt;
        return Prefix(QStringLiteral("0") + code, 1);
    case BC::bcInterleaved2of5: return ItfReading(code, s.check);
    case BC::bcCodabar: return CodabarReading(code, s.check);
    // Read by the row reader: the content, then one or two checks.
    case BC::bcCode11: return Prefix(code, s.check ? 2 : 0);
    case BC::bcCode39: return Code39Reading(code, s.check);
    // Full ASCII; the reader takes the two checks off.
    case BC::bcCode93: return AllIn(code, 1, 127) ? Exactly(code) : Open();
    case BC::bcCode128: return Code128Reading(code, s);
    }
    return std::nullopt;
}

// The symbols of the recorded sequences are symbols: the first few contents
// of each setting that the control takes and that a reader can read are
// drawn at printer resolution and read back, and the reading is what the
// symbology's rules give. Random Codabar contents seldom carry start and
// stop letters, so each is read with "A" and "D" around it as well.
TEST(StBarCodeGolden, RecordedEncodingsReadBack)
{
    constexpr int SamplesPerSetting = 4;
    const std::vector<Setting> settings = Settings();
    std::map<int, int> readOfType;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const Setting& s = settings[i];
        int& read = readOfType[int(s.type)];
        std::mt19937 rng{unsigned(i + 1)};
        BC bc;
        Configure(bc, s);
        int samples = 0;
        for (int n = 0; n < ContentsPerSetting && samples < SamplesPerSetting; ++n) {
            QString text = RandomText(rng);
            if (s.type == BC::bcCodabar && !Expected(s, text))
                text = QStringLiteral("A") + text + QStringLiteral("D");
            const std::optional<Reading> expected = Expected(s, text);
            if (!expected || text.size() > 40)
                continue;
            try {
                bc.SetCode(text);
            } catch (const Exception&) {
                continue;
            }
            if (bc.BarInfo().Count() == 0)
                continue;
            ++samples;
            const std::string where = s.Name() + " content " + std::to_string(n) + " \"" + text.toStdString() + "\"";
            const QImage image = RenderReadable(bc, 300);
            if (s.type == BC::bcCode11) {
                const QString got = QString::fromStdString(ReadCode11Row(DarkLightRuns(image, image.height() / 2)));
                EXPECT_TRUE(got.startsWith(expected->prefix) && got.size() >= expected->prefix.size() + (s.check ? 1 : 0)
                            && got.size() <= expected->prefix.size() + expected->extra)
                    << where << " read " << got.toStdString();
                ++read;
                continue;
            }
            if (!expected)
                continue;
            const std::vector<std::string> texts = DecodeAll(image, FormatOf(s.type), expected->options);
            ASSERT_EQ(texts.size(), 1u) << where;
            ++read;
            if (expected->any)
                continue;
            const QString got = QString::fromStdString(texts[0]);
            if (!expected->exact.isEmpty())
                EXPECT_EQ(got, expected->exact) << where;
            else
                EXPECT_TRUE(got.startsWith(expected->prefix) && got.size() <= expected->prefix.size() + expected->extra)
                    << where << " read " << texts[0];
        }
    }
    // Every symbology had symbols read back, checked or not.
    for (int type = 0; type < 10; ++type)
        EXPECT_GE(readOfType[type], 10) << "type " << type << ": too few symbols were read";
}

} // namespace
