#pragma once
// The sample clinicians and sites offered for appointments, and the random
// appointment that Add starts.

#include <QDate>
#include <QStringList>
#include <QTime>

#include <random>

const QStringList& SampleClinicians();
const QStringList& SampleSites();

struct NewAppointment {
    QDate Date;
    QTime Time;
    QString Clinician;
    QString Site;
};

// A day from today to today + 29, 9:00 to 17:50 in ten-minute steps, a
// sample clinician and a sample site.
NewAppointment RandomAppointment(const QDate& today, std::mt19937& random);
