// The ini reader on any file: every read answers, and a write changes its
// own key and nothing that any other section held.
#include "fuzz_support.h"

#include "platform/ini.h"

#include <QFile>
#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString path = fuzz::scratch().filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(fuzz::bytes(data, size));
    }
    const QString own = QStringLiteral("Fuzz Check");
    IniFile ini(path);
    const IniSnapshot before = ini.Snapshot();
    QHash<QString, QStringList> values;
    for (const QString& section : before.ReadSections()) {
        values.insert(section, before.ReadSectionValues(section));
        for (const QString& key : before.ReadSection(section))
            before.ReadInteger(section, key, 0);
    }

    ini.WriteString(own, QStringLiteral("Key"), QStringLiteral(" a 'value' "));
    const IniSnapshot after = ini.Snapshot();
    fuzz::check(after.ReadString(own, QStringLiteral("key"), QString()) == QStringLiteral("a 'value'"),
                "a written key reads back", after.ReadString(own, QStringLiteral("key"), QString()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(own, Qt::CaseInsensitive) == 0)
            continue;
        fuzz::check(after.ReadSectionValues(it.key()) == it.value(), "other sections unchanged", it.key());
    }

    ini.DeleteKey(own, QStringLiteral("KEY"));
    fuzz::check(!ini.ValueExists(own, QStringLiteral("Key")), "a deleted key is gone");
    return 0;
}
