#pragma once
// The text work of the appointment-book reader: cutting the book's texts
// into parts, reading an appointment's start, and the waits between steps.

#include <QDateTime>
#include <QString>

// Like Slice, but the delimiter is matched exactly: Head becomes the text
// before the first Delimiter and S the text after it; without the delimiter
// Head becomes all of S and S empty.
void SliceExact(QString& S, const QString& Delimiter, QString& Head);

// An appointment's start as the book shows it: weekday, day, month name,
// year, hour ":" minute, then AM or PM, separated by single blanks
// ("Fri 7 Mar 2014 9:05 AM"). An hour below 12 in the afternoon gains 12;
// 12 stays 12 in either half. Raises EConvertError when a part is no whole
// number or the parts make no valid date and time.
QDateTime ParseStartText(const QString& text);

// Which of count children the n-th is when they are counted round and round
// from the first: -1 when n is negative or there are none.
int NthChildIndex(int n, int count);

// The rounds of delay between two steps of a reading at Speed: 20 - Speed;
// Speed 20 or more waits not at all (-1).
int WaitRounds(int Speed);

