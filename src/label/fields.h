#pragma once
// The field-token language: "[SURNAME]", "[APDATE \"\Fdddd d mmmm\"]",
// "[PVAR1]", "[NL]", "[#65]" in a label text become values from the patient,
// the current appointment, the clock, the settings and the user's answers.

#include "label/fieldhost.h"
#include "label/fieldtypes.h"
#include "label/printsnapshot.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

// The options of a token head: the text between its first two double quotes;
// everything after the quote when there is one only; empty when there is none.
QString QuotedOptions(const QString& head);

// The age text for a date of birth given in the short date format: "N yrs",
// "N mths" or "N days", counted up to today; empty for an empty or unreadable
// date and for an age of nothing.
QString FormatAge(const QString& dateOfBirth, const QDate& today,
                  const FormatSettings& fs = defaultFormatSettings());

class FieldEngine {
public:
    // The values come from data: the print's snapshot (the patient, the
    // current appointment, the user read with them); the rest from host.
    FieldEngine(FieldHost& host, PrintSnapshot& data) : host_(host), data_(data) {}
    FieldEngine(const FieldEngine&) = delete;
    FieldEngine& operator=(const FieldEngine&) = delete;

    // With a kind other than None: output becomes that kind's value without
    // options and text is ignored. With None: the substituted text is
    // appended to output. A syntax error ends the substitution quietly,
    // keeping what was appended before the faulty token. A call made while
    // another substitution runs (from a nested message loop) returns at once.
    void ParseFields(const QString& text, TEFieldtype kind, QString& output);

    // The value of one kind under a token's options, then \S, \U and \L.
    // An error while producing it is logged ("Error in Decodefield") and
    // leaves output as it was.
    void Decodefield(TEFieldtype kind, const QString& options, QString& output);

    bool SubstitutionBusy() const { return busy_; }

    // The errors met while producing values since the last call, oldest
    // first: a print that took any of them does not send its page.
    QStringList TakeErrors() { return std::exchange(errors_, {}); }

private:
    void substitute(const QString& text, QString& output);
    QString value(TEFieldtype kind, const QString& options);

    FieldHost& host_;
    PrintSnapshot& data_;
    bool busy_ = false;
    QStringList errors_;
};
