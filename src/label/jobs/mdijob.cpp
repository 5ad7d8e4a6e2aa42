#include "label/jobs/mdijob.h"

#include "label/document/labelhost.h"
#include "label/document/listbox.h"
#include "label/elements/picture.h"
#include "label/jobs/documenthost.h"
#include "label/jobs/jobfile.h"
#include "label/printing/labelprinting.h"
#include "label/printing/printhost.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "platform/regularfile.h"

#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <utility>

TMDIJob::TMDIJob(LabelWindowHost& host, LabelWindowDialogs& dialogs, DocumentHost& documents,
                 JobDialogs& jobDialogs, QObject* parent, const QString& templateName)
    : TMDILabel(host, dialogs, parent, templateName), documents_(documents), jobDialogs_(jobDialogs)
{
    // The form template: a list under a toolbar and a description.
    SetCaption(QStringLiteral("MDI Job"));
    SetClientWidth(392);
    SetClientHeight(266);
    TForm::SetColor(QColor(0xF0, 0xF0, 0xF0));
    listBox_ = new TListBox(this);
    listBox_->setObjectName(QStringLiteral("ListBox1"));
    listBox_->SetAlign(TListBox::alClient);
    listBox_->SetOnDblClick(QStringLiteral("ListBox1DblClick"));
    // Creation: the label window's, then the job's own.
    SetKind(1);
    SetHotkeyAction(hkprint);
}

TMDIJob::~TMDIJob() = default;

// ---- the list ------------------------------------------------------------------

QStringList TMDIJob::Lines() const { return listBox_->Items(); }
int TMDIJob::ItemIndex() const { return listBox_->ItemIndex(); }
void TMDIJob::SetItemIndex(int index) { listBox_->SetItemIndex(index); }

void TMDIJob::SetLines(const QStringList& lines, int index)
{
    listBox_->SetItems(lines);
    listBox_->SetItemIndex(index);
}

TMDILabel* TMDIJob::OpenLabel(const QString& path)
{
    TMDILabel* window = documents_.GetLabel(path, true);
    if (window && !window->Printing())
        window->SetPrinting(Printing());
    return window;
}

TMDILabel* TMDIJob::OpenLabelToPrint(const QString& path)
{
    const QString job = FileName().isEmpty() ? Caption() : FileName();
    const auto notPrinted = [&](const QString& why) {
        PrintFailed(QStringLiteral("The label %1 of the job %2 was not printed: %3").arg(path, job, why));
    };
    // An open window prints as it stands, saved or not; a file that is not
    // there would open as a new, empty label and print nothing.
    if (TMDILabel* open = documents_.GetLabel(path, false))
        return open;
    if (!QFileInfo::exists(path)) {
        notPrinted(QStringLiteral("the file does not exist"));
        return nullptr;
    }
    // A folder would open as a new, empty label; a FIFO or a device would
    // hold the program while it waited to read.
    if (!IsRegularFile(path)) {
        notPrinted(QStringLiteral("it is not a regular file"));
        return nullptr;
    }
    TMDILabel* window = nullptr;
    try {
        window = OpenLabel(path);
    } catch (const Exception& error) {
        notPrinted(error.message());
        return nullptr;
    } catch (const std::exception& error) {
        notPrinted(QString::fromLocal8Bit(error.what()));
        return nullptr;
    }
    if (!window)
        notPrinted(QStringLiteral("it is not a label file"));
    return window;
}

void TMDIJob::EventLog(const QString& line)
{
    if (Printing())
        Printing()->host().EventLog(line);
    else
        host().EventLog(line);
}

// ---- the job file --------------------------------------------------------------

void TMDIJob::LoadJob(QIODevice& stream)
{
    SetLines(JobFile::ReadList(stream), -1);
    MarkModified(false);
}

void TMDIJob::LoadJobFile(const QString& fileName)
{
    SetFileName(fileName);
    QFile file;
    QString why;
    if (!OpenRegularFile(file, fileName, &why))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    try {
        LoadJob(file);
    } catch (const Exception& e) {
        RaiseNotADocument(e, fileName, Kind());
    }
}

void TMDIJob::SaveLabel()
{
    if (FileName().isEmpty()) {
        SaveLabelAs();
        return;
    }
    WriteFileAtomically(JobFile::Write(Lines(), TShortCut(FileHotKey())));
    MarkModified(false);
}

// ---- list editing --------------------------------------------------------------

void TMDIJob::AddLabel()
{
    QString name;
    if (!jobDialogs_.ExecuteOpenDialog(name, QStringLiteral("lbl"), QStringLiteral("Stavora Files (*.lbl)|*.lbl"))
        || name.isEmpty())
        return;
    const int selected = ItemIndex();
    SetLines(Lines() << name, selected);
    MarkModified(true);
}

void TMDIJob::RemoveLabel()
{
    QStringList lines = Lines();
    const int selected = ItemIndex();
    if (selected >= 0) {
        lines.removeAt(selected);
        SetLines(lines, -1);
    }
    MarkModified(true);
}

void TMDIJob::MoveUp()
{
    const int selected = ItemIndex();
    if (selected <= 0)
        return;
    QStringList lines = Lines();
    lines.swapItemsAt(selected, selected - 1);
    SetLines(lines, selected - 1);
    MarkModified(true);
}

void TMDIJob::MoveDown()
{
    const int selected = ItemIndex();
    QStringList lines = Lines();
    if (selected < 0 || selected >= lines.size() - 1)
        return;
    lines.swapItemsAt(selected, selected + 1);
    SetLines(lines, selected + 1);
    MarkModified(true);
}

void TMDIJob::Duplicate()
{
    const int selected = ItemIndex();
    if (selected < 0)
        return;
    QStringList lines = Lines();
    lines.insert(selected, lines.at(selected));
    SetLines(lines, selected + 1);
    MarkModified(true);
}

void TMDIJob::LoadCurrentLabel()
{
    const int selected = ItemIndex();
    if (selected < 0)
        return;
    if (TMDILabel* window = OpenLabel(JobFile::PathOfLine(Lines().at(selected))))
        documents_.BringToFront(window);
}

void TMDIJob::LoadAllLabels()
{
    // Opening a window may run the event loop; the list as it was when the
    // command began is the one worked through.
    const QStringList lines = Lines();
    for (const QString& line : lines)
        OpenLabel(JobFile::PathOfLine(line));
}

// ---- printing ------------------------------------------------------------------

bool TMDIJob::IsJobPrinting(const TMDILabel* window)
{
    const auto* job = qobject_cast<const TMDIJob*>(window);
    return job && job->jobPrinting_;
}

bool TMDIJob::MayStartJobPrint()
{
    if (!jobPrinting_)
        return true;
    // A job that lists itself would otherwise print itself without end.
    EventLog(QStringLiteral("Job already printing: ") + FileName());
    return false;
}

QList<QPointer<TMDILabel>> TMDIJob::labelsToPrint(const QString& job, quint16& kinds)
{
    // Dialogs on the way may run the event loop: the list is taken as it
    // stands now, and a window closed meanwhile is not printed.
    const QStringList lines = Lines();
    QList<QPointer<TMDILabel>> windows;
    for (const QString& line : lines) {
        TMDILabel* window = OpenLabelToPrint(line);
        if (!window)
            continue;
        if (IsJobPrinting(window)) {
            EventLog(QStringLiteral("Job already printing: ") + window->FileName());
            PrintFailed(QStringLiteral("The label %1 of the job %2 was not printed: it is a job that is printing "
                                       "already (the job itself, or one that lists it)")
                            .arg(line, job));
            continue;
        }
        windows << window;
        kinds |= window->FieldKinds();
    }
    return windows;
}

void TMDIJob::PrintLabel()
{
    if (!Printing())
        return;
    PrintRun run(Printing()->state());
    if (!run.Entered()) {
        Printing()->ui().Beep();
        return;
    }
    if (!MayStartJobPrint())
        return;
    PrintingGuard printing(*this);
    // The labels' documents go to the printer as one per printer and
    // settings, so fonts and pictures are stored once for the whole job.
    PrinterSetup* setup = host().PrinterSetupComponent();
    Printer* printer = setup ? &setup->printer() : nullptr;
    const QString job = FileName().isEmpty() ? Caption() : FileName();
    if (printer) {
        const QString title = QFileInfo(FileName()).completeBaseName();
        printer->BeginBatch(title.isEmpty() ? QStringLiteral("Label job") : title);
    }
    struct EndBatch {
        Printer* printer;
        ~EndBatch()
        {
            if (printer) {
                try {
                    printer->EndBatch();
                } catch (...) {
                    // Ending on an error already on its way.
                }
            }
        }
    } endBatch{printer};
    // Every label is found first, so that the job's one snapshot is read
    // for what all of them show.
    quint16 kinds = 0;
    const QList<QPointer<TMDILabel>> windows = labelsToPrint(job, kinds);
    if (windows.isEmpty())
        return;
    if (!TakeSnapshot(kinds))
        return;

    // All the labels are for the one patient: once the clinical system has
    // another open, the rest are not printed.
    const bool showsPatient = kinds & (PatientFieldBit | AppointmentFieldBit | AppointmentNHSNoBit);
    int printed = 0;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        TMDILabel* window = windows[i];
        if (!window)
            continue;
        if (i > 0 && showsPatient && !SnapshotPatientStillOpen()) {
            PrintFailed(QStringLiteral("The patient changed in the clinical system during the job %1: %2 of its %3 "
                                       "labels were printed, %4 not. Please print the rest again.")
                            .arg(job)
                            .arg(printed)
                            .arg(windows.size())
                            .arg(windows.size() - printed));
            return;
        }
        const qint64 failuresBefore = Printing()->state().FailureCount;
        PrintAsPartOfRun(window, &TMDILabel::PrintWithData);
        if (Printing()->state().FailureCount == failuresBefore)
            ++printed;
    }
    if (Printer* p = std::exchange(endBatch.printer, nullptr)) {
        try {
            p->EndBatch();
        } catch (const Exception& error) {
            PrintFailed(QStringLiteral("The labels of the job %1 were not printed: %2").arg(job, error.message()));
        } catch (const std::exception& error) {
            PrintFailed(QStringLiteral("The labels of the job %1 were not printed: %2")
                            .arg(job, QString::fromLocal8Bit(error.what())));
        }
    }
}

// ---- window events -------------------------------------------------------------

bool TMDIJob::FormCloseQuery()
{
    try {
        return TMDILabel::FormCloseQuery();
    } catch (const Exception& error) {
        // The question's errors go no further, but a job that could not be
        // saved stays open rather than losing its changes unseen.
        try {
            jobDialogs_.ShowError(error.message());
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}

void TMDIJob::FormActivate()
{
    try {
        host().ShowInInspector(this);
        host().UpdateUi();
    } catch (...) {
        // Activation never fails the window.
    }
}
