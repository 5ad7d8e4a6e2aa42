// The ini reader on any file: every read answers, and a write changes its
// own key and nothing that any other section held. Runs on the text in
// memory, as a read and a write of the file do, so that an input costs no
// file system work.
#include "fuzz_support.h"

#include "platform/ini.h"

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray text = fuzz::bytes(data, size);
    const QString own = QStringLiteral("Fuzz Check");
    const IniSnapshot before = IniFile::ParseText(text);
    QHash<QString, QStringList> values;
    for (const QString& section : before.ReadSections()) {
        values.insert(section, before.ReadSectionValues(section));
        for (const QString& key : before.ReadSection(section))
            before.ReadInteger(section, key, 0);
    }

    const QByteArray written = IniFile::EditText(
        text, [&](IniEdit& e) { e.WriteString(own, QStringLiteral("Key"), QStringLiteral(" a 'value' ")); });
    const IniSnapshot after = IniFile::ParseText(written);
    fuzz::check(after.ReadString(own, QStringLiteral("key"), QString()) == QStringLiteral("a 'value'"),
                "a written key reads back", after.ReadString(own, QStringLiteral("key"), QString()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(own, Qt::CaseInsensitive) == 0)
            continue;
        fuzz::check(after.ReadSectionValues(it.key()) == it.value(), "other sections unchanged", it.key());
    }

    const QByteArray deleted
        = IniFile::EditText(written, [&](IniEdit& e) { e.DeleteKey(own, QStringLiteral("KEY")); });
    fuzz::check(!IniFile::ParseText(deleted).ValueExists(own, QStringLiteral("Key")), "a deleted key is gone");
    return 0;
}
