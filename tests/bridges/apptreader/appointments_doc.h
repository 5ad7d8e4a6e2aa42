#pragma once
// An Appointments document as the reader's tests read it back: parsed with
// Qt XML, the patient's name and NHS number and each appointment's fields.

#include <QDate>
#include <QDomDocument>
#include <QList>
#include <QString>

#include <ostream>

namespace apptdoc {

struct Row {
    QString start, clinician, status, site;
};

struct Appt {
    QString site, date, time, clinician;
    bool operator==(const Appt&) const = default;
};

inline void PrintTo(const Appt& a, std::ostream* os)
{
    *os << qPrintable(a.site + QLatin1Char('|') + a.date + QLatin1Char('|') + a.time + QLatin1Char('|') + a.clinician);
}

struct Parsed {
    bool ok = false;
    QString name, nhs;
    QList<Appt> appts;
};

inline Parsed parse(const QString& xml)
{
    Parsed p;
    QDomDocument doc;
    if (!doc.setContent(xml))
        return p;
    p.ok = true;
    const QDomElement root = doc.documentElement();
    const QDomElement patient = root.firstChildElement(QStringLiteral("Patient"));
    p.name = patient.firstChildElement(QStringLiteral("PatientName")).text();
    p.nhs = patient.firstChildElement(QStringLiteral("NHSNo")).text();
    for (QDomElement a = root.firstChildElement(QStringLiteral("Appointment")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("Appointment")))
        p.appts.append({a.firstChildElement(QStringLiteral("Site")).text(),
                        a.firstChildElement(QStringLiteral("Date")).text(),
                        a.firstChildElement(QStringLiteral("Time")).text(),
                        a.firstChildElement(QStringLiteral("Clinician")).text()});
    return p;
}

// A start as the book shows it, offset days from today.
inline QString day(int offset, const char* time)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("ddd d MMM yyyy ")) + QLatin1String(time);
}

// The reader's date form, offset days from today.
inline QString dmy(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace apptdoc
