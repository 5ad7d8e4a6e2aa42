/*
 * A modal patient picker over a shared table model. The grid shows only Forename and Surname, and
 * a QDataWidgetMapper ties one line edit per kFields entry to the grid's current row. The Edit
 * toggle widens the dialog to reveal those boxes. Toggling, OK and each show post any pending
 * change through postPatient, which submits the mapper, then the model, and reselects the same
 * record by ID. Closing without OK reverts pending changes but keeps the selected row.
 */
#include "emulator/selectpatient.h"

#include "emulator/layout.h"
#include "emulator/models.h"

#include <QDataWidgetMapper>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

// Pairs a table column with the caption beside its edit box; the box's object name is the column
// name, which fieldEdit looks up.
struct FieldBox {
    const char* field;
    const char* caption;
};

const FieldBox kFields[] = {
    {"Surname", "Surname"},   {"Forename", "Forename"}, {"Address1", "Address1"}, {"Address2", "Address2"},
    {"Address3", "Address3"}, {"Address4", "Address4"}, {"Address5", "Address5"}, {"Postcode", "Postcode"},
    {"TelNo", "TelNo"},       {"NHSNo", "NHSNo"},       {"DOB", "DOB"},           {"Title", "Title"},
    {"RegGP", "RegGP"},       {"Sex", "Sex"},           {"Previousname", "Previous Name"},
};

} // namespace

TForm2::TForm2(EmulatorTableModel* patients, ErrorBox errorBox, QWidget* parent)
    : QDialog(parent), patients_(patients), errorBox_(std::move(errorBox))
{
    using namespace EmulatorLayout;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Select Patient"));
    setModal(true);
    resize(DialogNarrow, DialogHeight);

    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(8, 8, DialogNarrow - 16, DialogHeight - 56);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    if (patients_) {
        DBGrid2->setModel(patients_);
        const QSqlRecord rec = patients_->record();
        // Every column is hidden first, so only the two named below show, whatever else the table
        // holds.
        for (int c = 0; c < rec.count(); ++c)
            DBGrid2->setColumnHidden(c, true);
        const int forename = rec.indexOf(QStringLiteral("Forename"));
        const int surname = rec.indexOf(QStringLiteral("Surname"));
        DBGrid2->setColumnHidden(forename, false);
        DBGrid2->setColumnHidden(surname, false);
        // Forename first, then Surname.
        QHeaderView* header = DBGrid2->horizontalHeader();
        // Moves by visual index, since an earlier move shifts where a logical section sits on
        // screen.
        header->moveSection(header->visualIndex(forename), 0);
        header->moveSection(header->visualIndex(surname), 1);
    }

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(DialogNarrow - 8 - 90, DialogHeight - 40, 90, 30);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Edit"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setGeometry(8, DialogHeight - 40, 70, 30);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);

    editPanel_ = new QWidget(this);
    editPanel_->setObjectName(QStringLiteral("EditPanel"));
    // It ends above the button row: laid over OK it took the clicks meant
    // for the button.
    editPanel_->setGeometry(DialogNarrow, 8, DialogWide - DialogNarrow - 8, DialogHeight - 48);
    mapper_ = new QDataWidgetMapper(this);
    // AutoSubmit writes a box's text to the model when the box loses focus; postPatient also
    // submits explicitly.
    mapper_->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    if (patients_)
        mapper_->setModel(patients_);
    int y = 0;
    // The boxes stack 26 pixels apart from the panel top, so the 15 fields reach 15 × 26 = 390
    // pixels.
    for (const FieldBox& f : kFields) {
        auto* caption = new QLabel(QLatin1String(f.caption), editPanel_);
        caption->setGeometry(0, y + 3, 100, 20);
        auto* edit = new QLineEdit(editPanel_);
        edit->setObjectName(QLatin1String(f.field));
        edit->setGeometry(104, y, editPanel_->width() - 104, 22);
        caption->setBuddy(edit);
        if (patients_) {
            const int column = patients_->record().indexOf(QLatin1String(f.field));
            // Caps typing at the field's declared size; a size of 0 leaves the box's default
            // length.
            if (const int size = patients_->sizeOf(column); size > 0)
                edit->setMaxLength(size);
            mapper_->addMapping(edit, column);
        }
        y += 26;
    }
    if (patients_)
        connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { mapper_->setCurrentIndex(current.row()); });
}

int TForm2::currentRow() const
{
    if (!patients_ || patients_->rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid2->currentIndex();
    // A non-empty list with no current index counts as row 0, so callers get a real row.
    return current.isValid() ? current.row() : 0;
}

void TForm2::setCurrentRow(int row)
{
    if (!patients_ || row < 0 || row >= patients_->rowCount())
        return;
    // The current cell goes in the Forename column, one of the two left visible.
    const QModelIndex index = patients_->index(row, patients_->record().indexOf(QStringLiteral("Forename")));
    DBGrid2->setCurrentIndex(index);
    DBGrid2->selectRow(row);
    mapper_->setCurrentIndex(row);
}

QLineEdit* TForm2::fieldEdit(const QString& field) const
{
    return editPanel_->findChild<QLineEdit*>(field);
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::FormShow()
{
    // Each show starts with Edit up: the unchecked toggle narrows the dialog, hides the panel and
    // posts anything pending.
    SpeedButton1->setChecked(false);
    SpeedButton1Click();
    // Reselects the previous row, or the first when there was none; an empty list stays
    // unselected.
    setCurrentRow(std::max(currentRow(), 0));
    if (QWidget* p = parentWidget())
        move(p->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    DBGrid2->setFocus();
}

void TForm2::SpeedButton1Click()
{
    const bool down = SpeedButton1->isChecked();
    const int width = down ? EmulatorLayout::DialogWide : EmulatorLayout::DialogNarrow;
    // A fixed size is set on each toggle, so the dialog cannot be resized; OK moves to stay at the
    // right edge.
    setFixedSize(width, EmulatorLayout::DialogHeight);
    editPanel_->setVisible(down);
    BitBtn1->move(width - 8 - BitBtn1->width(), BitBtn1->y());
    postPatient();
}

void TForm2::BitBtn1Click()
{
    if (postPatient())
        accept();
}

bool TForm2::postPatient()
{
    if (!patients_)
        return true;
    // Return in an edit box presses OK without leaving the box.
    mapper_->submit();
    // With nothing pending there is no save, and the selection stays as it is.
    if (!patients_->isEditing())
        return true;
    const int row = currentRow();
    // The ID is read before submitAll, because submitting reselects the table and the record's row
    // may change.
    const qint64 id = row >= 0 ? patients_->idAt(row) : -1;
    if (!patients_->submitAll()) {
        errorBox_(QStringLiteral("The patient could not be saved: %1").arg(patients_->lastError().text()));
        return false;
    }
    // Finds the same patient after the reselect; when its ID is gone or was -1, the first row is
    // chosen.
    setCurrentRow(std::max(patients_->rowOfId(id), 0));
    return true;
}

void TForm2::reject()
{
    // Closed without OK: an edit not yet posted is dropped, the list's
    // patient is still the one to open.
    if (patients_) {
        const int row = currentRow();
        // The row is read first and set again after revertAll, so the list's selection survives
        // the revert.
        patients_->revertAll();
        setCurrentRow(row);
    }
    QDialog::reject();
}
