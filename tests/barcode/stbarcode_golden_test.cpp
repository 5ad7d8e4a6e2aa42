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

#include "stbarcode_support.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// One control takes every content of a setting in turn, as a label does.
std::uint64_t EncodeAll(const Setting& s, int seed)
{
    std::mt19937 rng{unsigned(seed)};
    BC bc;
    bc.SetCode(QString());
    bc.SetBarCodeType(s.type);
    bc.SetCode128Subset(s.subset);
    bc.SetExtendedSyntax(s.extended);
    bc.SetAddCheckChar(s.check);
    bc.SetBarNarrowToWideRatio(s.wide);
    bc.SetSupplementalCode(s.supplement);
    Digest d;
    for (int i = 0; i < 400; ++i) {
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

} // namespace
