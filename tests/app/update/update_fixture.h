/*
 * Supplies a fixed test signing key, its public half, and update-information text in the field
 * layout ParseUpdateInfo reads, optionally signed with that key.
 */
#pragma once
// A release key of the tests' own and a signed update-information file.

#include "app/updateinfo/updateinfo.h"

#include <QByteArray>
#include <QCryptographicHash>

inline QByteArray testPrivateKey()
{
    QByteArray key;
    // Thirty-two fixed bytes, the same on every run, so signed files come out alike.
    for (int i = 1; i <= 32; ++i)
        key.append(char(i * 7));
    return key;
}

inline QByteArray testPublicKey()
{
    return UpdatePublicKey(testPrivateKey());
}

inline QByteArray infoText(const QString& version, const QString& validation, const QString& fileUrl,
                           const QByteArray& package)
{
    QByteArray text = "Stavora-Update: 1\nVersion: " + version.toUtf8() + "\nDate: 12/12/2026\nValidation: "
                      + validation.toUtf8() + "\nNotes: Faster printing\nNotes: New label tokens\n";
    // The File line, written only when a URL is given, carries the package's byte size and hex
    // SHA-256.
    if (!fileUrl.isEmpty())
        text += "File: " + fileUrl.toUtf8() + " " + QByteArray::number(package.size()) + " "
                + QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "\n";
    return text;
}

inline QByteArray signedInfo(const QString& version, const QString& validation, const QString& fileUrl,
                             const QByteArray& package)
{
    return SignUpdateInfo(infoText(version, validation, fileUrl, package), testPrivateKey());
}
