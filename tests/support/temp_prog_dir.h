#pragma once
// A throw-away program folder: tests copy into it what the program expects to
// find beside itself (settings, pictures, libraries) and never touch the
// source tree or the user's home.

#include <QString>
#include <QTemporaryDir>

class TempProgDir {
public:
    TempProgDir();

    bool isValid() const { return dir_.isValid(); }
    // The folder without a trailing slash, and with one (the program's ProgDir form).
    QString path() const { return dir_.path(); }
    QString progDir() const { return dir_.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Copies a file of the built program folder (STAVORA_BIN_DIR) or of
    // tests/fixtures (STAVORA_FIXTURES) in; returns the copy's path.
    QString copyFromBin(const QString& name, const QString& as = {}) const;
    QString copyFixture(const QString& name, const QString& as = {}) const;
    // Writes a text file (UTF-8) into the folder; returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    QByteArray readFile(const QString& name) const;

    static QString binDir();
    static QString fixturesDir();

private:
    QTemporaryDir dir_;
};
