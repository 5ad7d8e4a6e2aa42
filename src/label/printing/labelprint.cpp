// Printing a label window: the data fetch and choice that come first, the
// checks every print and preview makes, and the passes that put the label on
// paper page by page, one to three appointments a page.
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/printing/labelprintjob.h"
#include "label/elements/elabel.h"
#include "label/fields.h"
#include "label/printing/pageplanner.h"
#include "label/printing/printpass.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The printer a set-up file names when that printer is not installed;
// empty when the file is missing, unreadable or its printer is there.
QString MissingSetupPrinter(const QString& fileName, Printer& printer)
{
    if (fileName.isEmpty() || !printer.HasPrinters())
        return {};
    QFile file;
    if (!OpenRegularFile(file, fileName))
        return {};
    const QByteArray head = file.read(PrinterSetupRecordSize);
    if (head.size() < PrinterSetupRecordSize)
        return {};
    const QString device = DecodePrinterSetupRecord(head).device;
    if (device.isEmpty())
        return {};
    for (const QString& installed : printer.Printers())
        if (installed.startsWith(device, Qt::CaseInsensitive))
            return {};
    return device;
}

// The message of the error being handled.
QString handledErrorText()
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

bool LabelPrintJob::Busy() const
{
    return busy_ || (printing_ && printing_->state().Running);
}

void LabelPrintJob::PrintFailed(const QString& reason, bool show)
{
    if (!printing_)
        return;
    // Kept for the run; a program left running for months keeps the latest.
    QStringList& failures = printing_->state().Failures;
    failures.append(reason);
    ++printing_->state().FailureCount;
    if (failures.size() > 1000)
        failures.removeFirst();
    try {
        if (show)
            printing_->host().RaiseAndReport(reason); // shown and logged
        else
            printing_->host().EventLog(reason);
    } catch (...) {
        // The log is gone; the reason is still kept.
    }
}

void LabelPrintJob::PrintAsPartOfRun(TMDILabel* window, void (TMDILabel::*entry)())
{
    if (!window || !window->Printing())
        return;
    PrintRun::HandOver handOver(window->Printing()->state());
    (window->*entry)();
}

void LabelPrintJob::PrintWithData()
{
    if (!printing_)
        return;
    PrintRun run(printing_->state());
    if (!run.Entered()) {
        printing_->ui().Beep();
        return;
    }
    fieldKindBits_ = FieldKinds();
    // A label of a job prints from the job's snapshot; on its own it reads one.
    if (!TakeSnapshot(fieldKindBits_))
        return;
    if (document_.Kind() == 0 && (fieldKindBits_ & AppointmentFieldBit))
        ChooseAppointments(); // after Cancel every appointment is still enabled and prints
    PrintAsPartOfRun(&document_, &TMDILabel::PrintLabel);
}

bool LabelPrintJob::PrintPrologue(bool preview)
{
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();

    host.ClearPromptValuesForPrint();
    const bool loggedIn = host.EnsureClinicalLogin(true);
    const bool useLogin = host.DoClinicalLogin();
    if (!loggedIn && !useLogin && HasPatientFields())
        host.RaiseAndReport(QStringLiteral("FDW login disabled and non appointment field found"));
    if (state.CurrentPatientID == PrintState::StopPrint)
        return false;
    if (document_.WarnIfNoPatient() && state.CurrentPatientID == PrintState::NoPatient && useLogin) {
        printing_->ui().ShowWarning(QStringLiteral("No patient is selected in the clinical system"));
        PrintFailed(notPrinted(QStringLiteral("no patient is selected in the clinical system"), preview), false);
        return false;
    }
    // A label showing the patient's details, with no patient to show (none
    // open, or a clinical system that did not answer or would not name the
    // one it has), would come out empty as if complete.
    if (useLogin && host.ClinicalLoggedIn() && state.CurrentPatientID == PrintState::NoPatient
        && state.PatientDataError.isEmpty() && (FieldKinds() & PatientFieldBit)) {
        PrintFailed(notPrinted(QStringLiteral("the clinical system gave no patient (none is open, or it did not answer)"),
                               preview));
        return false;
    }
    if (useLogin && !host.ClinicalLoggedIn()) {
        // The binding or the login failed, or the login was cancelled: the
        // reason was shown on the way, this says what became of the label.
        PrintFailed(notPrinted(QStringLiteral("the clinical system is not logged in"), preview));
        return false;
    }

    // A label that needs what the clinical system's answer could not give is
    // not printed at all: half of it would be empty, or another patient's.
    if (state.PatientDataError.isEmpty() && state.AppointmentsDataError.isEmpty())
        return true;
    const quint16 kinds = FieldKinds();
    QString problem;
    if (kinds & PatientFieldBit)
        problem = state.PatientDataError;
    if (problem.isEmpty() && (kinds & (AppointmentFieldBit | AppointmentNHSNoBit)))
        problem = state.AppointmentsDataError;
    if (problem.isEmpty())
        return true;
    host.RaiseAndReport(QStringLiteral("The data for this label could not be read from the clinical system: ") + problem);
    PrintFailed(notPrinted(QStringLiteral("its data could not be read from the clinical system: ") + problem, preview),
                false);
    return false;
}

QString LabelPrintJob::notPrinted(const QString& why, bool preview) const
{
    return QStringLiteral("The label %1 was not %2: %3")
        .arg(document_.FileName().isEmpty() ? document_.Caption() : document_.FileName(), preview ? QStringLiteral("previewed") : QStringLiteral("printed"), why);
}

void LabelPrintJob::PrintLabel()
{
    if (!printing_)
        return;
    PrintRun run(printing_->state());
    if (!run.Entered()) {
        printing_->ui().Beep();
        return;
    }
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;

    // The choice dialog serves this print only, however it ends.
    struct ForgetChoice {
        PrintState& state;
        ~ForgetChoice() { state.ChoiceDialog.reset(); }
    } forgetChoice{state};

    PrintPassState pass;
    try {
        host.EventLog(QStringLiteral("Printing Label"));
        // Printed on its own, the label reads its snapshot now; as part of a
        // print under way it uses that print's.
        if (!TakeSnapshot(FieldKinds()))
            return;
        if (!PrintPrologue())
            return;
        fieldKindBits_ = FieldKinds();
        if (appointments.HasAppointments())
            appointments.Firstenabled();
        if (fieldKindBits_ == 0 || fieldKindBits_ == PatientFieldBit) {
            PrintPass(pass);
        } else {
            // Every pass prints at least one appointment or ends the print;
            // the bound only guards against a list that changes underneath.
            for (int passes = appointments.Count() + 1; !pass.Done && passes > 0; --passes)
                PrintPass(pass);
        }
    } catch (...) {
        const QString reason = handledErrorText();
        try {
            host.EventLog(QStringLiteral("Error in Label Print"));
        } catch (...) {
            // The log is gone too; the print has ended either way.
        }
        PrintFailed(pass.PagesPrinted > 0
                        ? QStringLiteral("The label %1 was printed only in part: %2")
                              .arg(document_.FileName().isEmpty() ? document_.Caption() : document_.FileName(), reason)
                        : notPrinted(reason));
    }
}

int LabelPrintJob::AskLabelCount()
{
    if (document_.Labels() != 0)
        return document_.Labels();
    TLabelcountform dialog;
    if (printing_)
        printing_->ui().ExecuteLabelCount(dialog);
    return dialog.Value();
}

Printer& LabelPrintJob::loadLabelPrinter()
{
    PrinterSetup* setup = host_.PrinterSetupComponent();
    if (!setup)
        throw EPrinter(QStringLiteral("There are no printers installed on this PC"));
    const TMDILabel::TLabelPrinter labelPrinter = document_.LabelPrinter();
    if (labelPrinter >= TMDILabel::printer1 && labelPrinter <= TMDILabel::printer5)
        setup->SetFileName(PrinterSetupFileName(host_.ProgDir(), int(labelPrinter) + 1));
    // A set-up that cannot be read is offered for deletion below; one that
    // names a printer which is not installed fails the print rather than
    // going to whichever printer is current.
    bool loadedOrDamaged = false;
    try {
        loadedOrDamaged = setup->LoadSetup();
    } catch (const Exception&) {
        loadedOrDamaged = true;
        const QString file = setup->FileName();
        if (printing_->ui().AskErrorYesNo(QStringLiteral("Error loading printer configuration file ") + file
                                          + QStringLiteral("\r\n It is recommended that you delete the file so it "
                                                           "can be re-created\r\n Do you want to delete the file now?")))
            QFile::remove(file);
    }
    if (!loadedOrDamaged) {
        const QString missing = MissingSetupPrinter(setup->FileName(), setup->printer());
        if (!missing.isEmpty())
            throw EPrinter(QStringLiteral("the printer set-up %1 names the printer \"%2\", which is not installed")
                               .arg(setup->FileName(), missing));
    }
    return setup->printer();
}

bool LabelPrintJob::hasPageToShow() const
{
    return printing_->state().Appointments.HasAppointments() || (fieldKindBits_ & PatientFieldBit)
        || fieldKindBits_ == 0;
}

ElementRenderContext LabelPrintJob::renderContext(int targetWidth, int targetHeight) const
{
    ElementRenderContext context;
    context.PrintMode = printing_->state().PrintMode;
    context.Fields = &printing_->fields();
    context.ClientWidth = document_.ClientWidth();
    context.ClientHeight = document_.ClientHeight();
    context.TargetWidth = targetWidth;
    context.TargetHeight = targetHeight;
    return context;
}

PagePlanner::SlotWalk LabelPrintJob::printWalk(PrintPassState& pass, Canvas& canvas, int pageHeight)
{
    PrintHost& host = printing_->host();
    TAppointments& appointments = printing_->state().Appointments;
    PagePlanner::SlotWalk walk;
    walk.hasAppointmentFields = [this](const Control* element) { return showsAppointmentFields(element); };
    walk.showsAppointment = [&appointments](const TELabel& label, int slot) {
        const TAppointment* appointment = appointments.Current();
        return appointment && appointment->Enabled() && slot == label.ApptIndex();
    };
    walk.markElement = [&canvas, pageHeight] {
        // A dot in the corner for every element: some drivers drop a page
        // they think is empty.
        canvas.font().SetSize(1);
        canvas.TextOut(0, pageHeight - 10, QStringLiteral("."));
    };
    walk.next = [&host, &appointments, &pass](int) {
        host.EventLog(QStringLiteral("Rendered Appointment"));
        if (!appointments.HasAppointments()) {
            pass.Done = true;
            return true;
        }
        if (appointments.Islastenabled()) {
            pass.Done = true;
            return false;
        }
        const TAppointment* next = appointments.Nextenabled();
        pass.PreviousSite = pass.CurrentSite;
        pass.CurrentSite = next ? next->Site() : QString();
        return !(host.separate_sites() && pass.CurrentSite != pass.PreviousSite);
    };
    return walk;
}

void LabelPrintJob::PrintPass(PrintPassState& pass)
{
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;

    host.EventLog(QStringLiteral("Printing ") + document_.FileName());
    BusyScope<LabelPrintJob> busy(*this);
    state.PrintMode = PrintState::ModePrinter;

    Printer& printer = loadLabelPrinter();
    printer.SetCopies(AskLabelCount());
    host.EventLog(QStringLiteral("Printing copies: ") + QString::number(printer.Copies()));
    const QString title = QFileInfo(document_.FileName()).completeBaseName();
    printer.SetTitle(title.isEmpty() ? QStringLiteral("Label") : title);
    printing_->fields().TakeErrors(); // only this page's count
    printer.BeginDoc();
    try {
        const int pageHeight = printer.PageHeight();
        Canvas& canvas = printer.canvas();
        ElementRenderContext context = renderContext(printer.PageWidth(), pageHeight);
        context.PrinterPixelsPerInchX = PrinterPixelsPerInchX(printer);
        context.PrinterPixelsPerInchY = PrinterPixelsPerInchY(printer);

        pass.MaxSlot = 0;
        if (hasPageToShow())
            pass.MaxSlot = PagePlanner::slotCount(highestApptIndex(), !document_.Elements().empty());
        else
            pass.Done = true;
        const TAppointment* current = appointments.Current();
        pass.CurrentSite = current ? current->Site() : QString();

        const bool drawn = PagePlanner::drawPage(document_.Elements(), canvas, context, pass.MaxSlot,
                                                 printWalk(pass, canvas, pageHeight));
        if (pass.MaxSlot == 0)
            pass.Done = true;

        // A value that could not be filled (a prompt closed without a
        // choice, a date that does not read) leaves a page that looks
        // complete but is not: it is not sent.
        const QStringList fieldErrors = printing_->fields().TakeErrors();
        if (!fieldErrors.isEmpty())
            throw Exception(QStringLiteral("a field could not be filled: ") + fieldErrors.first());
        host.EventLog(QStringLiteral("Finished printing label"));
        // A page on which nothing of the label was drawn (every element shows
        // appointments and none was chosen) is not sent.
        if (drawn) {
            printer.EndDoc();
            ++pass.PagesPrinted;
        } else {
            printer.Abort();
        }
    } catch (...) {
        // Half a label never reaches the paper.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}
