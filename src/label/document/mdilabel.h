#pragma once
// A label document: the state and operations of a label window without its
// widgets. It holds the label's elements (back to front), its published
// properties (what the label file stores), its file name and modified
// state, the caption that follows them, the label size derived from the
// printer set-up, saving and the close question. Two collaborators it owns
// do the rest, and its members of those duties hand over to them: its
// design events (reactions to the design surface) and its print job (fetch,
// choice, print, preview, hot key). The label job windows derive from it.

#include "label/document/designevents.h"
#include "label/document/form.h"
#include "label/printing/labelprintjob.h"
#include "platform/exception.h"
#include "platform/printing/printer_setup_file.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

class Control;
class FormDesigner;
class LabelPrinting;
class LabelWindowDialogs;
class LabelWindowHost;
class PlacingToolButton;
class PrinterSetup;
struct StreamObject;

// A file that cannot be created for writing.
STAVORA_DECLARE_EXCEPTION(EFCreateError, Exception)

// "x.lbl is not a Stavora label (line 1: ...)": a file of the document kind
// (0 label, 1 label job, 2 appointment job) that could not be read, and why,
// in the user's words.
QString NotADocumentMessage(const QString& fileName, int kind, const QString& why);
// Raises the reading error `error` again, of its own class, with that message.
[[noreturn]] void RaiseNotADocument(const Exception& error, const QString& fileName, int kind);

class TMDILabel : public TForm {
    Q_OBJECT
    Q_PROPERTY(int Labels READ Labels WRITE SetLabels)
    Q_PROPERTY(Thotkeyaction HotkeyAction READ HotkeyAction WRITE SetHotkeyAction)
    Q_PROPERTY(bool WarnIfNoPatient READ WarnIfNoPatient WRITE SetWarnIfNoPatient)
    Q_PROPERTY(bool ClearPV1 READ ClearPV1 WRITE SetClearPV1)
    Q_PROPERTY(bool ClearPV2 READ ClearPV2 WRITE SetClearPV2)
    Q_PROPERTY(bool ClearPV3 READ ClearPV3 WRITE SetClearPV3)
    Q_PROPERTY(bool Showgrid READ Showgrid WRITE SetShowgrid)
    Q_PROPERTY(bool Snaptogrid READ Snaptogrid WRITE SetSnaptogrid)
    Q_PROPERTY(TLabelPrinter LabelPrinter READ LabelPrinter WRITE SetLabelPrinter)
    Q_PROPERTY(int LabelHeight READ LabelHeight WRITE SetLabelHeight)
    Q_PROPERTY(int LabelWidth READ LabelWidth WRITE SetLabelWidth)

public:
    enum Thotkeyaction { hkdefault, hkprint, hkpreview };
    Q_ENUM(Thotkeyaction)
    enum TLabelPrinter { printer1, printer2, printer3, printer4, printer5, printer_none };
    Q_ENUM(TLabelPrinter)

    // The surface is this wide whatever the label's size.
    static constexpr int SurfaceWidth = 500;
    static constexpr const char* PlaceholderText = "Double Click to Edit";

    // A window as its creation leaves it: kind 0, printer 1, one copy, grid
    // shown and snapped to, the form template's values.
    TMDILabel(LabelWindowHost& host, LabelWindowDialogs& dialogs, QObject* parent = nullptr,
              const QString& templateName = QStringLiteral("MDILabel"));
    ~TMDILabel() override;

    // ---- published ---------------------------------------------------------
    // Copies per print; 0 asks each time. Anything above 128 is stored as 0.
    int Labels() const { return labels_; }
    void SetLabels(int v);
    Thotkeyaction HotkeyAction() const { return hotkeyAction_; }
    void SetHotkeyAction(Thotkeyaction v) { hotkeyAction_ = v; }
    bool WarnIfNoPatient() const { return warnIfNoPatient_; }
    void SetWarnIfNoPatient(bool v) { warnIfNoPatient_ = v; }
    bool ClearPV1() const { return clearPV_[0]; }
    void SetClearPV1(bool v) { clearPV_[0] = v; }
    bool ClearPV2() const { return clearPV_[1]; }
    void SetClearPV2(bool v) { clearPV_[1] = v; }
    bool ClearPV3() const { return clearPV_[2]; }
    void SetClearPV3(bool v) { clearPV_[2] = v; }
    bool Showgrid() const { return showgrid_; }
    void SetShowgrid(bool v);
    bool Snaptogrid() const { return snaptogrid_; }
    void SetSnaptogrid(bool v);
    TLabelPrinter LabelPrinter() const { return labelPrinter_; }
    // Stores the choice, then applies that printer's set-up.
    void SetLabelPrinter(TLabelPrinter v);
    int LabelHeight() const { return labelHeight_; }
    void SetLabelHeight(int v);
    int LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(int v);

    void SetFont(const ::Font& v) override;

    // ---- document state ----------------------------------------------------
    // 0 label, 1 label job, 2 appointment job.
    int Kind() const { return kind_; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    bool Modified() const { return modified_; }

    // The design surface that shows this window (none while headless).
    void SetDesigner(FormDesigner* designer);
    FormDesigner* Designer() const { return designer_; }

    // ---- operations --------------------------------------------------------
    // Sets Modified and rebuilds the caption: the file's name, three blanks,
    // its hot key in brackets, " (Modified)" when modified.
    void MarkModified(bool modified);
    // Loads the set-up of LabelPrinter into the current printer and takes the
    // label size from its page (nothing when no printer is installed).
    void ApplyPrinterSetup();
    // ApplyPrinterSetup on each window in order, as opening a label does for
    // every open window, except on a window whose last apply loaded its own
    // set-up file when that file, the installed printers and the window's
    // size are all as they were then: applying it again would change
    // nothing. The printer and the set-up component are left as applying
    // every window would leave them.
    static void ApplyPrinterSetups(std::span<TMDILabel* const> windows);

    // Prints the document with the data held now (job windows print their
    // list); errors are logged, not passed on.
    virtual void PrintLabel() { printJob_.PrintLabel(); }
    // Writes the document to FileName (asks for a name when it has none).
    virtual void SaveLabel();
    // Asks for a file name, then saves under it.
    void SaveLabelAs();
    // Saves under `name`; the window is renamed (caption, recent files, hot
    // key) only when the file was written.
    void SaveLabelUnder(const QString& name);
    // The close question: true when the window may close.
    virtual bool FormCloseQuery();
    // The window became active: designer on for labels, panel on the window.
    virtual void FormActivate();

    int FileHotKey();
    QString FileHotKeyText();

    // ---- printing: handed over to the print job (label/printing) -----------
    // Field-kind bits of a label's texts and codes.
    static constexpr quint16 PatientFieldBit = LabelPrintJob::PatientFieldBit;
    static constexpr quint16 AppointmentFieldBit = LabelPrintJob::AppointmentFieldBit;
    static constexpr quint16 AppointmentNHSNoBit = LabelPrintJob::AppointmentNHSNoBit;
    // Who asked for the hot-key action: the tray's Print submenu acts
    // whatever program is in front; a hot key only within the scope.
    enum HotkeySender { FromHotkey, FromMenuItem };

    // The program's printing services; without them the window cannot print.
    void SetPrinting(LabelPrinting* printing) { printJob_.SetPrinting(printing); }
    LabelPrinting* Printing() const { return printJob_.Printing(); }
    // Printing or previewing: this window, or any print that shares its
    // print state (only one print runs at a time).
    bool Busy() const { return printJob_.Busy(); }
    // This window's own pass or preview under way.
    bool WindowBusy() const { return printJob_.WindowBusy(); }
    void SetBusy(bool v) { printJob_.SetBusy(v); }
    quint16 FieldKindBits() const { return printJob_.FieldKindBits(); }
    void SetFieldKindBits(quint16 v) { printJob_.SetFieldKindBits(v); }

    // The field-kind bits of one element's text or code.
    quint16 Hasfield(QObject* element) { return printJob_.Hasfield(element); }
    // The bits of the whole label (the scan stops once both patient and
    // appointment fields are found).
    quint16 FieldKinds() { return printJob_.FieldKinds(); }
    bool HasPatientFields() { return printJob_.HasPatientFields(); }
    // The most appointment slots the label fills (0 to 3).
    int AppointmentCapacity() const { return printJob_.AppointmentCapacity(); }
    // The snapshot of the print under way, read at its first call: the open
    // patient's identifier, the Patient document, the coming appointments
    // when `kinds` shows any (or the clinical system always sends them) and
    // the current user. A later call of the same print reads nothing again,
    // except the appointments of the same patient when they were not asked
    // for yet. Read errors are logged and kept for the prologue. False, after
    // telling the user, when the answers are not all for the one patient.
    bool TakeSnapshot(quint16 kinds) { return printJob_.TakeSnapshot(kinds); }
    // Whether the clinical system still has the snapshot's patient open (a
    // clinical system without the login in use cannot say: true). A change
    // is logged with both identifiers.
    bool SnapshotPatientStillOpen() { return printJob_.SnapshotPatientStillOpen(); }
    // "The patient changed in the clinical system while printing; ..."
    static QString PatientChangedMessage() { return LabelPrintJob::PatientChangedMessage(); }
    // Lets the user tick the appointments to print; false when cancelled.
    bool ChooseAppointments() { return printJob_.ChooseAppointments(); }
    // Fetches the data, lets the user choose appointments, prints.
    void PrintWithData() { printJob_.PrintWithData(); }
    // Fetches the data and shows the label filled with the first appointment.
    void PreviewLabel() { printJob_.PreviewLabel(); }
    // The window's hot-key action; only a beep while it prints or previews.
    void DoHotKey(HotkeySender sender) { printJob_.DoHotKey(sender == FromMenuItem); }
    // Copies per page: Labels, or the user's answer when it is 0.
    int AskLabelCount() { return printJob_.AskLabelCount(); }

    // ---- design surface events: handed over to the design events ----------
    int StretchFontHeight() const { return designEvents_.StretchFontHeight(); }
    int StretchWidth() const { return designEvents_.StretchWidth(); }
    PlacingToolButton* PlacingButton() const { return designEvents_.PlacingButton(); }
    // Remembers and presses the button; arms placing of the class (an empty
    // name cancels placing).
    void BeginPlacing(const QString& className, PlacingToolButton* button)
    {
        designEvents_.BeginPlacing(className, button);
    }
    void FormDesignerSelectControl(Control* control) { designEvents_.SelectControl(control); }
    void FormDesignerChange(Control* firstSelected) { designEvents_.Change(firstSelected); }
    void FormDesignerPlaceComponent(Control* control) { designEvents_.PlaceComponent(control); }
    void FormDesignerMoveSizeControl(Control* control, int selectedCount)
    {
        designEvents_.MoveSizeControl(control, selectedCount);
    }
    void FormDesignerControlDblClick(Control* control) { designEvents_.ControlDblClick(control); }

    // ---- elements ----------------------------------------------------------
    // Back to front.
    const std::vector<Control*>& Elements() const { return elements_; }
    Control* FindElement(const QString& name) const;
    // Makes an element of a registered class, named after its class
    // ("ELabel1"), and puts it in front. EClassNotFound for another class.
    Control* CreateElement(const QString& className);
    // Takes an element made elsewhere (the clipboard, a job); the window owns it.
    void AddElement(Control* element);
    // Puts an element at the back of the label (first drawn, first written).
    void SendToBack(Control* element);
    void DeleteAllElements();

    // ---- the label file ----------------------------------------------------
    // Opens the file into this window as the main window does: the elements
    // it holds are replaced, properties are set in file order, then the
    // printer set-up decides the size and the window is unmodified. Errors
    // reach the caller and leave what was read so far.
    void LoadFromFile(const QString& fileName);
    // Replaces the elements with those of a label text and sets the window's
    // properties from it, in file order.
    void ReadLabel(const QByteArray& text);
    void ReadLabel(const StreamObject& tree);
    // The window and its elements in the text form.
    QByteArray WriteLabel() const;

    // The window's component name: unique among the open windows.
    QString ComponentName() const { return objectName(); }

    // The printer set-up the label prints with (the design surface draws
    // its symbols at that printer's scale), or none.
    PrinterSetup* LabelPrinterSetup();

protected:
    void SetKind(int kind) { kind_ = kind; }
    LabelWindowHost& host() { return host_; }
    LabelWindowDialogs& dialogs() { return dialogs_; }
    // Writes the file (labels: the text form). Job windows write their list.
    void WriteFileAtomically(const QByteArray& content);
    // What every print and preview checks first; false ends it.
    bool PrintPrologue(bool preview = false) { return printJob_.PrintPrologue(preview); }
    // A print that ends with less printed than asked: the reason is kept
    // for the run, logged and (with show) put in an error box.
    void PrintFailed(const QString& reason, bool show = true) { printJob_.PrintFailed(reason, show); }
    // Calls a print entry point of `window` as part of the print under way.
    static void PrintAsPartOfRun(TMDILabel* window, void (TMDILabel::*entry)())
    {
        LabelPrintJob::PrintAsPartOfRun(window, entry);
    }
    // "The label <file> was not printed: <why>" ("previewed").
    QString notPrinted(const QString& why, bool preview = false) const { return printJob_.notPrinted(why, preview); }

private:
    void resizeSurface();
    void inheritParentFont(Control* control);
    void elementGone(QObject* element);
    QString uniqueElementName(const QString& className, int firstNumber) const;
    void setComponentName(const QString& wanted);
    bool printerSetupUnchanged(QHash<QString, FileStamp>& stamps, const QStringList& printers,
                               const QString& progDir) const;

    LabelWindowHost& host_;
    LabelWindowDialogs& dialogs_;
    LabelPrintJob printJob_{*this, host_};
    LabelDesignEvents designEvents_{*this, host_, dialogs_};
    FormDesigner* designer_ = nullptr;
    std::vector<Control*> elements_;

    int kind_ = 0;
    QString fileName_;
    bool modified_ = false;

    int labels_ = 1;
    Thotkeyaction hotkeyAction_ = hkdefault;
    bool warnIfNoPatient_ = false;
    bool clearPV_[3] = {false, false, false};
    bool showgrid_ = true;
    bool snaptogrid_ = true;
    TLabelPrinter labelPrinter_ = printer1;
    int labelHeight_ = 0;
    int labelWidth_ = 0;

    // What the last ApplyPrinterSetup read and made of it, when it loaded
    // the label's own set-up file.
    struct AppliedPrinterSetup {
        TLabelPrinter printer = printer1;
        QString progDir;
        QString file;
        FileStamp stamp;
        QStringList printers;
        int width = 0;
        int height = 0;
    };
    std::optional<AppliedPrinterSetup> appliedSetup_;
};
