/*
 * Decides from strings and numbers alone whether an update applies, where it is fetched from, what
 * it is saved as and whether its version is newer; nothing here touches files or the network.
 */
#include "app/update/updaterules.h"

#include "lib1/utils.h"

#include <QVersionNumber>

bool UpdateAllowed(const QString& validation, int csType, int updateid)
{
    QString s = validation;
    Slice(s, QStringLiteral("["));
    const QString types = Slice(s, QStringLiteral("]"));
    Slice(s, QStringLiteral("["));
    const QString groups = Slice(s, QStringLiteral("]"));
    // contains is a substring test, so a number is found anywhere in the text; for example type 1
    // matches a list that holds only 12.
    return types.contains(QString::number(csType)) && groups.contains(QString::number(updateid));
}

QString SetupUrl(const QString& url, int csType)
{
    QString name;
    switch (csType) {
    case 1:
    case 2:
    case 7:
        name = QStringLiteral("stavoraISOFTSsetup");
        break;
    case 3:
    case 4:
    case 5:
        name = QStringLiteral("stavoraEMISsetup");
        break;
    case 6:
        name = QStringLiteral("stavoraTPPsetup");
        break;
    default:
        return url;
    }
    QString result = url;
    // Replaces every XXXXX in the URL; an unknown type returned the URL unchanged above.
    return result.replace(QStringLiteral("XXXXX"), name);
}

QString LocalUpdateFileName(const QString& proposed)
{
    // Any name containing Setup, matched case-sensitively, is saved under one fixed archive name;
    // every other name is kept as it is.
    return proposed.contains(QStringLiteral("Setup"), Qt::CaseSensitive) ? QStringLiteral("StavoraSetup.tar.gz")
                                                                          : proposed;
}

bool VersionIsNewer(const QString& a, const QString& b)
{
    // Compares numerically segment by segment, so 1.10 is newer than 1.9.
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b)) > 0;
}
