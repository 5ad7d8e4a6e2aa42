/*
 * Reads and writes the signed update-information format with nettle's Ed25519. splitSignature cuts
 * a file at its last "Signature:" line. ParseUpdateInfo checks that signature against each given
 * key over every byte before that line, and only then parses the "Name: value" fields, raising
 * EUpdateError on a malformed line or file field. SignUpdateInfo does the reverse for the signing
 * tool, splitting first so that an old signature is replaced. UpdatePublicKey derives the public
 * key that a verifying key from MakerUpdateKey or UpdateKeyFromText must match.
 */
#include "app/updateinfo/updateinfo.h"

#include <nettle/eddsa.h>

#include <QVersionNumber>

#include <cctype>

namespace {

// A signature line is recognised only at the start of the file or right after a line break.
const QByteArray SignatureField = "Signature:";

// The maker's release key. Its private half never leaves the maker's
// signing machine; a build may put another in with STAVORA_UPDATE_KEY.
#ifndef STAVORA_UPDATE_KEY
#define STAVORA_UPDATE_KEY "OTnStmxe3i9cKSbPP+7UPbDO3vcFtC4HYMtw5s4IAJQ="
#endif

// Splits the file at the start of its signature line.
bool splitSignature(const QByteArray& file, QByteArray* body, QByteArray* signature)
{
    // lastIndexOf takes the last such line, so anything above it, even an earlier "Signature:"
    // line, is signed body. For "A: 1\nSignature: xyz\n", at is 4, becomes 5, and the body is "A:
    // 1\n".
    qsizetype at = file.startsWith(SignatureField) ? 0 : file.lastIndexOf("\n" + SignatureField);
    if (at < 0)
        return false;
    if (at > 0)
        ++at; // keep the line break that ends the body
    *body = file.left(at);
    *signature = QByteArray::fromBase64(file.mid(at + SignatureField.size()).trimmed(),
                                        QByteArray::AbortOnBase64DecodingErrors);
    return true;
}

QByteArray hexBytes(const QString& text)
{
    // toLatin1 turns characters outside Latin-1 into '?', which the loop rejects.
    const QByteArray latin = text.toLatin1();
    for (char c : latin)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    // A non-hex character returns empty instead of reaching fromHex, and an empty result fails the
    // 32-byte test in ParseUpdateInfo.
    return QByteArray::fromHex(latin);
}

} // namespace

QByteArray MakerUpdateKey()
{
    return UpdateKeyFromText(QStringLiteral(STAVORA_UPDATE_KEY));
}

QByteArray UpdateKeyFromText(const QString& base64)
{
    const QByteArray key = QByteArray::fromBase64(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything that does not decode to exactly 32 bytes, bad Base64 included, gives an empty key.
    // The key-size check in ParseUpdateInfo passes an empty key over.
    return key.size() == ED25519_KEY_SIZE ? key : QByteArray();
}

UpdateInfo ParseUpdateInfo(const QByteArray& file, const UpdateKeys& keys)
{
    // A real update-information file is a few hundred bytes.
    if (file.size() > 1024 * 1024)
        throw EUpdateError(QStringLiteral("The update information is too large"));
    QByteArray body, signature;
    if (!splitSignature(file, &body, &signature))
        throw EUpdateError(QStringLiteral("The update information is not signed"));
    bool verified = false;
    // Keys of the wrong size are skipped; one key that verifies is enough.
    if (signature.size() == ED25519_SIGNATURE_SIZE)
        for (const QByteArray& key : keys)
            if (key.size() == ED25519_KEY_SIZE
                && ed25519_sha512_verify(reinterpret_cast<const uint8_t*>(key.constData()), size_t(body.size()),
                                         reinterpret_cast<const uint8_t*>(body.constData()),
                                         reinterpret_cast<const uint8_t*>(signature.constData())))
                verified = true;
    if (!verified)
        throw EUpdateError(QStringLiteral("The update information does not carry the maker's signature"));

    UpdateInfo info;
    bool tagged = false;
    for (const QByteArray& raw : body.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // colon <= 0 means a line with no colon, or one that starts with a colon, as in ": x".
        if (colon <= 0)
            throw EUpdateError(QStringLiteral("The update information has a broken line: %1").arg(line.left(80)));
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // "Stavora-Update: 1" is required; any other value is an unknown format and fails even
        // when signed.
        if (name == QLatin1String("Stavora-Update")) {
            if (value != QLatin1String("1"))
                throw EUpdateError(QStringLiteral("The update information is of an unknown kind %1").arg(value));
            tagged = true;
        } else if (name == QLatin1String("Version")) {
            // A repeated Version, Date or Validation overwrites the earlier value; Notes and File
            // lines accumulate.
            info.version = value;
        } else if (name == QLatin1String("Date")) {
            info.date = value;
        } else if (name == QLatin1String("Validation")) {
            info.validation = value;
        } else if (name == QLatin1String("Notes")) {
            info.notes << value;
        } else if (name == QLatin1String("File")) {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            UpdateFile f;
            bool sizeOk = false;
            if (parts.size() == 3) {
                f.url = parts[0];
                f.size = parts[1].toLongLong(&sizeOk);
                f.sha256 = hexBytes(parts[2]);
            }
            if (!sizeOk || f.size <= 0 || f.sha256.size() != 32 || !QUrl(f.url).isValid())
                throw EUpdateError(QStringLiteral("The update information names a file badly: %1").arg(value.left(120)));
            info.files << f;
        }
        // Fields of later releases are passed over.
    }
    if (!tagged || QVersionNumber::fromString(info.version).isNull())
        throw EUpdateError(QStringLiteral("The update information names no version"));
    return info;
}

QByteArray UpdatePublicKey(const QByteArray& privateKey)
{
    if (privateKey.size() != ED25519_KEY_SIZE)
        throw EUpdateError(QStringLiteral("A signing key is 32 bytes"));
    // Nettle writes the derived public key into this 32-byte buffer.
    QByteArray pub(ED25519_KEY_SIZE, '\0');
    ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(pub.data()),
                              reinterpret_cast<const uint8_t*>(privateKey.constData()));
    return pub;
}

QByteArray SignUpdateInfo(const QByteArray& unsigned_, const QByteArray& privateKey)
{
    // An old signature line goes.
    QByteArray body, old;
    // With no signature line, the whole input is the body.
    if (!splitSignature(unsigned_, &body, &old))
        body = unsigned_;
    // The body ends with a line break, so the signature line starts a line of its own, and
    // splitSignature later returns exactly the bytes signed here.
    if (!body.isEmpty() && !body.endsWith('\n'))
        body += '\n';
    const QByteArray pub = UpdatePublicKey(privateKey);
    QByteArray signature(ED25519_SIGNATURE_SIZE, '\0');
    ed25519_sha512_sign(reinterpret_cast<const uint8_t*>(pub.constData()),
                        reinterpret_cast<const uint8_t*>(privateKey.constData()), size_t(body.size()),
                        reinterpret_cast<const uint8_t*>(body.constData()), reinterpret_cast<uint8_t*>(signature.data()));
    // The signature line is the last line, so ParseUpdateInfo's split takes everything above it as
    // the signed body.
    return body + SignatureField + ' ' + signature.toBase64() + '\n';
}
