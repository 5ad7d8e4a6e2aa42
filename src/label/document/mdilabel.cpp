#include "label/document/mdilabel.h"

#include "label/document/labelhost.h"
#include "platform/control.h"
#include "platform/numeric.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"
#include "platform/safewrite.h"

#include <climits>
#include <QSet>

namespace {

// Component names of the open windows (lower case): a new window takes its
// template's name, or that name with "_1", "_2"... (the lowest free) when
// another holds it. With hundreds of windows of one name open (a long job),
// trying every suffix from the start for each new one would grow with the
// square of their number; so for each wanted name the lowest suffix that
// may be free is kept, and lowered when a name is given up.
class WindowNames {
public:
    QString take(const QString& wanted)
    {
        const QString lower = wanted.toLower();
        int n = firstFree_.value(lower, 0);
        const auto nameWith = [](const QString& base, int suffix) {
            return suffix == 0 ? base : base + QLatin1Char('_') + QString::number(suffix);
        };
        while (names_.contains(nameWith(lower, n)))
            ++n;
        names_.insert(nameWith(lower, n));
        firstFree_.insert(lower, n + 1);
        return nameWith(wanted, n);
    }

    void give(const QString& name)
    {
        const QString lower = name.toLower();
        if (!names_.remove(lower))
            return;
        firstFree_.insert(lower, 0);
        const qsizetype bar = lower.lastIndexOf(QLatin1Char('_'));
        bool number = false;
        const int suffix = bar > 0 ? QStringView(lower).mid(bar + 1).toInt(&number) : 0;
        if (number && suffix > 0 && QString::number(suffix) == QStringView(lower).mid(bar + 1)) {
            const QString base = lower.left(bar);
            const auto it = firstFree_.find(base);
            if (it != firstFree_.end() && *it > suffix)
                *it = suffix;
        }
    }

private:
    QSet<QString> names_;
    QHash<QString, int> firstFree_; // no suffix below it is free
};

WindowNames& liveWindowNames()
{
    static WindowNames names;
    return names;
}

QString namePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TMDILabel::TMDILabel(LabelWindowHost& host, LabelWindowDialogs& dialogs, QObject* parent, const QString& templateName)
    : TForm(parent), host_(host), dialogs_(dialogs)
{
    // The form template.
    SetCaption(QStringLiteral("MDI label"));
    SetBorderIcons(biSystemMenu);
    SetBorderStyle(bsSingle);
    SetClientHeight(117);
    SetClientWidth(299);
    TForm::SetColor(Qt::white);
    SetFormStyle(fsMDIChild);
    SetPosition(poDefault);
    SetVisible(true);
    SetOnActivate(QStringLiteral("FormActivate"));
    SetOnClose(QStringLiteral("FormClose"));
    SetOnCloseQuery(QStringLiteral("FormCloseQuery"));
    SetOnCreate(QStringLiteral("FormCreate"));
    SetOnDeactivate(QStringLiteral("FormDeactivate"));
    setComponentName(templateName);
    // Creation: plain assignments, no setter runs.
    kind_ = 0;
    showgrid_ = true;
    snaptogrid_ = true;
    labelPrinter_ = printer1;
    labels_ = 1;
    SetScaled(false);
}

TMDILabel::~TMDILabel()
{
    liveWindowNames().give(objectName());
    // Elements go before this object's members do, so their destruction
    // never reaches a half-destroyed window.
    DeleteAllElements();
}

void TMDILabel::setComponentName(const QString& wanted)
{
    WindowNames& names = liveWindowNames();
    names.give(objectName());
    setObjectName(names.take(wanted));
}

// ---- published ---------------------------------------------------------------

void TMDILabel::SetLabels(int v)
{
    labels_ = (v < 0 || v > 128) ? 0 : v;
}

void TMDILabel::SetShowgrid(bool v)
{
    showgrid_ = v;
    if (designer_)
        designer_->SetDisplayGrid(v);
}

void TMDILabel::SetSnaptogrid(bool v)
{
    snaptogrid_ = v;
    if (designer_)
        designer_->SetSnapToGrid(v);
}

void TMDILabel::SetLabelPrinter(TLabelPrinter v)
{
    labelPrinter_ = v;
    ApplyPrinterSetup();
}

void TMDILabel::SetLabelHeight(int v)
{
    labelHeight_ = v;
    resizeSurface();
}

void TMDILabel::SetLabelWidth(int v)
{
    labelWidth_ = v;
    resizeSurface();
}

void TMDILabel::resizeSurface()
{
    SetClientWidth(SurfaceWidth);
    // Without a width there is no aspect to keep, and a size that cannot be
    // worked out (a negative or overflowing one) is no size: the height
    // stays as it was rather than becoming -1.
    if (labelWidth_ <= 0)
        return;
    const int height = MulDiv(SurfaceWidth, labelHeight_, labelWidth_);
    if (height >= 0)
        SetClientHeight(height);
}

void TMDILabel::SetFont(const ::Font& v)
{
    TForm::SetFont(v);
    for (Control* e : elements_)
        inheritParentFont(e);
}

void TMDILabel::SetDesigner(FormDesigner* designer)
{
    designer_ = designer;
    if (designer_) {
        designer_->SetDisplayGrid(showgrid_);
        designer_->SetSnapToGrid(snaptogrid_);
    }
}

// ---- caption, printer set-up ---------------------------------------------------

int TMDILabel::FileHotKey() { return host_.ShortCutForFile(fileName_); }
QString TMDILabel::FileHotKeyText() { return host_.ShortCutCaptionForFile(fileName_); }

void TMDILabel::MarkModified(bool modified)
{
    modified_ = modified;
    QString caption = namePart(fileName_) + QStringLiteral("   ") + FileHotKeyText();
    if (modified)
        caption += QStringLiteral(" (Modified)");
    SetCaption(caption);
    host_.UpdateUi();
}

void TMDILabel::ApplyPrinterSetup()
{
    appliedSetup_.reset();
    PrinterSetup* setup = host_.PrinterSetupComponent();
    if (!setup)
        return;
    const bool ownFile = labelPrinter_ >= printer1 && labelPrinter_ <= printer5;
    if (ownFile)
        setup->SetFileName(PrinterSetupFileName(host_.ProgDir(), int(labelPrinter_) + 1));
    // Stamped before it is read: a file changed meanwhile is read again next time.
    const FileStamp stamp = ownFile ? StampOfFile(setup->FileName()) : FileStamp{};
    // A damaged set-up never stops a label from opening: the label keeps
    // the current printer, and printing it says what is wrong with the file.
    bool loaded = false;
    try {
        loaded = setup->LoadSetup();
    } catch (const Exception& error) {
        host_.EventLog(error.message());
    }
    Printer& printer = setup->printer();
    if (!printer.HasPrinters())
        return;
    host_.EventLog(QStringLiteral("Getting printer metrics "));
    SetLabelWidth(printer.PageWidth());
    // The page's physical aspect, also when the two resolutions differ.
    const qint64 ppiX = PrinterPixelsPerInchX(printer);
    const qint64 ppiY = PrinterPixelsPerInchY(printer);
    const qint64 height = ppiY > 0 ? qint64(printer.PageHeight()) * ppiX / ppiY : printer.PageHeight();
    SetLabelHeight(int(qBound<qint64>(qint64(INT_MIN), height, qint64(INT_MAX))));
    // Only a set-up of the label's own decides its size alone; anything else
    // depends on what the printer held before.
    if (ownFile && loaded)
        appliedSetup_ = AppliedPrinterSetup{labelPrinter_,      host_.ProgDir(), setup->FileName(), stamp,
                                            printer.Printers(), labelWidth_,     labelHeight_};
}

bool TMDILabel::printerSetupUnchanged(QHash<QString, FileStamp>& stamps, const QStringList& printers,
                                      const QString& progDir) const
{
    if (!appliedSetup_ || labelPrinter_ != appliedSetup_->printer)
        return false;
    const AppliedPrinterSetup& applied = *appliedSetup_;
    if (applied.width != labelWidth_ || applied.height != labelHeight_ || applied.printers != printers
        || applied.progDir != progDir)
        return false;
    auto stamp = stamps.find(applied.file);
    if (stamp == stamps.end())
        stamp = stamps.insert(applied.file, StampOfFile(applied.file));
    return *stamp == applied.stamp;
}

void TMDILabel::ApplyPrinterSetups(std::span<TMDILabel* const> windows)
{
    // Opening a label runs this over every open window: with a job's labels
    // open, applying each again every time would grow with the square of
    // the job.
    QHash<QString, FileStamp> stamps;
    std::optional<QStringList> printers;
    QString progDir;
    const LabelWindowHost* lastHost = nullptr;
    PrinterSetup* lastSetup = nullptr;
    TMDILabel* passedOver = nullptr; // its set-up is what the printer would hold now
    const auto catchUp = [&] {
        if (!passedOver)
            return;
        // What applying the windows passed over would have left behind, for
        // a window whose size depends on it (no set-up file of its own, or
        // one whose printer is gone) and for whoever prints next.
        lastSetup->SetFileName(passedOver->appliedSetup_->file);
        lastSetup->LoadSetup();
        passedOver = nullptr;
    };
    for (TMDILabel* window : windows) {
        if (!window)
            continue;
        PrinterSetup* setup = window->host_.PrinterSetupComponent();
        if (setup && (setup != lastSetup || &window->host_ != lastHost)) {
            if (setup != lastSetup)
                catchUp();
            lastSetup = setup;
            lastHost = &window->host_;
            printers = setup->printer().Printers();
            progDir = window->host_.ProgDir();
        }
        if (setup && window->printerSetupUnchanged(stamps, *printers, progDir)) {
            passedOver = window;
            continue;
        }
        catchUp();
        window->ApplyPrinterSetup();
    }
    catchUp();
}

// ---- saving, closing -------------------------------------------------------------

void TMDILabel::WriteFileAtomically(const QByteArray& content)
{
    // Every write, the sync and the commit checked: a full disk or a lost
    // share never leaves half a label behind, and a label in a shared folder
    // keeps its owner, group and mode.
    bool notCreated = false;
    const WriteFailure failure = WriteFileChecked(fileName_, content, nullptr, &notCreated);
    if (notCreated)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName_, failure));
    if (!failure.isEmpty())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName_, failure));
}

void TMDILabel::SaveLabel()
{
    if (fileName_.isEmpty()) {
        SaveLabelAs();
        return;
    }
    SetCaption(namePart(fileName_));
    WriteFileAtomically(WriteLabel());
    MarkModified(false);
}

void TMDILabel::SaveLabelAs()
{
    static const char* const extensions[] = {"lbl", "lbj", "lba"};
    static const char* const filters[] = {
        "Stavora Files (*.lbl)|*.lbl",
        "Stavora Files (*.lbj)|*.lbj",
        "Stavora Files (*.lba)|*.lba",
    };
    const int k = (kind_ >= 0 && kind_ <= 2) ? kind_ : 0;
    QString name = fileName_;
    // An empty name counts as a cancel: saving it would only ask again.
    if (!dialogs_.ExecuteSaveDialog(name, QLatin1String(extensions[k]), QLatin1String(filters[k])) || name.isEmpty())
        return;
    SaveLabelUnder(name);
}

void TMDILabel::SaveLabelUnder(const QString& name)
{
    // The window takes the new name only once the file is written: a failed
    // save leaves its caption, its hot key and every list holding its name
    // as they were, and the document still modified.
    const QString oldName = fileName_;
    const QString oldCaption = Caption();
    fileName_ = name;
    try {
        SaveLabel();
    } catch (...) {
        fileName_ = oldName;
        SetCaption(oldCaption);
        throw;
    }
    host_.AddRecentFile(name);
    host_.RenameHotkeyFile(oldName, name);
}

bool TMDILabel::FormCloseQuery()
{
    static const char* const kindNames[] = {"Label", "Label Job", "Appointment Job"};
    if (!modified_)
        return true;
    const QString kindName = QLatin1String(kindNames[(kind_ >= 0 && kind_ <= 2) ? kind_ : 0]);
    const QString message
        = QStringLiteral("%1 %2 has been modified.  Do you wish to save?").arg(kindName, namePart(fileName_));
    switch (dialogs_.AskYesNoCancel(message)) {
    case LabelWindowDialogs::Answer::Yes:
        SaveLabel();
        return true;
    case LabelWindowDialogs::Answer::No:
        return true;
    case LabelWindowDialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TMDILabel::FormActivate()
{
    try {
        if (designer_)
            designer_->SetActive(kind_ == 0);
        host_.UpdateUi();
        if (!host_.InspectorEditing()) {
            if (designer_)
                designer_->ClearSelection();
            host_.ShowInInspector(this);
        }
    } catch (...) {
        // Activation never fails the window.
    }
}

PrinterSetup* TMDILabel::LabelPrinterSetup()
{
    return host_.PrinterSetupComponent();
}
