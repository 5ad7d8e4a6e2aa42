#include "lib1/utils.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <sys/auxv.h>

namespace {

// Lower-cases ASCII letters only, keeping the length, so positions found in
// the copy hold in the original.
QString asciiLower(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

} // namespace

QString Slice(QString& S, const QString& Delimiter)
{
    const qsizetype p = Delimiter.isEmpty() ? -1 : asciiLower(S).indexOf(asciiLower(Delimiter));
    if (p < 0) {
        QString all = S;
        S.clear();
        return all;
    }
    const QString head = S.left(p);
    S.remove(0, p + Delimiter.size());
    return head;
}

QString GetXMLTag(const QString& xmlstring, const QString& Tag)
{
    QString s = xmlstring;
    Slice(s, QLatin1Char('<') + Tag + QLatin1Char('>'));
    return Slice(s, QLatin1String("</") + Tag + QLatin1Char('>'));
}

QString AppendWithSeparator(QString& S, const QString& Part, const QString& Sep)
{
    if (!Part.isEmpty()) {
        if (!S.isEmpty())
            S += Sep;
        S += Part;
    }
    return S;
}

QString PadRight(const QString& S, quint16 Width, QChar Ch)
{
    if (S.size() >= Width)
        return S;
    return S + QString(Width - S.size(), Ch);
}

QString ExcludeTrailingSlash(const QString& S)
{
    if (S.endsWith(QLatin1Char('\\')) || S.endsWith(QLatin1Char('/')))
        return S.left(S.size() - 1);
    return S;
}

quint16 MonthFromName(const QString& S)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString s = asciiLower(S.left(3));
    for (quint16 i = 0; i < 12; ++i) {
        if (s == QLatin1String(months[i]))
            return quint16(i + 1);
    }
    return 0;
}

QString GetExeName()
{
    // The address of this very function lies in the module that was linked
    // with this library: the program, or the bridge library inside it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetExeName), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return QString();
    QString path = QString::fromLocal8Bit(info.dli_fname);
    // For the main program the loader reports the name it was started by,
    // which may be relative to a folder since left; the kernel knows better.
    Dl_info mainInfo{};
    const auto mainHeaders = reinterpret_cast<void*>(getauxval(AT_PHDR));
    if (mainHeaders && dladdr(mainHeaders, &mainInfo) != 0 && mainInfo.dli_fbase == info.dli_fbase) {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (!self.isEmpty())
            path = self;
    }
    return LongPathFromShort(QFileInfo(path).absoluteFilePath());
}

QString LongPathFromShort(const QString& ShortPath)
{
    if (ShortPath.isEmpty())
        return ShortPath;
    const QFileInfo fi(ShortPath);
    if (!fi.exists())
        return ShortPath;
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? ShortPath : canonical;
}
