#pragma once
// Lets Google Test show QString values as text in failure messages, with CR
// and LF made visible. Google Test finds it by argument-dependent lookup, so
// it must be seen by every file of a test binary that compares QStrings
// (otherwise they print as lists of 2-byte codes, whichever copy the linker
// keeps).

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
