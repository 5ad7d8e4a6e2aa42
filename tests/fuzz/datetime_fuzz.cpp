// Date and time pictures and texts: the first line is a picture, the rest a
// text to read as a date, a time or both. Formatting and reading answer or
// raise our own error, and a date the program writes it reads back.
#include "fuzz_support.h"

#include "platform/datetime.h"
#include "platform/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString input = fuzz::text(data, size);
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    const QString picture = nl < 0 ? input : input.left(nl);
    const QString text = nl < 0 ? input : input.mid(nl + 1);
    const FormatSettings& fs = FormatSettings::uk();

    const QDateTime moments[] = {QDateTime(QDate(2024, 6, 15), QTime(14, 5, 9, 7)),
                                 QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))};
    for (const QDateTime& m : moments) {
        try {
            FormatDateTime(picture, m, fs);
        } catch (const Exception&) {
        }
    }

    QDate date;
    if (TryStrToDate(text, date, fs) && date.isValid() && date.year() >= 1 && date.year() <= 9999) {
        const QString written = DateToStr(date, fs);
        QDate back;
        fuzz::check(TryStrToDate(written, back, fs) && back == date, "a written date reads back", written);
    }
    QTime time;
    TryStrToTime(text, time, fs);
    QDateTime both;
    TryStrToDateTime(text, both, fs);
    try {
        StrToDateTime(text, fs);
    } catch (const Exception&) {
    }
    return 0;
}
