/*
 * Builds the six-page options dialog over a Settings object and keeps the two in step. The build
 * methods create the widgets and connect their change handlers, and showSettings then fills every
 * widget from Settings. While it fills, filling_ is set so that most handlers do not write back.
 * Afterwards the text boxes, the tables, a few check boxes and the speed slider write into
 * Settings as they change. The remaining check boxes, the radio buttons, the spin box and the
 * update URL are gathered by controls() and applied only by ok(). The Questions callbacks carry
 * the directory, font, colour and prompt-editor questions, and each is filled with a Qt dialog
 * when the caller gave none.
 */
#include "app/options/optionsfrm.h"

#include "app/core/errors.h"
#include "app/options/promptvarfrm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QStringList lines(const QPlainTextEdit* edit)
{
    // Example: "a\nb\n" splits into "a", "b", "" and returns "a", "b". An empty memo splits into
    // one empty string and returns an empty list.
    QStringList result = edit->toPlainText().split(QLatin1Char('\n'));
    // A memo ending in a line break has no empty last line.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QWidget* addPage(QTabWidget* pages, const QString& title)
{
    auto* page = new QWidget;
    pages->addTab(page, title);
    return page;
}

QFont qtFont(const LabelFont& f)
{
    // The stored size is used as a point size.
    QFont font(f.name, f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

} // namespace

TOptionsfrm::TOptionsfrm(Settings& settings, ErrorReporter& errors, QWidget* parent, Questions questions)
    : QDialog(parent), settings_(settings), errors_(errors), questions_(std::move(questions))
{
    // Each callback is filled in only when empty, so answers supplied by the caller take
    // precedence over the Qt dialogs.
    if (!questions_.selectDirectory)
        questions_.selectDirectory = [this](const QString& current) {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), current);
        };
    if (!questions_.selectFont)
        questions_.selectFont = [this](const LabelFont& current) -> std::optional<LabelFont> {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, qtFont(current), this);
            if (!ok)
                return std::nullopt;
            LabelFont f = current;
            f.name = chosen.family();
            // pointSize() is -1 for a font sized in pixels, and then the old size is kept.
            f.size = chosen.pointSize() > 0 ? chosen.pointSize() : current.size;
            f.bold = chosen.bold();
            f.italic = chosen.italic();
            return f;
        };
    if (!questions_.selectColour)
        questions_.selectColour = [this](const QColor& current) {
            return QColorDialog::getColor(current, this, QStringLiteral("Font Colour"));
        };
    if (!questions_.runPromptEditor)
        questions_.runPromptEditor = [](Tpromptvarfrm& editor) { return editor.exec() == QDialog::Accepted; };

    setWindowTitle(QStringLiteral("Options"));
    pages = new QTabWidget(this);
    // All six pages stay in sight, as the dialog has room for them.
    pages->setUsesScrollButtons(false);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(BitBtn1);
    top->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages);

    // The call order fixes the tab order, General first. All widgets must exist before
    // showSettings reads into them.
    buildGeneral();
    buildAppointments();
    buildHotKeys();
    buildPrinters();
    buildAliases();
    buildVariables();

    connect(BitBtn1, &QPushButton::clicked, this, &TOptionsfrm::ok);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    showSettings();
    pages->setCurrentIndex(0);
    // With a fixed size constraint the dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TOptionsfrm::~TOptionsfrm()
{
    // The boxes still signal while they go (a line edit losing the focus):
    // nothing of this dialog may answer them any more.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TOptionsfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on a main window near the screen's edge the dialog would stand
    // partly off the screen, title bar and all: it is kept on it.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    // Right and bottom are pulled in first and left and top last. A frame wider or taller than the
    // screen therefore ends with its top-left corner on the screen. Example: an 800-pixel-wide
    // frame at x=1500 on a screen spanning 0 to 1919 has its right edge moved to 1919, which puts
    // its left edge at 1120.
    frame.moveRight(qMin(frame.right(), available.right()));
    frame.moveBottom(qMin(frame.bottom(), available.bottom()));
    frame.moveLeft(qMax(frame.left(), available.left()));
    frame.moveTop(qMax(frame.top(), available.top()));
    // The dialog is moved only when a clamp changed something.
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void TOptionsfrm::buildGeneral()
{
    QWidget* page = addPage(pages, QStringLiteral("General"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    cbStartMinimised = new QCheckBox(QStringLiteral("Start minimised"));
    grid->addWidget(cbStartMinimised, row++, 0, 1, 3);
    cbAutocheckweb = new QCheckBox(QStringLiteral("Check for updates automatically when program starts"));
    grid->addWidget(cbAutocheckweb, row++, 0, 1, 3);
    seUpdateID = new QSpinBox;
    seUpdateID->setRange(0, 9);
    grid->addWidget(new QLabel(QStringLiteral("Update ID")), row, 0);
    grid->addWidget(seUpdateID, row++, 1);
    cbShowApiMsg = new QCheckBox(QStringLiteral("Show API messages"));
    grid->addWidget(cbShowApiMsg, row++, 0, 1, 3);
    cbUseHospNo = new QCheckBox(QStringLiteral("Use Hospital Number in NHS number field    (This will affect all users)"));
    grid->addWidget(cbUseHospNo, row++, 0, 1, 3);

    // The member pointers are passed by reference so the lambda assigns them. Each call takes the
    // next grid row.
    auto folderRow = [&](const QString& caption, QLineEdit*& edit, QPushButton*& browse) {
        edit = new QLineEdit;
        browse = new QPushButton(QStringLiteral("..."));
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row++, 2);
    };
    folderRow(QStringLiteral("Default Label Directory"), edLabelDirectory, btnLabelDirectory);
    folderRow(QStringLiteral("Shared Settings Location"), edSharedSettings, btnSharedSettings);
    edUpdateURL = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Update URL")), row, 0);
    grid->addWidget(edUpdateURL, row++, 1, 1, 2);
    Button1 = new QPushButton(QStringLiteral("Default Font"));
    btnFontColour = new QPushButton(QStringLiteral("Font Colour"));
    lbFontSample = new QLabel;
    auto* fontButtons = new QHBoxLayout;
    fontButtons->addWidget(Button1);
    fontButtons->addWidget(btnFontColour);
    grid->addLayout(fontButtons, row, 0);
    grid->addWidget(lbFontSample, row++, 1, 1, 2);
    grid->setRowStretch(row, 1);

    // Live: the label folder serves the open and save dialogs from here.
    connect(edLabelDirectory, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_)
            settings_.LabelDirectory = text;
    });
    // The shared folder counts from the next start; the user hears so once
    // per finished edit rather than at every key.
    connect(edSharedSettings, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the box loses focus, so leaving the box unchanged still
        // calls setSharedDirectory with the same text.
        if (!filling_)
            settings_.setSharedDirectory(edSharedSettings->text());
    });
    connect(btnLabelDirectory, &QPushButton::clicked, this, [this] {
        // setText on the box emits textChanged, and the handler above stores the chosen folder in
        // LabelDirectory. An empty answer, a cancelled dialog, changes nothing.
        const QString folder = questions_.selectDirectory(edLabelDirectory->text());
        if (!folder.isEmpty())
            edLabelDirectory->setText(folder);
    });
    connect(btnSharedSettings, &QPushButton::clicked, this, [this] {
        const QString folder = questions_.selectDirectory(edSharedSettings->text());
        if (folder.isEmpty())
            return;
        // setText does not emit editingFinished, so the setting is written directly on the next
        // line.
        edSharedSettings->setText(folder);
        settings_.setSharedDirectory(folder);
    });
    connect(Button1, &QPushButton::clicked, this, &TOptionsfrm::chooseFont);
    connect(btnFontColour, &QPushButton::clicked, this, &TOptionsfrm::chooseFontColour);
}

void TOptionsfrm::buildAppointments()
{
    QWidget* page = addPage(pages, QStringLiteral("Appointments"));
    auto* box = new QVBoxLayout(page);
    cbFDW = new QCheckBox(QStringLiteral("Use Informatica FrontDesk Appointments"));
    cbFDW->setToolTip(QStringLiteral("With TPP SystmOne this gives labels no appointments: the SystmOne bridge "
                                     "then hands none over and does not read the appointment book."));
    cbClinSystemLogin = new QCheckBox(QStringLiteral("Clinical system login with FrontDesk Appointments"));
    cbTPPAutoopen = new QCheckBox(QStringLiteral("TPP SystmOne Auto-open Patient Record"));
    cbTPPUseApptsLedger = new QCheckBox(QStringLiteral("TPP SystmOne use Appointments Ledger"));
    tbFDWspeed = new QSlider(Qt::Horizontal);
    // The slider runs over the Settings bounds one step at a time, with a tick per value.
    tbFDWspeed->setRange(Settings::FDWspeedMin, Settings::FDWspeedMax);
    tbFDWspeed->setTickPosition(QSlider::TicksBelow);
    tbFDWspeed->setTickInterval(1);
    tbFDWspeed->setPageStep(1);
    cbSeparateSites = new QCheckBox(QStringLiteral("Print sites on separate labels"));
    cbSuppressAmPm = new QCheckBox(QStringLiteral("Suppress am/pm display in 12 hour clock time fields"));
    cbUseNHSno = new QCheckBox(QStringLiteral("Use NHSno if APNHSno is blank"));
    mmReasonExclusions = new QPlainTextEdit;
    mmReasonExclusions->setLineWrapMode(QPlainTextEdit::NoWrap);

    box->addWidget(cbFDW);
    box->addWidget(cbClinSystemLogin);
    box->addWidget(cbTPPAutoopen);
    box->addWidget(cbTPPUseApptsLedger);
    box->addWidget(new QLabel(QStringLiteral("FrontDesk/TPP SystmOne Window speed")));
    auto* speed = new QHBoxLayout;
    speed->addWidget(new QLabel(QStringLiteral("Slow")));
    speed->addWidget(tbFDWspeed, 1);
    speed->addWidget(new QLabel(QStringLiteral("Fast")));
    box->addLayout(speed);
    box->addWidget(cbSeparateSites);
    box->addWidget(cbSuppressAmPm);
    box->addWidget(cbUseNHSno);
    box->addWidget(new QLabel(QStringLiteral("Appointment Reason Exclusions")));
    box->addWidget(mmReasonExclusions, 1);

    // This keeps the login box's enabled state in step with cbFDW while the dialog is open.
    // showSettings sets the initial state itself, since toggled fires only when the checked state
    // changes.
    connect(cbFDW, &QCheckBox::toggled, cbClinSystemLogin, &QWidget::setEnabled);
    connect(cbTPPAutoopen, &QCheckBox::toggled, this, [this](bool on) { settings_.TPPAutoopen = on; });
    connect(cbTPPUseApptsLedger, &QCheckBox::toggled, this, [this](bool on) { settings_.TPPUseApptsLedger = on; });
    // These three handlers do not test filling_, so showSettings's own setChecked and setValue
    // calls also pass through them.
    connect(tbFDWspeed, &QSlider::valueChanged, this, [this](int v) { settings_.setFDWspeed(v); });
    connect(mmReasonExclusions, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            settings_.AppointmentReasonExclusions = lines(mmReasonExclusions);
    });
}

void TOptionsfrm::buildHotKeys()
{
    QWidget* page = addPage(pages, QStringLiteral("HotKeys"));
    auto* box = new QVBoxLayout(page);
    auto* action = new QGroupBox(QStringLiteral("Default Hot Key Action"));
    rbPrint = new QRadioButton(QStringLiteral("Print"));
    rbPreview = new QRadioButton(QStringLiteral("Preview"));
    auto* actionBox = new QVBoxLayout(action);
    actionBox->addWidget(rbPrint);
    actionBox->addWidget(rbPreview);
    cbhotkeyscope = new QCheckBox(QStringLiteral("Limit Hotkey Scope"));
    mmHotkeyScope = new QPlainTextEdit;
    mmHotkeyScope->setLineWrapMode(QPlainTextEdit::NoWrap);
    cbCloseLabels = new QCheckBox(QStringLiteral("Close all labels when not in use"));
    cbShareHotkeys = new QCheckBox(QStringLiteral("Share Hotkeys"));
    box->addWidget(action);
    box->addWidget(cbhotkeyscope);
    box->addWidget(mmHotkeyScope, 1);
    box->addWidget(cbCloseLabels);
    box->addWidget(cbShareHotkeys);

    // The scope memo is usable only while the box is ticked. showSettings sets its first state
    // directly.
    connect(cbhotkeyscope, &QCheckBox::toggled, mmHotkeyScope, &QWidget::setEnabled);
    connect(mmHotkeyScope, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            settings_.Hotkeyscopeitems = lines(mmHotkeyScope);
    });
}

void TOptionsfrm::buildPrinters()
{
    QWidget* page = addPage(pages, QStringLiteral("Printers"));
    auto* box = new QVBoxLayout(page);
    box->addWidget(new QLabel(QStringLiteral("Printer Aliases")));
    // There is one fixed row per printer. Column 0 holds the read-only name "PrinterN" and column
    // 1 holds the editable alias.
    tblPrinterAliases = new QTableWidget(Settings::PrinterCount, 2);
    tblPrinterAliases->setHorizontalHeaderLabels({QStringLiteral("Printer"), QStringLiteral("Alias")});
    tblPrinterAliases->verticalHeader()->hide();
    tblPrinterAliases->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < Settings::PrinterCount; ++i) {
        auto* key = new QTableWidgetItem(QStringLiteral("Printer%1").arg(i + 1));
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        tblPrinterAliases->setItem(i, 0, key);
        tblPrinterAliases->setItem(i, 1, new QTableWidgetItem);
    }
    box->addWidget(tblPrinterAliases, 1);
    connect(tblPrinterAliases, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Only edits to the alias column of an existing row reach the fixed-size alias array.
        if (filling_ || column != 1 || row < 0 || row >= Settings::PrinterCount)
            return;
        settings_.PrinterAliases[size_t(row)] = tblPrinterAliases->item(row, 1)->text();
    });
}

void TOptionsfrm::buildAliases()
{
    QWidget* page = addPage(pages, QStringLiteral("Aliases"));
    auto* box = new QVBoxLayout(page);
    cbEnforceReasonLookup = new QCheckBox(QStringLiteral("Enforce Reason Alias Lookup"));
    box->addWidget(cbEnforceReasonLookup);
    box->addWidget(new QLabel(QStringLiteral("Aliases (works with users and sites)")));
    Useralias = new QTableWidget(0, 2);
    Useralias->setHorizontalHeaderLabels({QStringLiteral("Field Value"), QStringLiteral("Alias")});
    Useralias->verticalHeader()->hide();
    Useralias->horizontalHeader()->setStretchLastSection(true);
    Useralias->setSelectionMode(QAbstractItemView::SingleSelection);
    box->addWidget(Useralias, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("Add"));
    BitBtn4 = new QPushButton(QStringLiteral("Delete"));
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addStretch();
    box->addLayout(buttons);

    // Each cell edit goes straight to Settings through aliasEdited.
    connect(Useralias, &QTableWidget::cellChanged, this, &TOptionsfrm::aliasEdited);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // A row is added in Settings first and the table is rebuilt from it, so the table never
        // holds a row Settings lacks. The cursor then goes to the new row's first cell.
        settings_.AddAliasRow();
        fillAliasTable();
        Useralias->setCurrentCell(Useralias->rowCount() - 1, 0);
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, and then nothing is deleted.
        const int row = Useralias->currentRow();
        if (row < 0)
            return;
        settings_.DeleteAliasRow(row);
        fillAliasTable();
    });
}

void TOptionsfrm::buildVariables()
{
    QWidget* page = addPage(pages, QStringLiteral("Variables"));
    auto* box = new QVBoxLayout(page);
    auto group = [&](const QString& title) {
        auto* g = new QGroupBox(title);
        box->addWidget(g);
        return new QGridLayout(g);
    };
    QGridLayout* local = group(QStringLiteral("Local Variables"));
    QGridLayout* shared = group(QStringLiteral("Shared Variables"));
    QGridLayout* prompt = group(QStringLiteral("Prompt Variables "));
    // There are three of each kind, and the index is captured by value. LVAR and PromptList are
    // indexed from 0 in Settings, while setSVAR, SVAR and PromptEditorClosed take 1 to 3.
    for (int i = 0; i < 3; ++i) {
        edLVAR[size_t(i)] = new QLineEdit;
        local->addWidget(new QLabel(QStringLiteral("LVAR%1").arg(i + 1)), i, 0);
        local->addWidget(edLVAR[size_t(i)], i, 1);
        connect(edLVAR[size_t(i)], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!filling_)
                settings_.LVAR[size_t(i)] = text;
        });

        edSVAR[size_t(i)] = new QLineEdit;
        shared->addWidget(new QLabel(QStringLiteral("SVAR%1").arg(i + 1)), i, 0);
        shared->addWidget(edSVAR[size_t(i)], i, 1);
        connect(edSVAR[size_t(i)], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!filling_)
                settings_.setSVAR(i + 1, text);
        });

        btnPVAR[size_t(i)] = new QPushButton(QStringLiteral("   PVAR%1").arg(i + 1));
        cbPVpersists[size_t(i)] = new QCheckBox(QStringLiteral("Prompt persists"));
        prompt->addWidget(btnPVAR[size_t(i)], i, 0);
        prompt->addWidget(cbPVpersists[size_t(i)], i, 1);
        connect(btnPVAR[size_t(i)], &QPushButton::clicked, this, [this, i] { editPromptList(i); });
        // The click only tells Settings. The ticked state itself is read by controls() and applied
        // by ok().
        connect(cbPVpersists[size_t(i)], &QCheckBox::clicked, this, [this] { settings_.PromptPersistsClicked(); });
    }
    box->addStretch();
}

void TOptionsfrm::showSettings()
{
    // The flag stops most of the handlers connected in the build methods from writing the values
    // being shown back into Settings.
    filling_ = true;
    const OptionsControls c = settings_.ControlsFromSettings();
    cbStartMinimised->setChecked(c.startminimised);
    cbAutocheckweb->setChecked(c.Autocheckweb);
    seUpdateID->setValue(c.updateid);
    cbShowApiMsg->setChecked(c.showapimsg);
    cbUseHospNo->setChecked(c.UseHospNo);
    edLabelDirectory->setText(settings_.LabelDirectory);
    edSharedSettings->setText(settings_.SharedDirectory);
    edUpdateURL->setText(c.UpdateURL1);
    showFontSample();

    cbFDW->setChecked(c.UseFDW);
    cbClinSystemLogin->setChecked(c.clinsystemlogin);
    // The enabled state is set here as well, because setChecked emits toggled only when the state
    // actually changes.
    cbClinSystemLogin->setEnabled(c.UseFDW);
    cbTPPAutoopen->setChecked(settings_.TPPAutoopen);
    cbTPPUseApptsLedger->setChecked(settings_.TPPUseApptsLedger);
    tbFDWspeed->setValue(settings_.FDWspeed);
    cbSeparateSites->setChecked(c.separate_sites);
    cbSuppressAmPm->setChecked(c.suppressampm);
    cbUseNHSno->setChecked(c.useNHSno);
    mmReasonExclusions->setPlainText(settings_.AppointmentReasonExclusions.join(QLatin1Char('\n')));

    (c.DefaultHKaction == 2 ? rbPreview : rbPrint)->setChecked(true);
    cbhotkeyscope->setChecked(c.LimitHotkeyscope);
    mmHotkeyScope->setEnabled(c.LimitHotkeyscope);
    mmHotkeyScope->setPlainText(settings_.Hotkeyscopeitems.join(QLatin1Char('\n')));
    cbCloseLabels->setChecked(c.closelabels);
    cbShareHotkeys->setChecked(c.sharehotkeys);

    // Every alias cell was created in buildPrinters, so item(i, 1) exists for each row.
    for (int i = 0; i < Settings::PrinterCount; ++i)
        tblPrinterAliases->item(i, 1)->setText(settings_.PrinterAliases[size_t(i)]);

    cbEnforceReasonLookup->setChecked(c.enforcereasonlookup);
    fillAliasTable();

    for (size_t i = 0; i < 3; ++i) {
        edLVAR[i]->setText(settings_.LVAR[i]);
        edSVAR[i]->setText(settings_.SVAR(int(i) + 1));
        cbPVpersists[i]->setChecked(c.PromptvarPersists[i]);
    }
    // From here on, edits made by the user write into Settings.
    filling_ = false;
}

void TOptionsfrm::fillAliasTable()
{
    // The flag is saved and restored rather than cleared, so a call from showSettings leaves
    // filling_ set for the rest of the fill. The signal blocker also stops cellChanged while the
    // items are replaced.
    const bool wasFilling = filling_;
    filling_ = true;
    const QSignalBlocker block(Useralias);
    const QList<AliasRow>& rows = settings_.Useralias();
    // setRowCount drops surplus rows or adds empty ones before the items are set.
    Useralias->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        Useralias->setItem(r, 0, new QTableWidgetItem(rows[r].fieldValue));
        Useralias->setItem(r, 1, new QTableWidgetItem(rows[r].alias));
    }
    filling_ = wasFilling;
}

void TOptionsfrm::aliasEdited(int row, int column)
{
    // The row is checked against Settings, not against the table, before at() is called.
    if (filling_ || row < 0 || row >= settings_.Useralias().size())
        return;
    // The current row is copied and only the edited column is changed. A cell with no item yet
    // counts as empty text.
    AliasRow value = settings_.Useralias().at(row);
    const QString text = Useralias->item(row, column) ? Useralias->item(row, column)->text() : QString();
    (column == 0 ? value.fieldValue : value.alias) = text;
    // A field value that another row has already is refused: the cell goes
    // back to what the table holds.
    if (!settings_.setAliasRow(row, value))
        fillAliasTable();
}

void TOptionsfrm::editPromptList(int index)
{
    Tpromptvarfrm editor(this);
    editor.setWindowTitle(QStringLiteral("Prompt variable PVAR%1").arg(index + 1));
    editor.setItems(settings_.PromptList[size_t(index)]);
    const bool confirmed = questions_.runPromptEditor(editor);
    // The edited list is handed over only when the editor was confirmed. On cancel Settings
    // receives nullopt.
    settings_.PromptEditorClosed(index + 1, confirmed ? std::optional<QStringList>(editor.items()) : std::nullopt);
}

void TOptionsfrm::chooseFont()
{
    // A cancelled font dialog returns nullopt and leaves Font unchanged. The sample is refreshed
    // either way.
    const std::optional<LabelFont> chosen = questions_.selectFont(settings_.Font);
    if (chosen)
        settings_.Font = *chosen;
    showFontSample();
}

void TOptionsfrm::chooseFontColour()
{
    // Stored as 0x00BBGGRR, the form labels keep their colours in.
    const int c = settings_.Font.color;
    // Example: a stored 0x0000FF gives red 255, green 0, blue 0, which is pure red. A stored
    // 0xFF0000 is pure blue.
    const QColor chosen = questions_.selectColour(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    // The returned colour is invalid when the dialog was cancelled, and the stored colour is kept.
    if (chosen.isValid())
        settings_.Font.color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    showFontSample();
}

void TOptionsfrm::showFontSample()
{
    const int c = settings_.Font.color;
    lbFontSample->setText(settings_.FontSampleText());
    lbFontSample->setStyleSheet(
        QStringLiteral("color: %1").arg(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name()));
}

OptionsControls TOptionsfrm::controls() const
{
    OptionsControls c;
    c.UseFDW = cbFDW->isChecked();
    c.clinsystemlogin = cbClinSystemLogin->isChecked();
    // Preview is stored as 2 and Print as 1. When showSettings fills the buttons, any value other
    // than 2 shows as Print.
    c.DefaultHKaction = rbPreview->isChecked() ? 2 : 1;
    c.LimitHotkeyscope = cbhotkeyscope->isChecked();
    c.sharehotkeys = cbShareHotkeys->isChecked();
    c.startminimised = cbStartMinimised->isChecked();
    c.UseHospNo = cbUseHospNo->isChecked();
    for (size_t i = 0; i < 3; ++i)
        c.PromptvarPersists[i] = cbPVpersists[i]->isChecked();
    c.closelabels = cbCloseLabels->isChecked();
    c.suppressampm = cbSuppressAmPm->isChecked();
    c.separate_sites = cbSeparateSites->isChecked();
    c.useNHSno = cbUseNHSno->isChecked();
    c.Autocheckweb = cbAutocheckweb->isChecked();
    c.enforcereasonlookup = cbEnforceReasonLookup->isChecked();
    c.showapimsg = cbShowApiMsg->isChecked();
    c.updateid = seUpdateID->value();
    c.UpdateURL1 = edUpdateURL->text();
    return c;
}

void TOptionsfrm::ok()
{
    // A shared folder typed in and confirmed straight away still counts.
    if (edSharedSettings->text() != settings_.SharedDirectory)
        settings_.setSharedDirectory(edSharedSettings->text());
    try {
        settings_.ApplyOk(controls());
    } catch (...) {
        // "Unable to write to ..." has been shown and logged; the dialog
        // closes as after OK, keeping what was written.
        errors_.HandleCurrentException();
    }
    // The dialog is accepted both after a successful apply and after a failure that was reported.
    accept();
}
