/*
 * Opens the emulator's SQLite file and records in problem_ why it could not, rather than throwing;
 * only checkOpen turns that into an exception. The constructor tests existence, readability and
 * writability with QFile before Qt opens the file, then checks that each table answers a query for
 * every field the program uses. Each instance has its own connection name, which the destructor
 * removes.
 */
#include "emulator/database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

const QString kPatientFields = QStringLiteral(
    "ID, Surname, Forename, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, "
    "Title, RegGP, Sex, Previousname");
const QString kAppointmentFields = QStringLiteral("ID, PatientID, Date, Time, Clinician, Site");

QString uniqueConnectionName()
{
    // Shared by all instances; the atomic counter yields "emulator-0", "emulator-1" and so on,
    // even when instances are created on several threads.
    static QAtomicInt next;
    return QStringLiteral("emulator-%1").arg(next.fetchAndAddRelaxed(1));
}

} // namespace

EmulatorDatabase::EmulatorDatabase(const QString& progDir)
    : path_(QDir(progDir).absoluteFilePath(fileName())), connection_(uniqueConnectionName())
{
    const QFileInfo info(path_);
    if (!info.exists()) {
        problem_ = QStringLiteral("Cannot open the database %1: the file does not exist.").arg(path_);
        return;
    }
    QFile probe(path_);
    if (!probe.open(QIODevice::ReadOnly)) {
        problem_ = QStringLiteral("Cannot open the database %1: %2.").arg(path_, probe.errorString());
        return;
    }
    probe.close();
    // A file that opens for reading but not for writing turns on read-only mode, which then
    // selects mode=ro in the URI below.
    readOnly_ = !probe.open(QIODevice::ReadWrite);
    probe.close();

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    // A URI with an explicit mode, so SQLite never makes an empty database
    // where the file has just gone.
    db_.setDatabaseName(QUrl::fromLocalFile(path_).toString(QUrl::FullyEncoded)
                        + (readOnly_ ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        problem_ = QStringLiteral("Cannot open the database %1: %2.").arg(path_, db_.lastError().text());
        return;
    }
    // Selecting the listed fields with LIMIT 1 fails on a missing table or column, leaving the
    // database closed with problem_ naming the table.
    if (!usable(QStringLiteral("Patients"), kPatientFields)
        || !usable(QStringLiteral("Appointments"), kAppointmentFields)) {
        db_.close();
        return;
    }
    if (readOnly_)
        problem_ = QStringLiteral("The database %1 is read-only: changes to patients and appointments cannot be "
                                  "saved.")
                       .arg(path_);
}

EmulatorDatabase::~EmulatorDatabase()
{
    // The handle is released before removeDatabase, so the connection is no longer in use when it
    // is removed.
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool EmulatorDatabase::usable(const QString& table, const QString& fields)
{
    QSqlQuery query(db_);
    if (query.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(fields, table)))
        return true;
    problem_ = QStringLiteral("Cannot use the database %1: table %2: %3.")
                   .arg(path_, table, query.lastError().text());
    return false;
}

void EmulatorDatabase::checkOpen() const
{
    if (!db_.isOpen())
        throw EDatabaseError(problem_);
}

QHash<QString, int> EmulatorDatabase::fieldSizes(const QString& table) const
{
    QHash<QString, int> sizes;
    if (!db_.isOpen())
        return sizes;
    QSqlQuery query(db_);
    // table is one of our own two names, never outside input.
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return sizes;
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    while (query.next()) {
        // Column 2 of table_info is the declared type and column 1 is the field name;
        // "VARCHAR(50)" yields 50, while "TEXT" has no bracketed number and is skipped.
        const auto m = sized.match(query.value(2).toString());
        if (m.hasMatch())
            sizes.insert(query.value(1).toString(), m.captured(1).toInt());
    }
    return sizes;
}
