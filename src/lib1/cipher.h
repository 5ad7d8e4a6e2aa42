#pragma once
// Short texts stored on disk (event-log lines, the remembered password) are
// enciphered into one printable Base64 line under a pass phrase: Blowfish in
// ECB mode with a 16-byte key digested from the phrase.
//
// The pass phrase is a setting: section "Security", key "PassPhrase" of the
// program folder's settings file, defaulting to DefaultPassPhrase.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

inline constexpr char DefaultPassPhrase[] = "Qv7#tLm2&pZr9!e";
inline constexpr char PassPhraseSection[] = "Security";
inline constexpr char PassPhraseKey[] = "PassPhrase";

// The pass phrase configured in an ini file (normally ProgDir + "Stavora.ini");
// DefaultPassPhrase when the file or the key is missing or empty.
QString CipherPassPhrase(const QString& settingsFile);

// The Base64 text of Text enciphered under PassPhrase; empty when anything fails.
QString EncryptText(const QString& Text, const QString& PassPhrase);
// The plain text of an EncryptText line; empty for an empty or malformed
// line. A wrong pass phrase gives other text (or empty), never an error.
QString DecryptText(const QString& Text, const QString& PassPhrase);
// The plain text of the old hexadecimal scrambled form; empty when it holds
// none. A malformed text gives what was decoded before the fault.
QString LegacyUnscramble(const QString& Text, quint16 Seed);

// The block layer, open for tests: Blowfish ECB over whole 8-byte blocks with
// each block read as two little-endian 32-bit words, left half first. key is
// 8 to 56 bytes; data's length must be a multiple of 8.
QByteArray BlowfishEcb(const QByteArray& key, const QByteArray& data, bool encipher);
// The 16-byte key digested from a pass phrase (MD5 of its UTF-8 bytes).
QByteArray CipherKey(const QString& PassPhrase);
