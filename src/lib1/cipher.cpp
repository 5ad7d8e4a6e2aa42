#include "lib1/cipher.h"

#include "platform/ini.h"

#include <nettle/blowfish.h>
#include <nettle/md5.h>

#include <array>
#include <optional>

namespace {

constexpr int kBlock = 8;

// Blowfish works on big-endian words; our blocks hold little-endian ones.
void swapWords(unsigned char* block)
{
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
}

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// Decodes whole groups of four characters. Any character outside "+".."z",
// or one that is no Base64 digit, is an error; "=" may only pad the end of a
// group, and ends the text. An incomplete last group is ignored.
std::optional<QByteArray> decodeBase64(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    for (qsizetype i = 0; i + 4 <= text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = text.at(i + k).unicode();
            if (c < 43 || c > 122)
                return std::nullopt;
            if (c == u'=') {
                if (k < 2)
                    return std::nullopt;
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0)
                return std::nullopt;
            v[k] = base64Value(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        const quint32 bits = quint32(v[0]) << 18 | quint32(v[1]) << 12 | quint32(v[2]) << 6 | quint32(v[3]);
        out.append(char(bits >> 16));
        if (pad < 2)
            out.append(char(bits >> 8));
        if (pad < 1)
            out.append(char(bits));
        if (pad > 0)
            break;
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The value of the two-digit hexadecimal pair at a 0-based pair position.
std::optional<int> hexPair(const QString& text, qsizetype pair)
{
    const qsizetype at = pair * 2;
    if (at + 2 > text.size())
        return std::nullopt;
    const int hi = hexDigit(text.at(at));
    const int lo = hexDigit(text.at(at + 1));
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return hi * 16 + lo;
}

} // namespace

QString CipherPassPhrase(const QString& settingsFile)
{
    const QString fallback = QString::fromLatin1(DefaultPassPhrase);
    try {
        const QString value = IniFile(settingsFile).ReadString(QString::fromLatin1(PassPhraseSection),
                                                               QString::fromLatin1(PassPhraseKey), fallback);
        return value.isEmpty() ? fallback : value;
    } catch (...) {
        return fallback;
    }
}

QByteArray CipherKey(const QString& PassPhrase)
{
    const QByteArray phrase = PassPhrase.toUtf8();
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, size_t(phrase.size()), reinterpret_cast<const uint8_t*>(phrase.constData()));
    QByteArray digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&ctx, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

namespace {

// Blowfish ECB in place over whole blocks under a prepared key schedule.
void blowfishEcbInPlace(const blowfish_ctx& ctx, QByteArray& data, bool encipher)
{
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    for (qsizetype at = 0; at < data.size(); at += kBlock) {
        unsigned char* block = bytes + at;
        swapWords(block);
        if (encipher)
            blowfish_encrypt(&ctx, kBlock, block, block);
        else
            blowfish_decrypt(&ctx, kBlock, block, block);
        swapWords(block);
    }
}

// The key schedule of the pass phrase last used on this thread. Setting up
// Blowfish's key costs far more than enciphering a log line, and every line
// of a run uses the same phrase.
const blowfish_ctx& scheduleFor(const QString& passPhrase)
{
    struct Schedule {
        bool made = false;
        QString phrase;
        blowfish_ctx ctx;
    };
    thread_local Schedule cached;
    if (!cached.made || cached.phrase != passPhrase) {
        const QByteArray key = CipherKey(passPhrase);
        // A weak key (repeated S-box entries) still enciphers and deciphers
        // consistently; it is only less strong, and a digest almost never gives one.
        blowfish_set_key(&cached.ctx, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
        cached.phrase = passPhrase;
        cached.made = true;
    }
    return cached.ctx;
}

} // namespace

QByteArray BlowfishEcb(const QByteArray& key, const QByteArray& data, bool encipher)
{
    if (key.size() < BLOWFISH_MIN_KEY_SIZE || key.size() > BLOWFISH_MAX_KEY_SIZE || data.size() % kBlock != 0)
        return QByteArray();
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
    QByteArray out = data;
    blowfishEcbInPlace(ctx, out, encipher);
    return out;
}

QString EncryptText(const QString& Text, const QString& PassPhrase)
{
    try {
        QByteArray plain = Text.toUtf8();
        const qsizetype n = plain.size();
        const qsizetype rest = n % kBlock;
        // The final block always follows: the remaining bytes, zeros, and
        // their count in the eighth byte.
        QByteArray final(kBlock, '\0');
        for (qsizetype i = 0; i < rest; ++i)
            final[i] = plain.at(n - rest + i);
        final[kBlock - 1] = char(rest);
        plain.truncate(n - rest);
        plain += final;
        blowfishEcbInPlace(scheduleFor(PassPhrase), plain, true);
        return QString::fromLatin1(plain.toBase64());
    } catch (...) {
        return QString();
    }
}

QString DecryptText(const QString& Text, const QString& PassPhrase)
{
    if (Text.isEmpty())
        return QString();
    try {
        const std::optional<QByteArray> decoded = decodeBase64(Text);
        if (!decoded || decoded->size() < kBlock)
            return QString();
        // Bytes past the last whole block carry nothing.
        QByteArray plain = decoded->left(decoded->size() / kBlock * kBlock);
        blowfishEcbInPlace(scheduleFor(PassPhrase), plain, false);
        const int count = quint8(plain.at(plain.size() - 1));
        if (count > kBlock)
            return QString();
        return QString::fromUtf8(plain.left(plain.size() - kBlock + count));
    } catch (...) {
        return QString();
    }
}

QString LegacyUnscramble(const QString& Text, quint16 Seed)
{
    try {
        const std::optional<int> first = hexPair(Text, 0);
        if (!first)
            return QString();
        const int length = *first - 128;
        if (length <= 0)
            return QString();
        QByteArray plain;
        quint16 key = Seed;
        for (int i = 1; i <= length; ++i) {
            const std::optional<int> b = hexPair(Text, i);
            if (!b)
                break;
            plain.append(char(*b ^ (key >> 8)));
            key = quint16((quint32(*b) + key) * 50261u + 13349u);
        }
        return QString::fromLatin1(plain);
    } catch (...) {
        return QString();
    }
}
