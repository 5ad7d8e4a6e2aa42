#pragma once
// The printing side of a label window: what it fetches (the snapshot of the
// patient, appointments and user), what it asks (appointments, label count),
// what it checks first, how it puts the label on paper page by page, its
// preview and its hot-key action. It works on the window's document through
// the program's printing services, and holds the state one window keeps
// between and during its prints. The window owns one and hands its printing
// members over to it.
//
// labeldata.cpp: the snapshot and the choice; labelfields.cpp: the field
// kinds a label holds; labelprint.cpp: the checks and the passes;
// labelpreview.cpp: the preview and the hot-key action.

#include <QString>

class Canvas;
class Control;
class LabelPrinting;
class LabelWindowHost;
class Printer;
class QObject;
class TMDILabel;
class TPreviewfrm;
struct ElementRenderContext;
struct PrintPassState;
namespace PagePlanner {
struct SlotWalk;
}

class LabelPrintJob {
public:
    // `document` is the window whose label this prints; `host` the shell it
    // takes the printer set-up from.
    LabelPrintJob(TMDILabel& document, LabelWindowHost& host) : document_(document), host_(host) {}
    LabelPrintJob(const LabelPrintJob&) = delete;
    LabelPrintJob& operator=(const LabelPrintJob&) = delete;

    // Field-kind bits of a label's texts and codes.
    static constexpr quint16 PatientFieldBit = 1;
    static constexpr quint16 AppointmentFieldBit = 2;
    static constexpr quint16 AppointmentNHSNoBit = 4; // a text that is exactly "[APNHSNO]"

    // The program's printing services; without them nothing prints.
    void SetPrinting(LabelPrinting* printing) { printing_ = printing; }
    LabelPrinting* Printing() const { return printing_; }

    // This window printing or previewing, or any print that shares its
    // print state.
    bool Busy() const;
    bool WindowBusy() const { return busy_; }
    void SetBusy(bool v) { busy_ = v; }
    // The field kinds of the label as the last print found them.
    quint16 FieldKindBits() const { return fieldKindBits_; }
    void SetFieldKindBits(quint16 v) { fieldKindBits_ = v; }

    // ---- field kinds -------------------------------------------------------
    quint16 Hasfield(QObject* element);
    quint16 FieldKinds();
    bool HasPatientFields();
    int AppointmentCapacity() const;

    // ---- fetch and choose --------------------------------------------------
    bool TakeSnapshot(quint16 kinds);
    bool SnapshotPatientStillOpen();
    static QString PatientChangedMessage();
    bool ChooseAppointments();
    int AskLabelCount();

    // ---- print and preview -------------------------------------------------
    // The label window's own print: the document with the data held now.
    void PrintLabel();
    void PrintWithData();
    void PreviewLabel();
    // `fromMenuItem`: the tray asked, whatever program is in front.
    void DoHotKey(bool fromMenuItem);

    // What every print and preview checks first; false ends it.
    bool PrintPrologue(bool preview = false);
    // A print that ends with less printed than asked: the reason is kept
    // for the run, logged and (with show) put in an error box.
    void PrintFailed(const QString& reason, bool show = true);
    // "The label <file> was not printed: <why>" ("previewed").
    QString notPrinted(const QString& why, bool preview = false) const;
    // Calls a print entry point of `window` as part of the print under way.
    static void PrintAsPartOfRun(TMDILabel* window, void (TMDILabel::*entry)());

private:
    void PrintPass(PrintPassState& pass);
    // The printer of the label's set-up, loaded; raises when there is none,
    // or its set-up names a printer that is not installed.
    Printer& loadLabelPrinter();
    // Whether there is a page: appointments, patient fields, or no fields at
    // all (the label as it stands).
    bool hasPageToShow() const;
    // What every element draws with, on a target of that size.
    ElementRenderContext renderContext(int targetWidth, int targetHeight) const;
    // How a printed page walks the chosen appointments, slot by slot.
    PagePlanner::SlotWalk printWalk(PrintPassState& pass, Canvas& canvas, int pageHeight);
    // Draws the label into the preview, as the printer would draw it.
    void drawPreview(TPreviewfrm& preview);
    void readPatient();
    void readCurrentUser();
    void readAppointments(quint16 kinds);
    QString snapshotMismatch() const;
    int highestApptIndex() const;
    // Whether the element's text or code holds appointment fields.
    bool showsAppointmentFields(const Control* element);

    TMDILabel& document_;
    LabelWindowHost& host_;
    LabelPrinting* printing_ = nullptr;
    bool busy_ = false;
    quint16 fieldKindBits_ = 0;
};
