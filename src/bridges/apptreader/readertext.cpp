#include "bridges/apptreader/readertext.h"

#include "lib1/utils.h"
#include "platform/exception.h"


void SliceExact(QString& S, const QString& Delimiter, QString& Head)
{
    const qsizetype at = Delimiter.isEmpty() ? -1 : S.indexOf(Delimiter, 0, Qt::CaseSensitive);
    if (at < 0) {
        Head = S;
        S.clear();
        return;
    }
    Head = S.left(at);
    S = S.mid(at + Delimiter.size());
}

namespace {

int wholeNumber(const QString& part)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

} // namespace

QDateTime ParseStartText(const QString& text)
{
    QString rest = text;
    QString part;
    SliceExact(rest, QStringLiteral(" "), part); // weekday
    SliceExact(rest, QStringLiteral(" "), part);
    const int day = wholeNumber(part);
    SliceExact(rest, QStringLiteral(" "), part);
    const int month = MonthFromName(part);
    SliceExact(rest, QStringLiteral(" "), part);
    const int year = wholeNumber(part);
    SliceExact(rest, QStringLiteral(":"), part);
    int hour = wholeNumber(part);
    SliceExact(rest, QStringLiteral(" "), part);
    const int minute = wholeNumber(part);
    if (hour < 12 && rest.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
        hour += 12;
    const QDate date(year, month, day);
    const QTime time(hour, minute, 0);
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return QDateTime(date, time);
}

int NthChildIndex(int n, int count)
{
    if (n < 0 || count <= 0)
        return -1;
    return n % count;
}

int WaitRounds(int Speed)
{
    return Speed >= 20 ? -1 : 20 - Speed;
}
