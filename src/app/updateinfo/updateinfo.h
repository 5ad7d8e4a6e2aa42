#pragma once
// The update-information file that the maker publishes beside each release:
// whether it is genuine, what it says, and how the maker signs it. The
// decisions the program takes on it are in app/update/updaterules.h.
//
// The file is UTF-8 text, one "Name: value" field a line:
//
//   Stavora-Update: 1
//   Version: 1.1.0.0
//   Date: 12/12/2026
//   Validation: types[1 2 6 7]groups[2 3 4 5 6 7 8 9]
//   Notes: one line of what is new (the field may repeat)
//   File: https://host/updates/stavora/XXXXX-1.1.0.0.tar.gz 1234567 <sha256 in hex>
//   Signature: <Ed25519 signature in Base64>
//
// The signature is the last line; it signs every byte before that line with
// the maker's key. Nothing of a file whose signature does not verify is used.

#include "platform/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

STAVORA_DECLARE_EXCEPTION(EUpdateError, Exception)

struct UpdateFile {
    QString url;       // may hold "XXXXX"
    qint64 size = 0;   // bytes
    QByteArray sha256; // 32 bytes
};

struct UpdateInfo {
    QString version;
    QString date;
    QString validation; // a[b]c[d]
    QStringList notes;
    QList<UpdateFile> files;
};

// Ed25519 public keys, 32 bytes each.
using UpdateKeys = QList<QByteArray>;

// The maker's key, built in.
QByteArray MakerUpdateKey();
// A public key from its Base64 text; empty when it is not one.
QByteArray UpdateKeyFromText(const QString& base64);

// Parses a signed update-information file: raises EUpdateError with the
// reason when it is not one or when no key verifies its signature.
UpdateInfo ParseUpdateInfo(const QByteArray& file, const UpdateKeys& keys);

// The file signed with a private key (32 bytes): what the maker's signing
// tool does. Any signature line already there is replaced.
QByteArray SignUpdateInfo(const QByteArray& unsigned_, const QByteArray& privateKey);
// The public key of a private key.
QByteArray UpdatePublicKey(const QByteArray& privateKey);
