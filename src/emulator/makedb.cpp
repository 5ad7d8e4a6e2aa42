// emulator-makedb: the build's maker of the emulator's database.
//
//   emulator-makedb OUT.db SCRIPT.sql...
//
// Runs each script, statement by statement, into a new SQLite database and
// puts it at OUT.db only when every statement succeeded, so a failed build
// never leaves a half-made database in the program folder.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fputs(qPrintable(QStringLiteral("emulator-makedb: %1\n").arg(message)), stderr);
    return 1;
}

// Statements end with ";" at the end of a line; lines starting "--" are comments.
QStringList statements(const QString& script)
{
    QStringList result;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            result << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

int make(const QString& out, const QStringList& scripts)
{
    const QString temp = out + QStringLiteral(".new");
    QFile::remove(temp);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("makedb"));
        db.setDatabaseName(temp);
        if (!db.open())
            return fail(QStringLiteral("cannot create %1: %2").arg(temp, db.lastError().text()));
        db.transaction();
        for (const QString& path : scripts) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            for (const QString& statement : statements(QString::fromUtf8(file.readAll()))) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    return fail(QStringLiteral("%1: %2\n%3").arg(path, query.lastError().text(), statement));
            }
        }
        if (!db.commit())
            return fail(QStringLiteral("cannot commit %1: %2").arg(temp, db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("makedb"));
    QFile::remove(out);
    if (!QFile::rename(temp, out))
        return fail(QStringLiteral("cannot put the database at %1").arg(out));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: emulator-makedb OUT.db SCRIPT.sql..."));
    const QString out = args.takeFirst();
    const int code = make(out, args);
    if (code != 0)
        QFile::remove(out + QStringLiteral(".new"));
    return code;
}
