/*
 * Keeps class entries in a flat list, searched linearly by case-insensitive name. Re-registering a
 * name replaces that entry in place, so the entry keeps the position of the first registration,
 * and Names reports names in that order.
 */
#include "label/stream/classregistry.h"

void ComponentClassRegistry::RegisterClass(Entry entry)
{
    for (Entry& e : entries_)
        if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            e = std::move(entry);
            return;
        }
    entries_.push_back(std::move(entry));
}

const ComponentClassRegistry::Entry* ComponentClassRegistry::Find(const QString& className) const
{
    for (const Entry& e : entries_)
        if (e.name.compare(className, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const ComponentClassRegistry::Entry& ComponentClassRegistry::Get(const QString& className) const
{
    if (const Entry* e = Find(className))
        return *e;
    // Get suits callers that must refuse a file; Find suits callers that can carry on without the
    // class.
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
}

QStringList ComponentClassRegistry::Names() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out.append(e.name);
    return out;
}
