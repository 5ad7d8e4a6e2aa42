// sign-update --new-key KEYFILE
//   Makes a new release key: the private key goes into KEYFILE (Base64, for
//   the owner alone); the public key is printed, for STAVORA_UPDATE_KEY.
// sign-update --public KEYFILE
//   Prints the public key of a release key.
// sign-update --key KEYFILE INFO [OUT]
//   Signs an update-information file (see src/app/updateinfo/updateinfo.h):
//   any signature line is replaced; the result goes to OUT, else over INFO.
#include "app/updateinfo/updateinfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("Usage: sign-update --new-key KEYFILE\n"
               "       sign-update --public KEYFILE\n"
               "       sign-update --key KEYFILE INFO [OUT]\n",
               stderr);
    return 2;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "sign-update: %s\n", qPrintable(text));
    return 1;
}

QByteArray readKey(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EUpdateError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != 32)
        throw EUpdateError(QStringLiteral("%1 holds no release key").arg(file));
    return key;
}

bool writeFile(const QString& name, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (permissions)
        f.setPermissions(permissions);
    return f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QLatin1String("--new-key")) {
            if (QFile::exists(args[1]))
                return fail(QStringLiteral("%1 exists already: a release key is never overwritten").arg(args[1]));
            QByteArray key(32, '\0');
            QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                                 reinterpret_cast<quint32*>(key.data() + key.size()));
            if (!writeFile(args[1], key.toBase64() + '\n', QFile::ReadOwner | QFile::WriteOwner))
                return fail(QStringLiteral("Unable to write to %1").arg(args[1]));
            std::printf("%s\n", UpdatePublicKey(key).toBase64().constData());
            return 0;
        }
        if (args.size() == 2 && args[0] == QLatin1String("--public")) {
            std::printf("%s\n", UpdatePublicKey(readKey(args[1])).toBase64().constData());
            return 0;
        }
        if ((args.size() == 3 || args.size() == 4) && args[0] == QLatin1String("--key")) {
            const QByteArray key = readKey(args[1]);
            QFile in(args[2]);
            if (!in.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("Cannot read %1: %2").arg(args[2], in.errorString()));
            const QByteArray signedInfo = SignUpdateInfo(in.readAll(), key);
            in.close();
            // What was signed must read back with the key's public half.
            ParseUpdateInfo(signedInfo, {UpdatePublicKey(key)});
            const QString out = args.size() == 4 ? args[3] : args[2];
            if (!writeFile(out, signedInfo))
                return fail(QStringLiteral("Unable to write to %1").arg(out));
            return 0;
        }
    } catch (const Exception& e) {
        return fail(e.message());
    }
    return usage();
}
