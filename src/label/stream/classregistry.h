#pragma once
// The classes a label file may name, by class name (letter case ignored, as
// the original's class lookup did). The main window registers the label
// element classes and the list box class at start-up; a file naming any
// other class is refused.

#include "label/stream/streamtree.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;

class ComponentClassRegistry {
public:
    struct Entry {
        QString name;
        const QMetaObject* meta = nullptr;
        // Makes an object of the class, owned by `owner`.
        std::function<QObject*(QObject* owner)> create;
        // Called, when set, before the first property of a block is read and
        // once the whole file has been read.
        std::function<void(QObject*)> beginLoading;
        std::function<void(QObject*)> loaded;
    };

    // Registers T under its meta-object class name; a class with
    // BeginLoading() and Loaded() members gets them called while reading.
    template <class T>
    void Register()
    {
        Register<T>([](QObject* owner) -> T* { return new T(owner); });
    }
    // The same with a factory of one's own (for classes that need more than
    // their owner to be made).
    template <class T, class Factory>
    void Register(Factory factory)
    {
        Entry e;
        e.meta = &T::staticMetaObject;
        e.name = QLatin1String(e.meta->className());
        e.create = [factory](QObject* owner) -> QObject* { return factory(owner); };
        if constexpr (requires(T& t) { t.BeginLoading(); })
            e.beginLoading = [](QObject* o) { static_cast<T*>(o)->BeginLoading(); };
        if constexpr (requires(T& t) { t.Loaded(); })
            e.loaded = [](QObject* o) { static_cast<T*>(o)->Loaded(); };
        RegisterClass(std::move(e));
    }

    // A second registration of the same name replaces the first.
    void RegisterClass(Entry entry);

    // The entry of a class name, or null.
    const Entry* Find(const QString& className) const;
    // As Find, but raises EClassNotFound ("Class TFoo not found").
    const Entry& Get(const QString& className) const;

    QStringList Names() const;

private:
    std::vector<Entry> entries_;
};
