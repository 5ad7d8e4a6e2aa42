/*
 * Fixed lists of sample clinicians and sites, built once on first call as function-local statics,
 * and one random appointment drawn from them with the caller's generator.
 */
#include "emulator/samples.h"

const QStringList& SampleClinicians()
{
    static const QStringList names{QStringLiteral("Dr E Sample"), QStringLiteral("Dr B Sample"),
                                   QStringLiteral("Dr F Sample"), QStringLiteral("Sister G Sample"),
                                   QStringLiteral("The Health Care Assistant")};
    return names;
}

const QStringList& SampleSites()
{
    static const QStringList names{QStringLiteral("The Health Centre"), QStringLiteral("Branch Surgery")};
    return names;
}

NewAppointment RandomAppointment(const QDate& today, std::mt19937& random)
{
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    NewAppointment a;
    a.Date = today.addDays(pick(0, 29));
    // The hour is 9 to 17 and the minute one of 0, 10 … 50; for example, picks of 14 and 3 give
    // 14:30.
    a.Time = QTime(pick(9, 17), pick(0, 5) * 10, 0);
    a.Clinician = SampleClinicians().at(pick(0, int(SampleClinicians().size()) - 1));
    a.Site = SampleSites().at(pick(0, int(SampleSites().size()) - 1));
    return a;
}
