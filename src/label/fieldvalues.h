#pragma once
// The value rules of the field kinds and the option switches they read.

#include "label/fieldhost.h"
#include "label/fieldtypes.h"
#include "label/printsnapshot.h"

#include <QString>

// The value of a kind under a token's options, before \S, \U and \L, from
// the print's snapshot and the host. False
// for a kind without a value rule (None, HospNumber): the caller keeps what
// it had. Errors (an unreadable appointment date, a failed lookup) are thrown.
bool fieldValue(FieldHost& host, PrintSnapshot& data, TEFieldtype kind, const QString& options, QString& value);

// \Dn\ : the day offset; 0 when absent or not a number.
int dayOffsetOption(const QString& options);
// \Ffmt\ : the date-time picture; empty when absent.
QString formatOption(const QString& options);

// A whole number as the runtime's StrToInt reads it: leading blanks, a sign,
// decimal digits or hexadecimal after "$" or "0x"; false otherwise.
bool runtimeStrToInt(const QString& text, int& value);
