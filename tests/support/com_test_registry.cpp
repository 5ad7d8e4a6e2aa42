/*
 * Builds the paths and environments that point the COM runtime at a test's own registry file:
 * environmentWithComRegistry serves a started program, while ScopedComRegistry sets the variable
 * in this process and puts back the earlier value, or removes it, on destruction.
 */
#include "com_test_registry.h"

#include "temp_prog_dir.h"

QString comRegistryIn(const TempProgDir& dir)
{
    return dir.filePath(QStringLiteral("ComRegistry.ini"));
}

QString builtServerLibrary(const QString& fileName)
{
    return TempProgDir::binDir() + QLatin1Char('/') + fileName;
}

QProcessEnvironment environmentWithComRegistry(const QString& registryPath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ComRegistryVariable), registryPath);
    return env;
}

ScopedComRegistry::ScopedComRegistry(const QString& registryPath)
    : old_(qgetenv(ComRegistryVariable)), had_(qEnvironmentVariableIsSet(ComRegistryVariable))
{
    qputenv(ComRegistryVariable, registryPath.toLocal8Bit());
}

ScopedComRegistry::~ScopedComRegistry()
{
    if (had_)
        qputenv(ComRegistryVariable, old_);
    else
        qunsetenv(ComRegistryVariable);
}
