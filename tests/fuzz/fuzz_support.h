#pragma once
// What the fuzz targets share: a Qt application on the offscreen platform
// (fonts and images need one), a scratch folder, and a check that stops the
// run with the input's story when a property the target holds fails.

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "stavora-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static std::unique_ptr<QGuiApplication> app(new QGuiApplication(argc, argv));
    }
}

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

[[noreturn]] inline void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, qPrintable(detail.left(2000)));
    std::abort();
}

inline void check(bool ok, const char* what, const QString& detail = {})
{
    if (!ok)
        fail(what, detail);
}

// Where two texts part: the first line that differs in each.
inline QString firstDifference(const QString& a, const QString& b)
{
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i) {
        const QString x = la.value(i), y = lb.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(x, y);
    }
    return QStringLiteral("no difference");
}

// The input as text, the way a file of it would be read.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz
