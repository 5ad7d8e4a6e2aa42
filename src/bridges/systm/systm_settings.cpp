/*
 * Reads and writes the bridge's settings in the host program's Stavora.ini, opening the file anew
 * for each value so that a change made by the settings dialog is seen at the next call. Each
 * getter passes its own default for when the key is absent, and only SetDeviceID writes.
 */
#include "bridges/systm/systm_settings.h"

#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TppSettings::Section = QStringLiteral("Defaults");
// The key SystmOne issued for this program; a setting so that a site can be
// given its own without a new build.
const QString TppSettings::DefaultAPIKey = QStringLiteral("a9f5e47758ff4d3f");

QString hostProgramFolder()
{
    // Resolves the /proc/self/exe link, so the folder is that of the executable that loaded the
    // library rather than the working directory; this depends on that Linux process file.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString hostProgramFile(const QString& name)
{
    return QDir(hostProgramFolder()).filePath(name);
}

TppSettings::TppSettings() : fileName_(hostProgramFile(QStringLiteral("Stavora.ini"))) {}

QString TppSettings::DeviceID() const
{
    return IniFile(fileName_).ReadString(Section, QStringLiteral("TPPDeviceID"), QString());
}

void TppSettings::SetDeviceID(const QString& value)
{
    IniFile(fileName_).WriteString(Section, QStringLiteral("TPPDeviceID"), value);
}

bool TppSettings::AutoOpen() const
{
    return IniFile(fileName_).ReadBool(Section, QStringLiteral("TPPAutoopen"), true);
}

int TppSettings::FDWSpeed() const
{
    return IniFile(fileName_).ReadInteger(Section, QStringLiteral("FDWSpeed"), 10);
}

bool TppSettings::UseFDW() const
{
    return IniFile(fileName_).ReadBool(Section, QStringLiteral("UseFDW"), false);
}

QString TppSettings::APIKey() const
{
    return IniFile(fileName_).ReadString(Section, QStringLiteral("TPPAPIKey"), DefaultAPIKey);
}

int TppSettings::AnswerTimeoutMs() const
{
    const int seconds = IniFile(fileName_).ReadInteger(Section, QStringLiteral("TPPTimeout"), 60);
    // Any value outside 1 to 86400 seconds falls back to 60: a TPPTimeout of 0 or 90000 gives
    // 60000 ms, while 30 gives 30000.
    return seconds > 0 && seconds <= 24 * 3600 ? seconds * 1000 : 60 * 1000;
}

bool TppSettings::RawTraces() const
{
    return IniFile(fileName_).ReadBool(Section, QStringLiteral("TPPRawTraces"), false);
}
