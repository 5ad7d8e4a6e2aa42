/*
 * Table models over QSqlTableModel that hold edits until submitAll, clip text edits to
 * caller-given field sizes and find rows by the id in column 0. AppointmentsModel narrows the
 * Appointments table to one patient with a filter and sorts by date, time and id. It turns stored
 * date and time values into QDate and QTime for editors and into formatted text for display, and
 * setData turns edited values back into stored form.
 */
#include "emulator/models.h"

#include "platform/datetime.h"

#include <QSqlRecord>

EmulatorTableModel::EmulatorTableModel(const QSqlDatabase& db, const QString& table,
                                       const QHash<QString, int>& sizes, QObject* parent)
    : QSqlTableModel(parent, db), sizes_(sizes)
{
    setTable(table);
    // With OnManualSubmit, changes stay in the model until submitAll, which lets the window revert
    // them or post them.
    setEditStrategy(OnManualSubmit);
}

int EmulatorTableModel::sizeOf(int column) const
{
    // Sizes are looked up by column name; a column missing from the map gives 0, which means no
    // limit.
    return sizes_.value(record().fieldName(column));
}

bool EmulatorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int size = sizeOf(index.column());
    // Only string values in EditRole are clipped: with a size of 5, "Clinic A" becomes "Clini".
    if (role == Qt::EditRole && size > 0 && value.typeId() == QMetaType::QString)
        return QSqlTableModel::setData(index, value.toString().left(size), role);
    return QSqlTableModel::setData(index, value, role);
}

int EmulatorTableModel::rowOfId(qint64 id) const
{
    // A linear scan that returns -1 when no row matches; unposted rows report -1, so asking for -1
    // finds the first of them.
    for (int row = 0; row < rowCount(); ++row)
        if (idAt(row) == id)
            return row;
    return -1;
}

qint64 EmulatorTableModel::idAt(int row) const
{
    // Column 0 is taken as the id; a null value, as on an inserted row not yet submitted, gives
    // -1.
    const QVariant v = QSqlTableModel::data(index(row, 0), Qt::EditRole);
    return v.isNull() ? -1 : v.toLongLong();
}

AppointmentsModel::AppointmentsModel(const QSqlDatabase& db, const QHash<QString, int>& sizes, QObject* parent)
    : EmulatorTableModel(db, QStringLiteral("Appointments"), sizes, parent)
{
}

void AppointmentsModel::showPatient(qint64 patientId)
{
    // Kept so that patientId() can return it later, for example for new rows and for the published
    // list.
    patientId_ = patientId;
    // A number from the database, never text from outside.
    setFilter(QStringLiteral("PatientID = %1").arg(patientId));
}

QString AppointmentsModel::orderByClause() const
{
    // The order matches the one TForm1::publishedAppointments uses.
    return QStringLiteral("ORDER BY \"Date\" COLLATE NOCASE, \"Time\" COLLATE NOCASE, \"ID\"");
}

QDate AppointmentsModel::dateOf(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    // Text is parsed as ISO from its first 10 characters, so a stored "YYYY-MM-DD hh:mm:ss" yields
    // just the date.
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

QTime AppointmentsModel::timeOf(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QTime)
        return stored.toTime();
    const QString text = stored.toString();
    // Tries the form with seconds first, then the form without them; if neither fits, the result
    // is an invalid time.
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("HH:mm"));
    return t;
}

QVariant AppointmentsModel::data(const QModelIndex& index, int role) const
{
    // Both roles read the raw stored value: EditRole gives a QDate or QTime for editors,
    // DisplayRole gives DateToStr text or HH:mm, and values that do not parse come back unchanged.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant stored = QSqlTableModel::data(index, Qt::EditRole);
        if (index.column() == ColDate) {
            const QDate d = dateOf(stored);
            if (!d.isValid())
                return stored;
            return role == Qt::EditRole ? QVariant(d) : QVariant(DateToStr(d));
        }
        if (index.column() == ColTime) {
            const QTime t = timeOf(stored);
            if (!t.isValid())
                return stored;
            return role == Qt::EditRole ? QVariant(t) : QVariant(t.toString(QStringLiteral("HH:mm")));
        }
    }
    return EmulatorTableModel::data(index, role);
}

bool AppointmentsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Dates and times are turned back into stored form and then passed through the base setData,
    // so the size clipping still applies to them.
    if (role == Qt::EditRole && index.column() == ColDate && value.typeId() == QMetaType::QDate)
        return EmulatorTableModel::setData(index, storedDate(value.toDate()), role);
    if (role == Qt::EditRole && index.column() == ColTime && value.typeId() == QMetaType::QTime)
        return EmulatorTableModel::setData(index, storedTime(value.toTime()), role);
    return EmulatorTableModel::setData(index, value, role);
}

QVariant AppointmentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case ColDate: return QStringLiteral("Date");
        case ColTime: return QStringLiteral("Time");
        case ColClinician: return QStringLiteral("Clinician");
        case ColSite: return QStringLiteral("Site");
        default: break;
        }
    }
    // Other sections and orientations fall back to the base model, which shows the field names.
    return EmulatorTableModel::headerData(section, orientation, role);
}
