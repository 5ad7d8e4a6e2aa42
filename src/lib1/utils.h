#pragma once
// Small text, path and version routines shared by the program and the bridges.

#include <QString>
#include <QtGlobal>

// Cuts S at the first Delimiter (ASCII letters without regard to case):
// returns the text before it and leaves S holding the text after it. When
// Delimiter does not occur (or is empty) returns all of S and empties S.
QString Slice(QString& S, const QString& Delimiter);
// The text between the first "<Tag>" and the next "</Tag>" (without regard to
// case); empty without the start tag, the rest of the text without the end tag.
QString GetXMLTag(const QString& xmlstring, const QString& Tag);
// Appends Sep (when S is not empty) and Part to S, unless Part is empty.
QString AppendWithSeparator(QString& S, const QString& Part, const QString& Sep);
// S filled with Ch up to Width characters.
QString PadRight(const QString& S, quint16 Width, QChar Ch);
// S without one trailing "\" or "/".
QString ExcludeTrailingSlash(const QString& S);
// 1..12 for the month abbreviation S begins with (without regard to case);
// 0 when it begins with none.
quint16 MonthFromName(const QString& S);

// The file of the module holding the running code: the program, or the
// shared library when the code runs inside one.
QString GetExeName();
// The canonical path of an existing file; ShortPath unchanged otherwise.
QString LongPathFromShort(const QString& ShortPath);
// The file version a deliverable carries ("1.0.0.0"); empty when the file
// carries none or cannot be read.
QString getprogVersion(const QString& filename);
