#pragma once
// An appointment job: a list of appointment labels of growing capacity (one,
// two or three appointment slots), kept in a ".lba" file. Printing it fetches
// the open patient's coming appointments, lets the user tick the wanted
// ones, and prints the first label with room for all of them, else the last.

#include "label/jobs/mdijob.h"

class TApptJob : public TMDIJob {
    Q_OBJECT

public:
    // A window as its creation leaves it: kind 2, hot-key action print.
    TApptJob(LabelWindowHost& host, LabelWindowDialogs& dialogs, DocumentHost& documents, JobDialogs& jobDialogs,
             QObject* parent = nullptr);

    QString DescriptionTitle() const override { return QStringLiteral("Appointment Job"); }
    QStringList DescriptionText() const override;

    // Opens the chosen label (it stays open) and adds it with its
    // appointment capacity; a label without appointment fields is refused.
    void AddLabel() override;

    // Fetches and lets the user choose the appointments, then prints the
    // label that holds them. The job's own errors reach the caller.
    void PrintLabel() override;
};
