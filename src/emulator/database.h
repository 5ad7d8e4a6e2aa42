#pragma once
// The emulator's database, "emulator.db" in the program folder: SQLite
// through Qt SQL. The build makes it; the program only opens it, never
// creating or restructuring a table, and says which file and why when it
// cannot use it.

#include "platform/exception.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

STAVORA_DECLARE_EXCEPTION(EDatabaseError, Exception)

class EmulatorDatabase {
public:
    static QString fileName() { return QStringLiteral("emulator.db"); }

    // Opens the database in progDir (with or without a trailing slash). A
    // missing, unreadable or corrupt file leaves it closed with problem()
    // saying why; a file that cannot be written opens read-only.
    explicit EmulatorDatabase(const QString& progDir);
    ~EmulatorDatabase();
    EmulatorDatabase(const EmulatorDatabase&) = delete;
    EmulatorDatabase& operator=(const EmulatorDatabase&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_.isOpen(); }
    bool isReadOnly() const { return readOnly_; }
    // Why the database is closed or read-only, naming the file; empty when it is fine.
    const QString& problem() const { return problem_; }
    // Raises EDatabaseError with problem() unless the database is open.
    void checkOpen() const;

    QSqlDatabase database() const { return db_; }

    // The declared sizes of a table's text fields ("VARCHAR(50)" gives 50),
    // by field name; fields without a size are absent.
    QHash<QString, int> fieldSizes(const QString& table) const;

private:
    bool usable(const QString& table, const QString& fields);

    QString path_;
    QString connection_;
    QSqlDatabase db_;
    bool readOnly_ = false;
    QString problem_;
};
