/*
 * Builds the hot-key windows. Thotkeyfrm owns a HotkeyTable, which it hands itself as the
 * HotkeyTableUi, and a HotkeyRoad bound to that table. Table operations call back into
 * ExecuteEditHotKey or ExecuteEditKey, which run the two edit dialogs modally and write the result
 * back only on OK. Every button's operation goes through guarded, which reports exceptions and
 * redraws the grid from the table's entries. The edit dialogs mark a key already in the table
 * through a callback to KeyInUse, and mark system refusals through RefusalOf, which tries a
 * throwaway registration.
 */
#include "app/hotkeys/hotkeyforms.h"

#include "app/core/errors.h"
#include "app/hotkeys/hotkeyedit.h"
#include "platform/desktop/hotkey_service.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QString Tedithotkeyfrm::Hint = QStringLiteral("Press hotkey combination (eg CTRL F10) ");
// Label files of every kind, whatever the letter case of the extension.
const QString Tedithotkeyfrm::OpenFilter = QStringLiteral(" 'Label files (*.lbl) (*.lb* *.LB*)");

namespace {

// Starts hidden; HotKey1Change shows it whenever the current key is already in the table.
QLabel* inUseMarker(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("In Use"), parent);
    label->setObjectName(QStringLiteral("InUse"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: red"));
    label->setVisible(false);
    return label;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// ---- Edit Hot Key (key and file) ---------------------------------------------

Tedithotkeyfrm::Tedithotkeyfrm(HotkeyInUse inUse, QWidget* parent) : QDialog(parent), inUse_(std::move(inUse))
{
    setObjectName(QStringLiteral("edithotkeyfrm"));
    setWindowTitle(QStringLiteral("Edit Hot Key"));
    HotKey1 = new THotKeyEdit(this);
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    filename = new QLineEdit(this);
    filename->setObjectName(QStringLiteral("filename"));
    filename->setMinimumWidth(320);
    browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("browse"));
    browse->setText(QStringLiteral("..."));
    InUse = inUseMarker(this);
    OKBtn = button(QStringLiteral("OK"), QStringLiteral("OKBtn"), this);
    CancelBtn = button(QStringLiteral("Cancel"), QStringLiteral("CancelBtn"), this);
    // Enter is ignored by the hot-key box and passed to the dialog, so the default button makes
    // Enter mean OK.
    OKBtn->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("HotKey"), this), 0, 0);
    grid->addWidget(HotKey1, 1, 0);
    grid->addWidget(InUse, 1, 1);
    grid->addWidget(new QLabel(Hint, this), 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Label"), this), 3, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(filename);
    fileRow->addWidget(browse);
    grid->addLayout(fileRow, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // Opens in the folder of the current text with that file preselected and accepts only existing
    // files. Cancelling returns an empty string.
    executeOpenDialog = [this](const QString& start) {
        QFileDialog dialog(this, QString(), QFileInfo(start).absolutePath(), OpenFilter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("lbl"));
        if (!start.isEmpty())
            dialog.selectFile(start);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    connect(HotKey1, &THotKeyEdit::changed, this, &Tedithotkeyfrm::HotKey1Change);
    connect(filename, &QLineEdit::textChanged, this, &Tedithotkeyfrm::filenameChange);
    connect(browse, &QToolButton::clicked, this, &Tedithotkeyfrm::browseClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The box has the focus from the start, so the first combination pressed is captured.
    HotKey1->setFocus();
}

void Tedithotkeyfrm::showEvent(QShowEvent* e)
{
    // Refreshes the OK state for values set before exec. A zero key with an empty file triggers
    // neither changed nor textChanged, so without this call OK would stay enabled.
    filenameChange();
    QDialog::showEvent(e);
}

void Tedithotkeyfrm::filenameChange()
{
    // OK needs both a file that exists and a key: an empty or mistyped path, or "None", disables
    // it.
    OKBtn->setEnabled(QFileInfo::exists(filename->text()) && HotKey1->HotKey() != 0);
}

void Tedithotkeyfrm::HotKey1Change()
{
    // With no callback given, the marker stays hidden.
    InUse->setVisible(inUse_ && inUse_(ShortCutToText(HotKey1->HotKey())));
    filenameChange();
}

void Tedithotkeyfrm::browseClick()
{
    const QString chosen = executeOpenDialog(filename->text());
    // A cancelled browse keeps whatever path was typed.
    if (!chosen.isEmpty())
        filename->setText(chosen);
}

// ---- Edit Hot Key (key only) ----------------------------------------------------

Tedithotkeyfrm1::Tedithotkeyfrm1(HotkeyInUse inUse, QWidget* parent) : QDialog(parent), inUse_(std::move(inUse))
{
    setObjectName(QStringLiteral("edithotkeyfrm1"));
    setWindowTitle(QStringLiteral("Edit Hot Key"));
    HotKey1 = new THotKeyEdit(this);
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    InUse = inUseMarker(this);
    OKBtn = button(QStringLiteral("OK"), QStringLiteral("OKBtn"), this);
    CancelBtn = button(QStringLiteral("Cancel"), QStringLiteral("CancelBtn"), this);
    OKBtn->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(HotKey1, 0, 0);
    grid->addWidget(InUse, 0, 1);
    grid->addWidget(new QLabel(Tedithotkeyfrm::Hint, this), 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(HotKey1, &THotKeyEdit::changed, this, &Tedithotkeyfrm1::HotKey1Change);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    HotKey1->setFocus();
}

void Tedithotkeyfrm1::HotKey1Change()
{
    // This dialog has no file, so the key never disables OK; only the marker follows the key.
    InUse->setVisible(inUse_ && inUse_(ShortCutToText(HotKey1->HotKey())));
}

// ---- HotKey Shortcuts ----------------------------------------------------------

Thotkeyfrm::Thotkeyfrm(Settings& settings, ::EventLog& log, HotkeyShell& shell, DocumentHost& documents,
                       ErrorReporter& errors, HotKeyService* service, QWidget* parent)
    : QDialog(parent), errors_(errors)
{
    setObjectName(QStringLiteral("hotkeyfrm"));
    setWindowTitle(QStringLiteral("HotKey Shortcuts"));
    // Starts with no rows; Redraw sizes the grid to the table's entries.
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("HotKey"), QStringLiteral("Label")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; edits go through the Edit dialog, and double-clicking a cell clicks
    // Edit.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 120);
    grid->setMinimumSize(520, 220);

    newhkey = button(QStringLiteral("New"), QStringLiteral("newhkey"), this);
    edithkey = button(QStringLiteral("Edit"), QStringLiteral("edithkey"), this);
    delhkey = button(QStringLiteral("Delete"), QStringLiteral("delhkey"), this);
    DeleteAllBtn = button(QStringLiteral("Delete All"), QStringLiteral("DeleteAll"), this);
    Openlabel = button(QStringLiteral("Open"), QStringLiteral("Openlabel"), this);
    OKBtn = button(QStringLiteral("OK"), QStringLiteral("OKBtn"), this);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 1);
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {newhkey, edithkey, delhkey, DeleteAllBtn, Openlabel})
        column->addWidget(b);
    column->addStretch();
    column->addWidget(OKBtn);
    layout->addLayout(column);

    // The window sees the Insert and Delete keys before its controls do.
    grid->installEventFilter(this);
    // The filter covers the grid and every button, so Insert and Delete act through FormKeyDown
    // wherever the focus sits.
    for (QPushButton* b : {newhkey, edithkey, delhkey, DeleteAllBtn, Openlabel, OKBtn}) {
        b->installEventFilter(this);
        // With auto-default off, Enter does not press whichever button happens to have the focus.
        b->setAutoDefault(false);
    }

    // The table gets this window as its HotkeyTableUi, which lets table operations open the edit
    // dialogs and warnings here.
    table_ = std::make_unique<HotkeyTable>(settings, log, shell, documents, static_cast<HotkeyTableUi&>(*this), service);
    // Made after the table because the road binds to *table_ and installs its handler on the
    // table's HotKeys1. Members are destroyed in reverse order, so road_ goes before table_.
    road_ = std::make_unique<HotkeyRoad>(*table_, documents, shell, settings, log, errors);

    // Each button wraps its table call in guarded, so a failure is reported and the grid is
    // redrawn either way.
    connect(newhkey, &QPushButton::clicked, this, [this] { guarded([this] { table_->NewHotkey(); }); });
    connect(edithkey, &QPushButton::clicked, this, [this] { guarded([this] { table_->EditHotkey(SelectedRow()); }); });
    connect(grid, &QTableWidget::cellDoubleClicked, edithkey, &QPushButton::click);
    connect(delhkey, &QPushButton::clicked, this, [this] { guarded([this] { table_->DeleteHotkey(SelectedRow()); }); });
    connect(DeleteAllBtn, &QPushButton::clicked, this, [this] { guarded([this] { table_->DeleteAll(); }); });
    // Open is not guarded: its errors are dropped and there is no redraw, since the window closes
    // next.
    connect(Openlabel, &QPushButton::clicked, this, [this] {
        try {
            table_->OpenLabel(SelectedRow());
        } catch (const std::exception&) {
            // Opening is a convenience: the window closes either way.
        }
        accept();
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // A failed load is reported, and Redraw still shows whatever entries the table holds.
    try {
        table_->FormCreate();
    } catch (const std::exception& error) {
        errors_.HandleApplicationException(error);
    }
    Redraw();
}

Thotkeyfrm::~Thotkeyfrm() = default;

void Thotkeyfrm::guarded(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const std::exception& error) {
        errors_.HandleApplicationException(error);
    }
    // Runs after success and failure alike, so the grid always matches the entries.
    Redraw();
}

void Thotkeyfrm::AssignHotkeyToLabel(const QString& fileName)
{
    guarded([&] { table_->AssignHotkeyToLabel(fileName); });
}

int Thotkeyfrm::SelectedRow() const
{
    const int row = grid->currentRow();
    // Returns -1 when there is no current row or the grid is ahead of the entries: row 3 with
    // three entries gives -1.
    return row >= 0 && row < table_->Entries().size() ? row : -1;
}

void Thotkeyfrm::Redraw()
{
    // Taken before setRowCount, which can move or drop the current row.
    const int selected = grid->currentRow();
    const QList<HotkeyEntry>& entries = table_->Entries();
    // setItem hands each item to the grid, which deletes the item it replaces.
    grid->setRowCount(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(entries[i].key));
        grid->setItem(i, 1, new QTableWidgetItem(entries[i].file));
    }
    // The saved row is clamped: row 4 with three entries selects row 2, and no selection (-1)
    // selects row 0.
    if (!entries.isEmpty())
        grid->selectRow(qBound(0, selected, int(entries.size()) - 1));
}

bool Thotkeyfrm::FormKeyDown(QKeyEvent* e)
{
    // Whatever modifiers are held.
    if (e->key() == Qt::Key_Insert) {
        // Clicking, rather than calling the table, sends the key through the same guarded path as
        // the mouse.
        newhkey->click();
        return true;
    }
    if (e->key() == Qt::Key_Delete) {
        delhkey->click();
        return true;
    }
    return false;
}

bool Thotkeyfrm::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes Insert and Delete before the focused control handles them.
    if (e->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}

// Covers key presses that reach the dialog itself rather than a filtered child.
void Thotkeyfrm::keyPressEvent(QKeyEvent* e)
{
    if (!FormKeyDown(e))
        QDialog::keyPressEvent(e);
}

bool Thotkeyfrm::ExecuteEditHotKey(TShortCut& key, QString& file)
{
    Tedithotkeyfrm dialog([this](const QString& text) { return table_->KeyInUse(text); }, this);
    dialog.HotKey1->SetRefusalCheck([this](TShortCut value) { return RefusalOf(value); });
    dialog.HotKey1->SetHotKey(key);
    dialog.filename->setText(file);
    // On Cancel, key and file keep their incoming values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    key = dialog.HotKey1->HotKey();
    file = dialog.filename->text();
    return true;
}

bool Thotkeyfrm::ExecuteEditKey(TShortCut& key)
{
    Tedithotkeyfrm1 dialog([this](const QString& text) { return table_->KeyInUse(text); }, this);
    dialog.HotKey1->SetRefusalCheck([this](TShortCut value) { return RefusalOf(value); });
    dialog.HotKey1->SetHotKey(key);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    key = dialog.HotKey1->HotKey();
    return true;
}

QString Thotkeyfrm::RefusalOf(TShortCut value)
{
    // The dialogs run with our own keys released: a refusal now is the
    // system's or another program's. The trial registration goes at once.
    constexpr int TrialId = -1;
    quint16 key = 0;
    ShiftState shift;
    // Splits the shortcut into its key code and shift state for the registration call.
    ShortCutToKey(value, key, shift);
    HotKeyService& service = HotKeys1().Service();
    // A successful trial is unregistered at once, so it holds nothing. A failure returns the
    // service's last error text, which the box shows after the key.
    if (service.RegisterHotKey(TrialId, TCustomHotKeys::ShiftToMod(shift), key)) {
        service.UnregisterHotKey(TrialId);
        return {};
    }
    return service.lastError();
}

void Thotkeyfrm::ShowWarning(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), message, QMessageBox::Ok, this);
    box.exec();
}

bool Thotkeyfrm::ConfirmWarning(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), message, QMessageBox::Yes | QMessageBox::No, this);
    // Any answer but Yes, including closing the box, returns false.
    return box.exec() == QMessageBox::Yes;
}
