#pragma once
// NHS numbers are kept without blanks and shown in the 3-3-4 grouping.

#include <QString>

inline QString StripNHSNo(const QString& value)
{
    QString s = value;
    s.remove(QLatin1Char(' '));
    return s;
}

// Characters 1-3, 4-6 and 7-10 joined by single blanks, whatever the length.
inline QString GroupNHSNo(const QString& stored)
{
    return stored.mid(0, 3) + QLatin1Char(' ') + stored.mid(3, 3) + QLatin1Char(' ') + stored.mid(6, 4);
}
