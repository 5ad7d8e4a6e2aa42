// The preview of a label window and its hot-key action.
#include "label/printing/labelprintjob.h"

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/elements/elabel.h"
#include "label/printing/labelprinting.h"
#include "label/printing/pageplanner.h"
#include "label/printing/printdialogs.h"
#include "label/printing/printhost.h"
#include "label/printing/printpass.h"
#include "label/printing/printstate.h"
#include "label/printing/printui.h"
#include "platform/canvas.h"
#include "platform/canvas_tools.h"
#include "platform/control.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void LabelPrintJob::PreviewLabel()
{
    if (!printing_)
        return;
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;
    PrintRun run(state);
    // Another print or preview sharing this print state is running, so this request is refused
    // with a beep.
    if (!run.Entered()) {
        printing_->ui().Beep();
        return;
    }

    // Kept for hasPageToShow and for the warning below, both of which read the member.
    fieldKindBits_ = FieldKinds();
    if (!TakeSnapshot(fieldKindBits_))
        return;
    if (!PrintPrologue(true))
        return;

    // The warning shows only when the label has appointment fields and more than one appointment
    // came back.
    if (appointments.Count() > 1 && (fieldKindBits_ & AppointmentFieldBit)) {
        printing_->ui().BringApplicationToFront();
        printing_->ui().ShowWarning(QStringLiteral("More than 1 appointment was found for ")
                                    + appointments.Patientname()
                                    + QStringLiteral("\r\rIn preview mode, only the first appointment slip will be shown"));
    }
    if (!hasPageToShow())
        return;

    // Busy() stays true while the preview window is open, so a hot key pressed meanwhile only
    // beeps.
    BusyScope<LabelPrintJob> busy(*this);
    state.PrintMode = PrintState::ModePreview;
    // Print prints what was previewed, and only while that patient is still
    // the one open: the preview may have stood for a long time.
    TPreviewfrm preview([this] {
        if (!SnapshotPatientStillOpen()) {
            // Told in a print-time window, which shows above the preview.
            printing_->ui().ShowWarning(PatientChangedMessage());
            PrintFailed(notPrinted(QStringLiteral("the patient changed in the clinical system after the preview")), false);
            return;
        }
        PrintAsPartOfRun(&document_, &TMDILabel::PrintLabel);
    });
    preview.FitToLabel(0, document_.ClientHeight());
    preview.FitToLabel(1, document_.ClientWidth());
    drawPreview(preview);
    printing_->ui().ExecutePreview(preview);
}

void LabelPrintJob::drawPreview(TPreviewfrm& preview)
{
    PrintHost& host = printing_->host();
    PrintState& state = printing_->state();
    TAppointments& appointments = state.Appointments;
    Bitmap& picture = preview.Picture();
    const int width = picture.Width();
    const int height = picture.Height();
    Canvas& canvas = picture.canvas();
    canvas.FillRect(Rect{0, 0, width, height});
    host.EventLog(QStringLiteral("PatientID = %1").arg(state.CurrentPatientID));

    ElementRenderContext context = renderContext(width, height);
    int pageWidth = 0;
    int pageHeight = 0;
    // Without a printer set-up the page size stays 0, no page image is made, and the label is
    // drawn straight onto the picture at its size.
    if (PrinterSetup* setup = host_.PrinterSetupComponent()) {
        context.PrinterPixelsPerInchX = PrinterPixelsPerInchX(setup->printer());
        context.PrinterPixelsPerInchY = PrinterPixelsPerInchY(setup->printer());
        pageWidth = setup->printer().PageWidth();
        pageHeight = setup->printer().PageHeight();
    }

    // Every appointment slot shows, the first appointments in turn.
    appointments.First();
    PagePlanner::SlotWalk walk;
    walk.hasAppointmentFields = [this](const Control* element) { return showsAppointmentFields(element); };
    walk.showsAppointment = [](const TELabel& label, int slot) { return slot == label.ApptIndex(); };
    // At the last appointment this returns false, so no further appointment is taken.
    walk.next = [&appointments](int) {
        if (appointments.Islast())
            return false;
        appointments.Next();
        return true;
    };
    const int maxSlot = PagePlanner::slotCount(highestApptIndex(), !document_.Elements().empty());

    // The label is drawn as the printer draws it, on a page of the
    // printer's size and resolution (a very large page at a lower one), and
    // scaled to the picture: symbols keep the share of the label they take
    // on paper.
    constexpr double MaxPagePixels = 16.0 * 1024 * 1024;
    QImage page;
    if (pageWidth > 0 && pageHeight > 0) {
        // The page is shrunk so its area fits MaxPagePixels. For a 5000×4000 page at 600 ppi:
        // 20,000,000 pixels, shrink = sqrt(16,777,216 / 20,000,000) ≈ 0.916, giving 4579×3663 at
        // 549 ppi. The max(1, …) keeps every value at 1 or more.
        const double shrink = std::min(1.0, std::sqrt(MaxPagePixels / (double(pageWidth) * pageHeight)));
        if (shrink < 1.0) {
            pageWidth = std::max(1, int(pageWidth * shrink));
            pageHeight = std::max(1, int(pageHeight * shrink));
            context.PrinterPixelsPerInchX = std::max(1, int(context.PrinterPixelsPerInchX * shrink));
            context.PrinterPixelsPerInchY = std::max(1, int(context.PrinterPixelsPerInchY * shrink));
        }
        page = QImage(pageWidth, pageHeight, QImage::Format_RGB32);
    }
    if (!page.isNull()) {
        page.fill(Qt::white);
        SetImageDpi(page, context.PrinterPixelsPerInchX, context.PrinterPixelsPerInchY);
        context.TargetWidth = pageWidth;
        context.TargetHeight = pageHeight;
        {
            Canvas pageCanvas(&page);
            PagePlanner::drawPage(document_.Elements(), pageCanvas, context, maxSlot, walk);
        }
        // Smooth scaling keeps thin lines and barcode bars visible when the large page is shrunk
        // to the picture.
        canvas.Painter()->setRenderHint(QPainter::SmoothPixmapTransform, true);
        canvas.StretchDraw(Rect{0, 0, width, height}, page);
        // The page is not used after this, so it is moved into the preview.
        preview.SetPage(std::move(page));
    } else {
        PagePlanner::drawPage(document_.Elements(), canvas, context, maxSlot, walk);
    }
    picture.Image(); // the drawing is finished before the window shows it
}

void LabelPrintJob::DoHotKey(bool fromMenuItem)
{
    if (!printing_)
        return;
    PrintHost& host = printing_->host();
    // The log line is written even when the request is then refused as busy or out of scope.
    host.EventLog(QStringLiteral("Printing ") + document_.FileName() + QStringLiteral(" from hotkey"));
    if (Busy()) {
        printing_->ui().Beep();
        return;
    }
    // A real hot key is honoured only where the host allows it; a tray menu request skips that
    // check.
    if (!fromMenuItem && !host.HotkeyScopeAllows())
        return;
    switch (document_.HotkeyAction()) {
    case TMDILabel::hkprint:
        PrintWithData();
        break;
    case TMDILabel::hkpreview:
        PreviewLabel();
        break;
    case TMDILabel::hkdefault:
        // Under the default action, 1 prints and 2 previews; any other value does nothing.
        switch (host.DefaultHKaction()) {
        case 1:
            PrintWithData();
            break;
        case 2:
            PreviewLabel();
            break;
        default:
            break;
        }
        break;
    }
}
