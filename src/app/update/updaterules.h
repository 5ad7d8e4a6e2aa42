#pragma once
// The decisions the program takes on genuine update information: whether it
// is newer, whether it applies to this installation, which package to fetch
// for this clinical system and under which name to keep it.

#include <QString>

// Whether the update applies to this installation: the parameter a[b]c[d]
// is cut with Slice; the decimal type must occur in b and the decimal update
// group in d (as text, so type 1 is also found in a list that holds 10).
bool UpdateAllowed(const QString& validation, int csType, int updateid);

// The package's URL for this clinical system: every "XXXXX" becomes the
// setup name of the type (1, 2, 7 ISOFT; 3, 4, 5 EMIS; 6 TPP); other types
// leave the URL unchanged.
QString SetupUrl(const QString& url, int csType);

// The name a download is kept under: a proposed name holding "Setup" (this
// case) becomes "StavoraSetup.tar.gz", the package form of this platform;
// any other keeps its own.
QString LocalUpdateFileName(const QString& proposed);

// Whether version a ("1.2.0.3") is later than b, part by part.
bool VersionIsNewer(const QString& a, const QString& b);
