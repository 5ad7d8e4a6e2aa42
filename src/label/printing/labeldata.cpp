// Fetching the open patient and the coming appointments from the clinical
// interface, and the user's choice among the appointments.
#include "label/document/mdilabel.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"

namespace {

// The patient and list as after a fetch that gave nothing: no field of an
// earlier patient may remain to be printed for this one.
void forgetPatient(TPatient& patient)
{
    patient.SetXML(QString());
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

} // namespace

void TMDILabel::GetData(quint16 kinds, bool clear)
{
    if (!printing_)
        return;
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;

    host.EventLog(QStringLiteral("GetData  Fieldtypes = ") + QString::number(kinds));
    state.FetchedThisRun = true;
    // Which part was being read when an error came, so that only the part
    // that failed counts as unreadable.
    QString* failing = nullptr;
    // Every fetch reads the patient afresh.
    state.PatientDataError.clear();
    try {
        if (clear) {
            forgetAppointments(appointments);
            state.AppointmentsDataError.clear();
        }
        if (host.DoClinicalLogin()) {
            failing = &state.PatientDataError;
            if (!host.EnsureClinicalLogin(true)) {
                // No bound, logged-in bridge to ask: a bridge whose binding
                // or login failed is not called, and nothing of an earlier
                // patient stays to be printed.
                // A login that succeeds later in this print (the prologue
                // asks again) still has no data for this patient.
                const QString why = QStringLiteral("the clinical system is not logged in");
                host.EventLog(QStringLiteral("GetData - ") + why);
                forgetPatient(state.Patient);
                forgetAppointments(appointments);
                state.PatientDataError = why;
                state.AppointmentsDataError = why;
                return;
            }
            if (state.CurrentPatientID == PrintState::NoPatient) {
                host.EventLog(QStringLiteral("Getdata - getting patient ID"));
                state.CurrentPatientID = host.GetPatientID();
                host.EventLog(QStringLiteral("patientID = ") + QString::number(state.CurrentPatientID));
            }
            if (state.CurrentPatientID == PrintState::StopPrint)
                return;
            const QString document = host.GetPatientfromID(state.CurrentPatientID);
            const QString problem = DocumentProblem(document, QStringLiteral("Patient"));
            if (!problem.isEmpty())
                throw Exception(problem);
            state.Patient.SetXML(document);
            host.EventLog(QStringLiteral("Got data for %1 %2").arg(state.CurrentPatientID).arg(state.Patient.FullName()));
        }

        failing = nullptr;
        if (host.CSType() != 6 && !(kinds & AppointmentFieldBit))
            return;
        failing = &state.AppointmentsDataError;
        state.AppointmentsDataError.clear();
        const QString document = host.GetAppts(state.CurrentPatientID, LabelPrinting::AppointmentDaysAhead);
        const QString problem = DocumentProblem(document, QStringLiteral("Appointments"));
        if (!problem.isEmpty())
            throw Exception(problem);
        appointments.SetXML(document);
        // An answer without a document holds no NHS number either.
        if (document.isEmpty())
            appointments.SetNHSNo(QString());
        host.EventLog(QStringLiteral("Appointments found: ") + QString::number(appointments.Count()));
        // A date the sort cannot read leaves the list as it came: its order
        // is wrong, not its contents.
        failing = nullptr;
        if (host.separate_sites())
            appointments.Sortsitedate();
        else
            appointments.Sortdate();

        if ((kinds & AppointmentFieldBit) && appointments.Count() == 0) {
            const int type = host.CSType();
            printing_->ui().ShowTopMostMessage(
                type >= 3 && type <= 5
                    ? QStringLiteral("No appointments found in next %1 days").arg(LabelPrinting::AppointmentDaysAhead)
                    : QStringLiteral("No appointments found"));
        }
    } catch (...) {
        if (failing) {
            *failing = currentErrorText();
            if (failing == &state.PatientDataError)
                forgetPatient(state.Patient);
            else
                forgetAppointments(appointments);
        }
        host.EventLog(QStringLiteral("Error in GetData"));
    }
}

bool TMDILabel::ChooseAppointments()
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
