#include "label/document/mdilabel.h"

#include "label/document/labelhost.h"
#include "platform/control.h"
#include "platform/numeric.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QSaveFile>
#include <climits>
#include <QSet>

namespace {

// Component names of the open windows (lower case): a new window takes its
// template's name, or that name with "_1", "_2"... when another holds it.
QSet<QString>& liveWindowNames()
{
    static QSet<QString> names;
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
    busy_ = false;
    labels_ = 1;
    SetScaled(false);
}

TMDILabel::~TMDILabel()
{
    liveWindowNames().remove(objectName().toLower());
    // Elements go before this object's members do, so their destruction
    // never reaches a half-destroyed window.
    DeleteAllElements();
}

void TMDILabel::setComponentName(const QString& wanted)
{
    QSet<QString>& names = liveWindowNames();
    names.remove(objectName().toLower());
    QString name = wanted;
    for (int n = 1; names.contains(name.toLower()); ++n)
        name = wanted + QLatin1Char('_') + QString::number(n);
    names.insert(name.toLower());
    setObjectName(name);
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
    PrinterSetup* setup = host_.PrinterSetupComponent();
    if (!setup)
        return;
    if (labelPrinter_ >= printer1 && labelPrinter_ <= printer5)
        setup->SetFileName(PrinterSetupFileName(host_.ProgDir(), int(labelPrinter_) + 1));
    setup->LoadSetup();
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
}

void TMDILabel::BeginPlacing(const QString& className, PlacingToolButton* button)
{
    placingButton_ = button;
    if (button)
        button->SetDown(true);
    if (designer_)
        designer_->BeginPlacing(className);
}

// ---- saving, closing -------------------------------------------------------------

void TMDILabel::WriteFileAtomically(const QByteArray& content)
{
    // Written beside the old file and put in its place only when complete,
    // so a full disk or a lost share never leaves half a label behind.
    QSaveFile file(fileName_);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName_, file.errorString()));
    // The flush shows a failed write (a full disk) that the commit would
    // not: it would put the cut-off file in place of the old one.
    if (file.write(content) != content.size() || !file.flush() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName_, file.errorString()));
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
    const QString oldName = fileName_;
    QString name = fileName_;
    // An empty name counts as a cancel: saving it would only ask again.
    if (!dialogs_.ExecuteSaveDialog(name, QLatin1String(extensions[k]), QLatin1String(filters[k])) || name.isEmpty())
        return;
    fileName_ = name;
    SaveLabel();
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
