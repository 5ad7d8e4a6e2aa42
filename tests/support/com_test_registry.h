#pragma once
// A class registry of the test's own: the COM runtime reads the registry file
// that STAVORA_COM_REGISTRY names, so a test points this process, or a
// program it starts, at a file in its temporary program folder and never
// touches the user's registry.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

class TempProgDir;

inline constexpr char ComRegistryVariable[] = "STAVORA_COM_REGISTRY";

// "ComRegistry.ini" in the folder.
QString comRegistryIn(const TempProgDir& dir);

// A server library of the built program folder, e.g. "libDemoBridge.so".
QString builtServerLibrary(const QString& fileName);

// This process's environment, with the runtime pointed at the registry file.
QProcessEnvironment environmentWithComRegistry(const QString& registryPath);

// Points this process's runtime at a registry file for the object's lifetime.
class ScopedComRegistry {
public:
    explicit ScopedComRegistry(const QString& registryPath);
    ~ScopedComRegistry();
    ScopedComRegistry(const ScopedComRegistry&) = delete;
    ScopedComRegistry& operator=(const ScopedComRegistry&) = delete;

private:
    QByteArray old_;
    bool had_;
};
