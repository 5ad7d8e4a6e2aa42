/*
 * Runs an appointment job. Construction marks the window as kind 2 with printing as its hot-key
 * action. AddLabel opens a picked label and appends its path and appointment capacity, in the form
 * ApptLine writes. PrintLabel enters the shared print state, snapshots the patient and their
 * appointments, and lets the user choose among them. It then prints, as part of the run, the first
 * listed label whose capacity covers the chosen count.
 */
#include "label/jobs/apjob.h"

#include "label/jobs/documenthost.h"
#include "label/jobs/jobfile.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"

TApptJob::TApptJob(LabelWindowHost& host, LabelWindowDialogs& dialogs, DocumentHost& documents,
                   JobDialogs& jobDialogs, QObject* parent)
    : TMDIJob(host, dialogs, documents, jobDialogs, parent, QStringLiteral("ApptJob"))
{
    SetCaption(QStringLiteral("ApptJob"));
    // Kind 2 is the number CreateDocument and DocumentKindOfFile use for ".lba" files.
    SetKind(2);
    SetHotkeyAction(hkprint);
}

QStringList TApptJob::DescriptionText() const
{
    return {
        QStringLiteral("The list should contain appointment labels only.  The number of appointment fields in the "
                       "label is shown after the file name in square brackets."),
        QStringLiteral("The first label that has the necessary appointment capacity will be used.  A single "
                       "appointment label should be put at the top of the list followed by multiple appointment "
                       "labels.  This will ensure that the smallest possible label is used"),
    };
}

void TApptJob::AddLabel()
{
    QString name;
    // A cancelled dialog or an empty name adds nothing.
    if (!jobDialogs().ExecuteOpenDialog(name, QStringLiteral("lbl"), QStringLiteral("Stavora Files (*.lbl)|*.lbl"))
        || name.isEmpty())
        return;
    TMDILabel* window = OpenLabel(name);
    // The job comes back to the front whether or not the label opened.
    documents().BringToFront(this);
    if (!window) {
        // A file of no document kind opens no window, so nothing can say
        // what it holds.
        jobDialogs().ShowError(QStringLiteral("Label ") + name + QStringLiteral(" could not be opened"));
        return;
    }
    const int capacity = window->AppointmentCapacity();
    // A label with zero appointment capacity could never take a chosen appointment, so it is not
    // listed.
    if (capacity == 0) {
        jobDialogs().ShowError(QStringLiteral("Label ") + name + QStringLiteral(" has no appointment fields"));
        return;
    }
    const int selected = ItemIndex();
    // The current selection index is passed along with the lengthened list.
    SetLines(Lines() << JobFile::ApptLine(name, capacity), selected);
    MarkModified(true);
}

void TApptJob::PrintLabel()
{
    if (!Printing())
        return;
    PrintState& state = Printing()->state();
    PrintRun run(state);
    // If the print state cannot be entered, the job only beeps and does nothing further.
    if (!run.Entered()) {
        Printing()->ui().Beep();
        return;
    }
    if (!MayStartJobPrint())
        return;
    PrintingGuard printing(*this);
    PrintHost& host = Printing()->host();

    EventLog(QStringLiteral("Printing job"));
    // The job's snapshot: the patient open now with their appointments,
    // read once. The label chosen below prints from it, whatever the
    // clinical system shows while the choice is open.
    if (!TakeSnapshot(AppointmentFieldBit))
        return;
    if (!ChooseAppointments())
        return;

    // The first label with room for every chosen appointment, else the last.
    const QStringList lines = Lines();
    if (lines.isEmpty()) {
        PrintFailed(QStringLiteral("The appointment job %1 was not printed: it lists no labels")
                        .arg(FileName().isEmpty() ? Caption() : FileName()));
        return;
    }
    // With capacities 1, 2, 3: two chosen picks the second line, zero picks the first, and four
    // finds none, so the last line (capacity 3) is used.
    const int wanted = state.Appointments.EnabledCount();
    JobFile::ApptEntry chosen;
    bool found = false;
    for (const QString& line : lines) {
        // A line without the capacity separator, or with a bad number, throws EConvertError to the
        // caller.
        chosen = JobFile::ParseApptLine(line);
        if (chosen.capacity >= wanted) {
            found = true;
            break;
        }
    }
    if (!found)
        chosen = JobFile::ParseApptLine(lines.last());

    EventLog(QStringLiteral("Getting Label: ") + chosen.path);
    TMDILabel* window = OpenLabelToPrint(chosen.path);
    if (!window)
        return;
    // A label window that is a job already printing is refused rather than entered twice.
    if (IsJobPrinting(window)) {
        EventLog(QStringLiteral("Job already printing: ") + window->FileName());
        PrintFailed(QStringLiteral("The appointment job %1 was not printed: its label %2 is a job that is printing "
                                   "already")
                        .arg(FileName().isEmpty() ? Caption() : FileName(), chosen.path));
        return;
    }

    if (window->FieldKinds() & AppointmentNHSNoBit) {
        // EnsureClinicalLogin is only called when DoClinicalLogin is false. The patient ID is
        // fetched only when none is known yet.
        if (!host.DoClinicalLogin() && host.EnsureClinicalLogin(true)
            && state.CurrentPatientID == PrintState::NoPatient) {
            EventLog(QStringLiteral("apJob - getting patient ID"));
            state.CurrentPatientID = host.GetPatientID();
            EventLog(QStringLiteral("patient ID = ") + QString::number(state.CurrentPatientID));
        }
    }
    // The chosen label prints through its own PrintLabel within this job's run.
    PrintAsPartOfRun(window, &TMDILabel::PrintLabel);
}
