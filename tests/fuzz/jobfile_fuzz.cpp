// Job files: any file reads as lines or is refused with our error; the lines
// written back read the same, and an appointment line is taken apart or
// refused.
#include "fuzz_support.h"

#include "label/jobs/jobfile.h"
#include "platform/exception.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzz::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList lines;
    try {
        lines = JobFile::ReadList(buffer);
    } catch (const Exception&) {
        return 0;
    }
    // Lines that hold no line break of their own survive a write and a read.
    QStringList plain;
    for (const QString& line : lines)
        if (!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')))
            plain << line;
    QByteArray written = JobFile::Write(plain, 0);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    const QStringList back = JobFile::ReadList(again);
    fuzz::check(back == plain || (plain.size() == 1 && plain.first().isEmpty() && back.isEmpty()),
                "a written job list reads back", plain.join(QLatin1Char('|')) + QStringLiteral(" -> ") + back.join(QLatin1Char('|')));
    for (const QString& line : lines) {
        JobFile::PathOfLine(line);
        try {
            const JobFile::ApptEntry e = JobFile::ParseApptLine(line);
            fuzz::check(JobFile::PathOfLine(JobFile::ApptLine(e.path, e.capacity)) == e.path,
                        "an appointment line's path survives", line);
        } catch (const Exception&) {
        }
    }
    return 0;
}
