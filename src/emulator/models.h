#pragma once
// The two tables as Qt models. Changes stay pending (the table's edit or
// insert state) until posted with submitAll(); text is cut to its field's
// declared size, as the original's fixed-size fields cut it.

#include <QDate>
#include <QHash>
#include <QSqlTableModel>
#include <QTime>

class EmulatorTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    EmulatorTableModel(const QSqlDatabase& db, const QString& table, const QHash<QString, int>& sizes,
                       QObject* parent = nullptr);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The declared size of a column's text, 0 when it has none.
    int sizeOf(int column) const;
    int sizeOf(const QString& field) const { return sizes_.value(field); }

    // True while a change waits to be posted.
    bool isEditing() const { return isDirty(); }
    // The row holding the record with this ID, -1 when none.
    int rowOfId(qint64 id) const;
    qint64 idAt(int row) const;

private:
    QHash<QString, int> sizes_;
};

// The open patient's appointments: the "Datetime" order (date, then time)
// within the patient given by showPatient(). Date is edited as a QDate and
// shown in the short date format; Time as a QTime shown "hh:mm".
class AppointmentsModel : public EmulatorTableModel {
    Q_OBJECT
public:
    enum Column { ColId, ColPatientId, ColDate, ColTime, ColClinician, ColSite };

    AppointmentsModel(const QSqlDatabase& db, const QHash<QString, int>& sizes, QObject* parent = nullptr);

    void showPatient(qint64 patientId);
    qint64 patientId() const { return patientId_; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Stored texts to values and back.
    static QDate dateOf(const QVariant& stored);
    static QTime timeOf(const QVariant& stored);
    static QString storedDate(const QDate& date) { return date.toString(Qt::ISODate); }
    static QString storedTime(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

protected:
    QString orderByClause() const override;

private:
    qint64 patientId_ = 0;
};
