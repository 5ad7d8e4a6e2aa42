// The snapshot a print fills its label from: the open patient, the coming
// appointments and the current user, read once from the clinical interface
// and checked to belong together; and the user's choice among the
// appointments.
#include "label/document/mdilabel.h"
#include "label/printing/labelprintjob.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"

namespace {

// The clinical system that always sends the appointments with the patient.
constexpr int AppointmentsAlwaysSent = 6;

// The patient and list as after a fetch that gave nothing: no field of an
// earlier patient may remain to be printed for this one.
void forgetPatient(PrintState& state)
{
    state.Patient.SetXML(QString());
    state.PatientRead = false;
}

void forgetAppointments(TAppointments& appointments)
{
    appointments.Clear();
    appointments.SetNHSNo(QString());
}

// The message of the error being handled.
QString currentErrorText()
{
    try {
        throw;
    } catch (const Exception& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The reason is kept in the print state already; a log that cannot take
// the line changes nothing of it.
void logFetchError(PrintHost& host) noexcept
{
    try {
        host.EventLog(QStringLiteral("Error in GetData"));
    } catch (...) {
    }
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (!c.isSpace())
            digits += c;
    return digits;
}

} // namespace

QString LabelPrintJob::PatientChangedMessage()
{
    return QStringLiteral(
        "The patient changed in the clinical system while printing; nothing was printed. Please print again.");
}

bool LabelPrintJob::TakeSnapshot(quint16 kinds)
{
    if (!printing_)
        return true;
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    const bool wantsAppointments = host.CSType() == AppointmentsAlwaysSent || (kinds & AppointmentFieldBit);
    if (state.SnapshotTaken && (state.AppointmentsRead || !wantsAppointments))
        return true;

    host.EventLog(QStringLiteral("GetData  Fieldtypes = ") + QString::number(kinds));
    if (!state.SnapshotTaken) {
        state.ForgetSnapshot();
        state.SnapshotTaken = true;
        readCurrentUser();
        readPatient();
    }
    // Asked for the snapshot's patient only, also when a later label of
    // the print is the first to need them.
    if (state.PatientDataError.isEmpty() && state.CurrentPatientID != PrintState::StopPrint
        && !(host.DoClinicalLogin() && state.CurrentPatientID == PrintState::NoPatient))
        readAppointments(kinds);

    const QString mismatch = snapshotMismatch();
    if (mismatch.isEmpty())
        return true;
    // Nothing of either patient stays for this print to use.
    state.ForgetSnapshot();
    state.SnapshotTaken = true;
    state.AppointmentsRead = true;
    state.PatientDataError = state.AppointmentsDataError
        = QStringLiteral("the patient changed in the clinical system while printing");
    try {
        host.EventLog(QStringLiteral("Patient changed while printing: ") + mismatch);
        host.RaiseAndReport(PatientChangedMessage());
    } catch (...) {
        // The reason is still kept below.
    }
    PrintFailed(notPrinted(QStringLiteral("the patient changed in the clinical system while printing (%1)").arg(mismatch)),
                false);
    return false;
}

void LabelPrintJob::readPatient()
{
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    try {
        if (host.DoClinicalLogin()) {
            if (!host.EnsureClinicalLogin(true)) {
                // No bound, logged-in bridge to ask: a bridge whose binding
                // or login failed is not called. A login that succeeds later
                // in this print (the prologue asks again) still has no data
                // for this patient.
                const QString why = QStringLiteral("the clinical system is not logged in");
                host.EventLog(QStringLiteral("GetData - ") + why);
                state.PatientDataError = why;
                state.AppointmentsDataError = why;
                return;
            }
            host.EventLog(QStringLiteral("Getdata - getting patient ID"));
            state.CurrentPatientID = host.GetPatientID();
            host.EventLog(QStringLiteral("patientID = ") + QString::number(state.CurrentPatientID));
            // No patient, or one the clinical system would not name: nothing
            // is asked for under an identifier that is no patient's.
            if (state.CurrentPatientID == PrintState::StopPrint || state.CurrentPatientID == PrintState::NoPatient)
                return;
            const QString document = host.GetPatientfromID(state.CurrentPatientID);
            const QString problem = DocumentProblem(document, QStringLiteral("Patient"));
            if (!problem.isEmpty())
                throw Exception(problem);
            state.Patient.SetXML(document);
            state.PatientRead = !document.isEmpty();
            host.EventLog(QStringLiteral("Got data for %1 %2").arg(state.CurrentPatientID).arg(state.Patient.FullName()));
        }
    } catch (...) {
        state.PatientDataError = currentErrorText();
        forgetPatient(state);
        logFetchError(host);
    }
}

void LabelPrintJob::readCurrentUser()
{
    // The user who prints, read once with the patient: every page shows the
    // one who was signed in when the print began.
    try {
        printing_->state().CurrentUser = printing_->host().GetCurrentUserID();
    } catch (...) {
        printing_->state().CurrentUser = QVariant();
    }
}

void LabelPrintJob::readAppointments(quint16 kinds)
{
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;
    if (host.CSType() != AppointmentsAlwaysSent && !(kinds & AppointmentFieldBit))
        return;
    state.AppointmentsRead = true;
    state.AppointmentsDataError.clear();
    forgetAppointments(appointments);
    try {
        const QString document = host.GetAppts(state.CurrentPatientID, LabelPrinting::AppointmentDaysAhead);
        const QString problem = DocumentProblem(document, QStringLiteral("Appointments"));
        if (!problem.isEmpty())
            throw Exception(problem);
        appointments.SetXML(document);
        // An answer without a document holds no NHS number either.
        if (document.isEmpty())
            appointments.SetNHSNo(QString());
        host.EventLog(QStringLiteral("Appointments found: ") + QString::number(appointments.Count()));
    } catch (...) {
        state.AppointmentsDataError = currentErrorText();
        forgetAppointments(appointments);
        logFetchError(host);
        return;
    }
    try {
        if (host.separate_sites())
            appointments.Sortsitedate();
        else
            appointments.Sortdate();
    } catch (...) {
        // A date or time that cannot be read would print as it came, or
        // not at all, on a label that looks complete.
        state.AppointmentsDataError
            = QStringLiteral("an appointment's date or time cannot be read (%1)").arg(currentErrorText());
        forgetAppointments(appointments);
        host.EventLog(QStringLiteral("Error in GetData"));
        return;
    }

    if ((kinds & AppointmentFieldBit) && appointments.Count() == 0) {
        const int type = host.CSType();
        printing_->ui().ShowTopMostMessage(
            type >= 3 && type <= 5
                ? QStringLiteral("No appointments found in next %1 days").arg(LabelPrinting::AppointmentDaysAhead)
                : QStringLiteral("No appointments found"));
    }
}

QString LabelPrintJob::snapshotMismatch() const
{
    const PrintState& state = printing_->state();
    if (!state.PatientRead)
        return {};
    const QString documentId = state.Patient.ID().toString().trimmed();
    bool ok = false;
    const qlonglong id = documentId.toLongLong(&ok);
    if (!ok || id != state.CurrentPatientID)
        return QStringLiteral("the print began for patient ID %1, the Patient document is for patient ID %2")
            .arg(state.CurrentPatientID)
            .arg(documentId.isEmpty() ? QStringLiteral("(none)") : documentId);
    const QString appointmentsNhs = digitsOf(state.Appointments.GetNHSNo());
    if (!appointmentsNhs.isEmpty() && appointmentsNhs != digitsOf(state.Patient.GetNHSNo()))
        return QStringLiteral("the Appointments document read for patient ID %1 is for another NHS number").arg(id);
    return {};
}

bool LabelPrintJob::SnapshotPatientStillOpen()
{
    if (!printing_)
        return true;
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    if (!host.DoClinicalLogin() || !host.ClinicalLoggedIn())
        return true;
    qint32 open = PrintState::NoPatient;
    QString why;
    try {
        open = host.GetPatientID();
    } catch (...) {
        why = currentErrorText();
    }
    if (why.isEmpty() && open == state.CurrentPatientID)
        return true;
    try {
        host.EventLog(why.isEmpty() ? QStringLiteral("Patient changed while printing: printing for patient ID %1, "
                                                     "the clinical system now has patient ID %2")
                                          .arg(state.CurrentPatientID)
                                          .arg(open)
                                    : QStringLiteral("Patient changed while printing: printing for patient ID %1, "
                                                     "the clinical system could not say who is open now: %2")
                                          .arg(state.CurrentPatientID)
                                          .arg(why));
    } catch (...) {
    }
    return false;
}

bool LabelPrintJob::ChooseAppointments()
{
    if (!printing_)
        return true;
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;

    appointments.Enableall();
    const int count = appointments.Count();
    if (count < 2) {
        if (TAppointment* first = appointments.First())
            first->SetEnabled(host.ReasonAllowed(first->Reason()));
        return true;
    }

    // The dialog belongs to this choice while it is open; only then does it
    // become the print's (kept to the end of the next label print).
    auto owned = std::make_unique<TMultiappfrm>();
    TMultiappfrm& dialog = *owned;
    for (int i = 0; i < count; ++i) {
        const TAppointment* a = appointments.Nth(i);
        dialog.AddLine(QStringLiteral("%1 %2 with %3   %4").arg(a->Date(), a->Time(), a->Clinician(), a->Reason()),
                       host.ReasonAllowed(a->Reason()));
    }
    dialog.SetCaption(QStringLiteral("Appointments for ") + appointments.Patientname());
    const bool ok = printing_->ui().ExecuteMultiApp(dialog);
    state.ChoiceDialog = std::move(owned);
    if (!ok)
        return false;
    // The list as it stands after the dialog: never more lines than it had.
    for (int i = 0; i < count && i < appointments.Count(); ++i)
        appointments.Nth(i)->SetEnabled(dialog.Checked(i));
    return true;
}
