#include "lib1/cipher.h"

#include "temp_prog_dir.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

#include "qstring_printer.h"

namespace {

const QString kPhrase = QString::fromLatin1(DefaultPassPhrase);

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Reverses the bytes of each 32-bit word: the published vectors are
// big-endian, our blocks hold little-endian words.
QByteArray swapWords(QByteArray b)
{
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
    return b;
}

TEST(Cipher, BlockLayerMatchesPublishedBlowfishVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // Eric Young's Blowfish ECB test vectors.
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const Case& c : cases) {
        const QByteArray got = BlowfishEcb(hex(c.key), swapWords(hex(c.plain)), true);
        EXPECT_EQ(swapWords(got).toHex().toUpper(), QByteArray(c.cipher)) << c.key;
        EXPECT_EQ(BlowfishEcb(hex(c.key), got, false), swapWords(hex(c.plain))) << c.key;
    }
    EXPECT_TRUE(BlowfishEcb(hex("00"), QByteArray(8, '\0'), true).isEmpty());
    EXPECT_TRUE(BlowfishEcb(hex("0000000000000000"), QByteArray(7, '\0'), true).isEmpty());
}

TEST(Cipher, KeyIsTheMd5DigestOfThePassPhrase)
{
    EXPECT_EQ(CipherKey(QString()).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(CipherKey(QStringLiteral("abc")).toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Cipher, RoundTripsEveryLengthWithExactBase64Length)
{
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABC 0123456789 ~!@#$%^&*()_+{}|:\"<>?");
    QString text;
    for (int n = 0; n <= 100; ++n) {
        const QString line = EncryptText(text, kPhrase);
        const int bytes = (n / 8 + 1) * 8;
        EXPECT_EQ(line.size(), (bytes + 2) / 3 * 4) << n;
        EXPECT_TRUE(base64.match(line).hasMatch()) << n;
        EXPECT_EQ(QByteArray::fromBase64(line.toLatin1()).size(), bytes) << n;
        EXPECT_EQ(DecryptText(line, kPhrase), text) << n;
        text += alphabet.at(n % alphabet.size());
    }
    EXPECT_EQ(EncryptText(QString(), kPhrase).size(), 12);
    EXPECT_EQ(EncryptText(QStringLiteral("1234567"), kPhrase).size(), 12);
    EXPECT_EQ(EncryptText(QStringLiteral("12345678"), kPhrase).size(), 24);

    const QString wide = QStringLiteral("caf\u00e9 \u20ac \U0001F600 - 12:00 Program opened");
    EXPECT_EQ(DecryptText(EncryptText(wide, kPhrase), kPhrase), wide);
}

TEST(Cipher, PassPhraseMatters)
{
    const QString plain = QStringLiteral("Program opened");
    const QString a = EncryptText(plain, kPhrase);
    const QString b = EncryptText(plain, QStringLiteral("another phrase"));
    EXPECT_NE(a, b);
    EXPECT_NE(DecryptText(a, QStringLiteral("another phrase")), plain);
    EXPECT_EQ(DecryptText(b, QStringLiteral("another phrase")), plain);
}

TEST(Cipher, RejectedLinesGiveTheEmptyText)
{
    const QString good = EncryptText(QStringLiteral("secret"), kPhrase);
    auto enciphered = [](const QByteArray& blocks) {
        return QString::fromLatin1(BlowfishEcb(CipherKey(kPhrase), blocks, true).toBase64());
    };
    const QString lines[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\r\n"),
        QStringLiteral("AAAA"),                       // 3 bytes
        QStringLiteral("AAAAAAA="),                   // 5 bytes
        good.left(4) + QLatin1Char(' ') + good.mid(5),
        good.left(4) + QLatin1Char('~') + good.mid(5), // beyond "z"
        good.left(4) + QLatin1Char('@') + good.mid(5), // in range, not Base64
        good.left(4) + QChar(0x20AC) + good.mid(5),
        enciphered(QByteArray("1234567\x09", 8)),     // final count 9
        enciphered(QByteArray("abcdefgh") + QByteArray("1234567\xFF", 8)),
    };
    for (const QString& line : lines)
        EXPECT_EQ(DecryptText(line, kPhrase), QString()) << qPrintable(line);

    // A final count of 8 gives the whole final block; bytes past the last
    // whole block are ignored.
    EXPECT_EQ(DecryptText(enciphered(QByteArray("1234567\x08", 8)), kPhrase), QStringLiteral("1234567\x08"));
    const QByteArray raw = QByteArray::fromBase64(good.toLatin1()) + QByteArray("xyz");
    EXPECT_EQ(DecryptText(QString::fromLatin1(raw.toBase64()), kPhrase), QStringLiteral("secret"));
}

// Random texts of any characters (controls, accents, symbols beyond the
// 16-bit plane): each reads back whole under its own phrase, enciphers the
// same way every time, differs from every other text's line, and does not
// read back under another phrase.
TEST(Cipher, AnyTextRoundTripsAndOnlyItsPhraseReadsIt)
{
    QRandomGenerator rng(20240601);
    const QString other = QStringLiteral("another phrase");
    auto randomText = [&rng] {
        QString s;
        const int n = int(rng.bounded(80));
        while (s.size() < n) {
            char32_t c = 0;
            switch (rng.bounded(4)) {
            case 0: c = char32_t(rng.bounded(1, 0x80)); break;           // ASCII, controls too
            case 1: c = char32_t(rng.bounded(0x80, 0x800)); break;       // two bytes of UTF-8
            case 2: c = char32_t(rng.bounded(0xE000, 0x10000)); break;   // three, past the surrogates
            default: c = char32_t(rng.bounded(0x10000, 0x110000)); break; // a surrogate pair
            }
            s += QString::fromUcs4(&c, 1);
        }
        return s;
    };
    QHash<QString, QString> textOfLine;
    for (int i = 0; i < 1500; ++i) {
        const QString text = randomText();
        const QString line = EncryptText(text, kPhrase);
        ASSERT_FALSE(line.isEmpty()) << i;
        EXPECT_EQ(DecryptText(line, kPhrase), text) << i;
        EXPECT_EQ(EncryptText(text, kPhrase), line) << i;
        const auto seen = textOfLine.constFind(line);
        EXPECT_TRUE(seen == textOfLine.constEnd() || *seen == text) << "two texts gave one line: " << i;
        textOfLine.insert(line, text);
        if (!text.isEmpty()) {
            EXPECT_NE(DecryptText(line, other), text) << i;
        }
    }
}

// Random lines that are no line this program wrote: whatever they read as,
// nothing crashes; a line with a character outside Base64 in its whole
// groups of four, or too short for one block, reads as nothing.
TEST(Cipher, AnyLineDecryptsToTextOrNothingWithoutCrashing)
{
    static const QString base64Alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    QRandomGenerator rng(20240602);
    const QString pool = base64Alphabet + QStringLiteral("@[]` \r\n\u00e9");
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every other line is drawn from the Base64 letters alone.
        const QStringView from = i % 2 ? QStringView(pool) : QStringView(base64Alphabet).left(64);
        QString s;
        const int n = int(rng.bounded(64));
        for (int k = 0; k < n; ++k)
            s += from.at(int(rng.bounded(from.size())));
        const QString plain = DecryptText(s, kPhrase);
        const QString groups = s.left(s.size() / 4 * 4);
        const bool foreign = std::any_of(groups.begin(), groups.end(),
                                         [](QChar c) { return !base64Alphabet.contains(c); });
        if (foreign || s.size() < 11) {
            EXPECT_EQ(plain, QString()) << qPrintable(s);
        }
        read += plain.isEmpty() ? 0 : 1;
    }
    // Some of the well-formed ones do read as text: the test reaches the
    // deciphering, not only the rejections.
    EXPECT_GT(read, 0);
}

// The old form, made as earlier versions made it.
QString legacyScramble(const QByteArray& plain, quint16 seed)
{
    QString out = QStringLiteral("%1").arg(plain.size() + 128, 2, 16, QLatin1Char('0')).toUpper();
    quint16 key = seed;
    for (char ch : plain) {
        const int b = quint8(ch) ^ (key >> 8);
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        key = quint16((b + key) * 50261 + 13349);
    }
    return out;
}

TEST(Cipher, LegacyUnscrambleReadsTheOldForm)
{
    for (const char* plain : {"a", "secret", "P@ss w0rd!", "0123456789abcdefghijklmnopqrstuvwxyz"}) {
        const QString scrambled = legacyScramble(plain, 471);
        EXPECT_EQ(LegacyUnscramble(scrambled, 471), QString::fromLatin1(plain)) << plain;
        EXPECT_EQ(LegacyUnscramble(scrambled.toLower(), 471), QString::fromLatin1(plain)) << plain;
        EXPECT_NE(LegacyUnscramble(scrambled, 471 + 256), QString::fromLatin1(plain)) << plain;
    }
    const QString six = legacyScramble("secret", 471);
    struct Case {
        QString text;
        QString result;
    };
    const Case cases[] = {
        {QStringLiteral("80"), QString()},
        {QStringLiteral("7F41"), QString()},
        {QString(), QString()},
        {QStringLiteral("zz"), QString()},
        {six.left(2 + 3 * 2), QStringLiteral("sec")},         // fewer pairs than announced
        {six.left(2 + 2 * 2) + QStringLiteral("G1") + six.mid(8), QStringLiteral("se")}, // a pair that is no hex
        {six + QStringLiteral("FFFF"), QStringLiteral("secret")},                         // extra pairs ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(LegacyUnscramble(c.text, 471), c.result) << qPrintable(c.text);
}

TEST(Cipher, PassPhraseIsASettingWithTheBuiltInDefault)
{
    TempProgDir dir;
    const QString ini = dir.filePath(QStringLiteral("Stavora.ini"));
    EXPECT_EQ(CipherPassPhrase(ini), kPhrase);
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Security]\r\nPassPhrase=\r\n");
    EXPECT_EQ(CipherPassPhrase(ini), kPhrase);
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Defaults]\r\nx=1\r\n[security]\r\npassphrase=Local phrase 42\r\n");
    EXPECT_EQ(CipherPassPhrase(ini), QStringLiteral("Local phrase 42"));
}

} // namespace
