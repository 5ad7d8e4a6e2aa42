/*
 * Turns the arguments after the program into one document name and an action. Joining with single
 * blanks rebuilds a path with blanks that arrived split over several arguments; then only
 * existence and extension decide.
 */
#include "app/commandline.h"

#include <QFileInfo>

QString CommandLineRest(const QStringList& argumentsAfterProgram)
{
    QString rest = argumentsAfterProgram.join(QLatin1Char(' '));
    qsizetype begin = 0;
    qsizetype end = rest.size();
    // Code points up to 0x20 count as blank: the space and every ASCII control character, such as
    // tab or CR.
    auto blank = [](QChar c) { return c.unicode() <= 0x20; };
    while (begin < end && blank(rest[begin]))
        ++begin;
    while (end > begin && blank(rest[end - 1]))
        --end;
    return rest.mid(begin, end - begin);
}

CommandLineDocument ParseCommandLine(const QStringList& argumentsAfterProgram)
{
    CommandLineDocument result;
    result.fileName = CommandLineRest(argumentsAfterProgram);
    const QFileInfo info(result.fileName);
    if (result.fileName.isEmpty() || !info.exists()) {
        result.action = CommandLineDocument::Reopen;
        return result;
    }
    // The suffix gets a leading dot and lower case, so "Report.LBL" gives ".lbl"; a file with no
    // suffix gives "." and opens nothing.
    const QString extension = QLatin1Char('.') + info.suffix().toLower();
    if (extension == QLatin1String(".lbl"))
        result.action = CommandLineDocument::OpenLabel;
    else if (extension == QLatin1String(".lbj"))
        result.action = CommandLineDocument::OpenJob;
    else
        result.action = CommandLineDocument::Nothing;
    return result;
}
