/*
 * Implements the main window: it builds the controls at fixed places, runs every button through
 * guarded so failures reach the error box, and keeps the patients and appointments models in step
 * with the exchange file. Open Patient runs the select dialog, filters the appointments to the
 * chosen patient and publishes the patient with the appointments. Each post or delete publishes
 * the appointments again, and closing the patient or the window publishes a close. The models are
 * created only when the database opened. tablesOpen_ gates Add, Delete, Post and the count label,
 * and restoringRow_ marks row moves made by the code itself, so the row-change handler ignores
 * them.
 */
#include "emulator/mainwindow.h"

#include "emulator/appointment_delegate.h"
#include "emulator/layout.h"
#include "emulator/models.h"
#include "emulator/samples.h"
#include "emulator/selectpatient.h"

#include "platform/datetime.h"
#include "platform/ini.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// Used as the current user when the exchange file has no CURRENTUSER entry.
const QString kDefaultUser = QStringLiteral("Dr E Sample");

// Patient fields shown in the value labels, in label order (after lbName).
struct ValueLabel {
    const char* name;
    const char* field;
};
// The order matters twice: the constructor puts the first six under Address and the last six in
// the right column, and showPatient fills valueLabels_[i + 1] from entry i, so entries must follow
// the label creation order after lbName.
const ValueLabel kValueLabels[] = {
    {"lbaddress1", "Address1"}, {"lbaddress2", "Address2"}, {"lbaddress3", "Address3"},
    {"lbaddress4", "Address4"}, {"lbaddress5", "Address5"}, {"lbpostcode", "Postcode"},
    {"lbTelno", "TelNo"},       {"lbnhsno", "NHSNo"},       {"lbdob", "DOB"},
    {"lbreggp", "RegGP"},       {"lbsex", "Sex"},           {"lbpreviousname", "Previousname"},
};

// The program's own Exception type carries a QString message; any other exception falls back to
// what(), read in the local 8-bit encoding.
QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

// Tests writability by creating a uniquely named temporary file in the folder; QTemporaryFile
// removes it again when probe goes out of scope.
bool folderWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".emulator-XXXXXX")));
    return probe.open();
}

} // namespace

TForm1::TForm1(const QString& progDir, ErrorBox errorBox, QWidget* parent)
    : QWidget(parent), progDir_(progDir), errorBox_(std::move(errorBox)), database_(progDir),
      ini(ExchangeFile::inFolder(progDir))
{
    using namespace EmulatorLayout;
    // Without a handed-in error box, messages go to a modal critical message box parented to this
    // window.
    if (!errorBox_)
        errorBox_ = [this](const QString& message) {
            QMessageBox::critical(this, QStringLiteral("Emulator"), message);
        };
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnell Clinical System emulator"));
    resize(Window);

    auto* Label3 = new QLabel(QStringLiteral("Current User ID"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(CurrentUserCaption);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(CurrentUser);
    Label3->setBuddy(Edit1);

    BitBtn1 = new QPushButton(QStringLiteral("Open Patient"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(OpenPatient);
    BitBtn2 = new QPushButton(QStringLiteral("Close Patient"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(ClosePatient);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(PatientPanel);
    // Caption labels are bold and unnamed; value labels are named and appended to valueLabels_, so
    // that list's order is the order of creation.
    auto caption = [&](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QLatin1String(text), Panel1);
        l->setGeometry(x, y, w, 18);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    };
    auto value = [&](const char* name, int x, int y, int w) {
        auto* l = new QLabel(Panel1);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, 18);
        valueLabels_ << l;
    };
    caption("Name", 8, 8, 70);
    caption("Address", 8, 30, 70);
    // lbName is created first, so it is valueLabels_[0], and the entries of kValueLabels follow at
    // indexes 1 to 12.
    value("lbName", 84, 8, 320);
    for (int i = 0; i < 6; ++i) // address lines and postcode
        value(kValueLabels[i].name, 84, 30 + 18 * i, 320);
    const char* const rightCaptions[] = {"TelNo", "NHSNo", "DOB", "RegGP", "Sex", "Previous Name"};
    // Caption i goes at y = 8 + 18 * i beside value kValueLabels[6 + i]; for example, i = 2 puts
    // DOB at y 44 with lbdob beside it.
    for (int i = 0; i < 6; ++i) {
        caption(rightCaptions[i], 420, 8 + 18 * i, 100);
        value(kValueLabels[6 + i].name, 524, 8 + 18 * i, 280);
    }

    GroupBox1 = new QGroupBox(QStringLiteral("Appointments"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(AppointmentsGroup);
    // The group's children are placed relative to the group, so the window-coordinate rects are
    // shifted by minus its origin: Grid at (20, 264) becomes (12, 56).
    const QPoint inGroup = -AppointmentsGroup.topLeft();
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(AppointmentCount.translated(inGroup));
    auto button = [&](const char* name, const char* text, const QRect& at) {
        auto* b = new QPushButton(QLatin1String(text), GroupBox1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(at.translated(inGroup));
        return b;
    };
    BitBtn3 = button("BitBtn3", "Add", Add);
    BitBtn4 = button("BitBtn4", "Delete", Delete);
    BitBtn5 = button("BitBtn5", "Post", Post);
    cxGrid1 = new QTableView(GroupBox1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setGeometry(Grid.translated(inGroup));
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key press starts an editor, so typing on a cell begins editing it at once.
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setSectionsMovable(false);
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // If the database did not open, the models stay null, the grid gets no model and the
    // row-change connection is never made.
    if (database_.isOpen()) {
        patients_ = new EmulatorTableModel(database_.database(), QStringLiteral("Patients"),
                                           database_.fieldSizes(QStringLiteral("Patients")), this);
        appointments_ = new AppointmentsModel(database_.database(),
                                              database_.fieldSizes(QStringLiteral("Appointments")), this);
        cxGrid1->setModel(appointments_);
        // The id and patient id columns stay in the model for posting and lookups but are not
        // shown.
        cxGrid1->setColumnHidden(AppointmentsModel::ColId, true);
        cxGrid1->setColumnHidden(AppointmentsModel::ColPatientId, true);
        auto* delegate = new AppointmentDelegate(appointments_, errorBox_, cxGrid1);
        cxGrid1->setItemDelegate(delegate);
        // The grid posts every edit at once; after the editor has closed,
        // since posting reloads the rows.
        connect(delegate, &AppointmentDelegate::edited, this,
                [this] { QTimer::singleShot(0, this, [this] { guarded([this] { BitBtn5Click(); }); }); });
        // This connection is made after setModel, because the selection model comes with the model
        // just set; a later setModel would replace it.
        connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current, const QModelIndex& previous) {
                    onGridRowChanged(current.row(), previous.row());
                });
    }
    // The dialog gets the patients model, which is null when the database did not open.
    Form2 = new TForm2(patients_, errorBox_, this);

    // Every button runs inside guarded, so an exception from a handler becomes an error message
    // instead of leaving the event loop.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn5Click(); }); });

    QWidget* const tabOrder[] = {Edit1, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, cxGrid1};
    for (int i = 1; i < int(std::size(tabOrder)); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Runs last because it fills Edit1 and the value labels and may write the exchange file, so
    // every widget and ini must exist first.
    FormCreate();
}

TForm1::~TForm1()
{
    // The dialog and the models go before the database connection.
    delete Form2;
    // Detaching the model first keeps the grid from holding a pointer to the model deleted next.
    cxGrid1->setModel(nullptr);
    delete appointments_;
    delete patients_;
}

void TForm1::FormCreate()
{
    // Reads the exchange file at the path that ini writes to.
    const IniFile exchange(ini.path());
    Edit1->setText(exchange.ReadString(QStringLiteral("Patient"), QStringLiteral("CURRENTUSER"), kDefaultUser));
    clearPatientLabels();

    QStringList problems;
    if (!database_.problem().isEmpty())
        problems << database_.problem();
    // No patient is open at start, so none may stay published from an
    // earlier run that ended without closing it: Stavora would print it.
    if (!exchange.ReadString(QStringLiteral("patient"), QStringLiteral("ID"), QString()).isEmpty()) {
        // A failed close write is collected with the other problems instead of being thrown, so
        // start-up goes on.
        try {
            writeExchange([&] { ini.writeClosePatient(); });
        } catch (const std::exception& error) {
            problems << errorText(error);
        }
    }
    if (!folderWritable(progDir_))
        problems << QStringLiteral("The program folder %1 cannot be written: the exchange file %2 cannot be "
                                   "updated and changes cannot be saved.")
                        .arg(QDir::toNativeSeparators(QDir(progDir_).absolutePath()), ExchangeFile::fileName());
    // The problems are joined with blank lines into one message, which stays empty when there were
    // none; startupProblems() returns it.
    startupProblems_ = problems.join(QStringLiteral("\n\n"));
    // Said once the window is up; the program goes on either way.
    if (!startupProblems_.isEmpty())
        QTimer::singleShot(0, this, [this] { errorBox_(startupProblems_); });
}

void TForm1::clearPatientLabels()
{
    for (QLabel* l : valueLabels_)
        l->clear();
}

// Only std::exception and its subclasses are caught; after the error box, the caller continues as
// if the handler had returned.
void TForm1::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        errorBox_(errorText(error));
    }
}

// Any failure is raised again as EIniFileException; the original text comes first, followed by a
// note that the change stays unseen until the file at ini.path() can be written.
void TForm1::writeExchange(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::exception& error) {
        throw EIniFileException(QStringLiteral("%1\n\nStavora does not see this change until %2 can be written.")
                                    .arg(errorText(error), ini.path()));
    }
}

void TForm1::openTables()
{
    // Checked on every call, even when the tables are already open, so a lost database raises
    // before anything else runs.
    database_.checkOpen();
    if (tablesOpen_)
        return;
    // Only the patient list is loaded here; showPatient selects the appointments for each patient.
    if (!patients_->select())
        throw EDatabaseError(QStringLiteral("Cannot read the patients from %1: %2")
                                 .arg(database_.path(), patients_->lastError().text()));
    // Set only after a successful select, so after a failure the tables stay closed and the next
    // Open Patient tries again.
    tablesOpen_ = true;
}

void TForm1::closeTables()
{
    if (!tablesOpen_)
        return;
    tablesOpen_ = false;
    // Closing drops what was not posted, as closing a table cancels its edits.
    appointments_->revertAll();
    patients_->revertAll();
    // A filter of PatientID = -1 replaces the old patient's filter, and the select reloads the
    // grid under it.
    appointments_->showPatient(-1);
    appointments_->select();
}

void TForm1::BitBtn1Click()
{
    // Throws if the database or the patient list cannot be read, and then no dialog opens.
    openTables();
    // A new appointment is posted before another patient can be picked, as
    // moving the patient list posts its detail rows.
    if (appointments_->isEditing())
        post();
    // Closing with the window's own button still opens the list's patient.
    Form2->exec();
    // currentRow may be negative; showPatient treats that as no patient and publishes a close.
    showPatient(Form2->currentRow());
}

void TForm1::showPatient(int row)
{
    // A negative row gives an empty record, so every field reads as empty text, and the name label
    // gets only the two joining spaces.
    const QSqlRecord p = row >= 0 ? patients_->record(row) : QSqlRecord();
    auto text = [&](const char* field) { return p.value(QLatin1String(field)).toString(); };
    // For example, Title "Mr", Forename "A" and Surname "B" show as "Mr A B".
    valueLabels_[0]->setText(QStringList{text("Title"), text("Forename"), text("Surname")}.join(QLatin1Char(' ')));
    for (int i = 0; i < int(std::size(kValueLabels)); ++i)
        valueLabels_[i + 1]->setText(text(kValueLabels[i].field));

    // Unposted edits of the previous patient are dropped before the filter changes.
    if (appointments_->isEditing())
        appointments_->revertAll();
    appointments_->showPatient(row >= 0 ? patients_->idAt(row) : -1);
    if (!appointments_->select())
        throw EDatabaseError(QStringLiteral("Cannot read the appointments from %1: %2")
                                 .arg(database_.path(), appointments_->lastError().text()));
    DataSource1DataChange();

    if (row < 0) {
        // An empty patient list: nobody is open.
        writeExchange([&] { ini.writeClosePatient(); });
        return;
    }
    ExchangePatient e;
    // The id from column 0 is narrowed to int for the exchange record.
    e.ID = int(patients_->idAt(row));
    e.Title = text("Title");
    e.Surname = text("Surname");
    e.Forename = text("Forename");
    e.Address1 = text("Address1");
    e.Address2 = text("Address2");
    e.Address3 = text("Address3");
    e.Address4 = text("Address4");
    e.Address5 = text("Address5");
    e.Postcode = text("Postcode");
    e.TelNo = text("TelNo");
    e.NHSNo = text("NHSNo");
    e.DOB = text("DOB");
    e.RegGP = text("RegGP");
    e.Sex = text("Sex");
    e.Previousname = text("Previousname");
    // Read from the database rather than from the model, so only posted appointments are
    // published.
    const QList<ExchangeAppointment> appointments = publishedAppointments();
    // The user published is whatever Edit1 shows at this moment.
    writeExchange([&] { ini.writeOpenPatient(e, Edit1->text(), appointments); });
}

void TForm1::BitBtn2Click()
{
    // Also works with no patient open: closeTables returns early, and the close is still written.
    closeTables();
    clearPatientLabels();
    // Cleared here because closeTables does not call DataSource1DataChange.
    Label1->clear();
    writeExchange([&] { ini.writeClosePatient(); });
}

void TForm1::BitBtn3Click()
{
    // Reseeded from the millisecond clock on each click, so two clicks within the same millisecond
    // draw the same appointment.
    random_.seed(std::mt19937::result_type(QDateTime::currentMSecsSinceEpoch()));
    if (!tablesOpen_)
        throw EDatabaseError(QStringLiteral("Appointments: Cannot perform this operation on a closed dataset"));
    // Starting a new appointment posts the one being edited first.
    if (appointments_->isEditing())
        post();
    const NewAppointment a = RandomAppointment(QDate::currentDate(), random_);
    // The new row is appended after the rows already in the model.
    const int row = appointments_->rowCount();
    if (!appointments_->insertRow(row))
        throw EDatabaseError(appointments_->lastError().text());
    auto set = [&](int column, const QVariant& v) { appointments_->setData(appointments_->index(row, column), v); };
    set(AppointmentsModel::ColPatientId, double(appointments_->patientId()));
    set(AppointmentsModel::ColDate, a.Date);
    set(AppointmentsModel::ColTime, a.Time);
    set(AppointmentsModel::ColClinician, a.Clinician);
    set(AppointmentsModel::ColSite, a.Site);
    // Keeps onGridRowChanged from treating this move onto the new row as the user leaving a row.
    restoringRow_ = true;
    cxGrid1->setCurrentIndex(appointments_->index(row, AppointmentsModel::ColDate));
    restoringRow_ = false;
    // The label counts only rows that have an id, so a new unposted row does not raise it.
    DataSource1DataChange();
}

void TForm1::BitBtn4Click()
{
    // Returns quietly when the tables are closed or empty, whereas Add throws on closed tables.
    if (!tablesOpen_ || appointments_->rowCount() == 0)
        return;
    // With no current cell, the first row is the one deleted.
    int row = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
    if (appointments_->idAt(row) < 0) {
        // Deleting an appointment never posted only drops it.
        appointments_->revertRow(row);
        DataSource1DataChange();
        return;
    }
    const qint64 id = appointments_->idAt(row);
    if (appointments_->isEditing()) {
        post();
        // Posting reloads and re-sorts the rows, so the row to delete is found again by its id.
        row = appointments_->rowOfId(id);
    }
    appointments_->removeRow(row);
    // On failure every unposted change is reverted, including the removal, and the row stays in
    // place.
    if (!appointments_->submitAll()) {
        const QString reason = appointments_->lastError().text();
        appointments_->revertAll();
        throw EDatabaseError(QStringLiteral("The appointment could not be deleted from %1: %2")
                                 .arg(database_.path(), reason));
    }
    restoringRow_ = true;
    // The cursor stays at the same index, or moves to the last row when the deleted row was last:
    // deleting index 4 of 5 leaves 4 rows and selects index 3.
    cxGrid1->setCurrentIndex(appointments_->index(std::min(row, appointments_->rowCount() - 1),
                                                  AppointmentsModel::ColDate));
    restoringRow_ = false;
    DataSource1DataChange();
    ffTable2AfterPost();
}

void TForm1::BitBtn5Click()
{
    // Does nothing unless the tables are open and the model holds unposted changes.
    if (tablesOpen_ && appointments_->isEditing())
        post();
}

void TForm1::post()
{
    const QModelIndex current = cxGrid1->currentIndex();
    // The id is taken before submitAll, because submitting reloads and may reorder the rows.
    const qint64 currentId = current.isValid() ? appointments_->idAt(current.row()) : -1;
    if (!appointments_->submitAll()) {
        // The rows stay as typed, so nothing is lost; the tester can post again.
        throw EDatabaseError(QStringLiteral("The appointment could not be saved in %1: %2")
                                 .arg(database_.path(), appointments_->lastError().text()));
    }
    qint64 id = currentId;
    // A new row had no id before posting; SQLite's last_insert_rowid gives the id of the latest
    // insert on this connection. If the query fails, id stays -1 and the cursor is not moved.
    if (current.isValid() && currentId < 0) {
        QSqlQuery last(database_.database());
        if (last.exec(QStringLiteral("SELECT last_insert_rowid()")) && last.next())
            id = last.value(0).toLongLong();
    }
    const int row = appointments_->rowOfId(id);
    restoringRow_ = true;
    if (row >= 0)
        cxGrid1->setCurrentIndex(appointments_->index(row, std::max(current.column(), int(AppointmentsModel::ColDate))));
    restoringRow_ = false;
    DataSource1DataChange();
    ffTable2AfterPost();
}

void TForm1::onGridRowChanged(int current, int previous)
{
    // Ignores moves the code makes itself, the first selection (previous is -1) and moves within
    // the same row.
    if (restoringRow_ || previous < 0 || current == previous)
        return;
    // Only leaving a new, unposted row posts it; leaving an edited existing row does not.
    if (appointments_->isEditing() && appointments_->idAt(previous) < 0) {
        // Leaving a new appointment posts it, as moving off a record does.
        QTimer::singleShot(0, this, [this] {
            const QModelIndex target = cxGrid1->currentIndex();
            // The target is remembered by id, because posting may move it to another index.
            const qint64 targetId = target.isValid() ? appointments_->idAt(target.row()) : -1;
            guarded([this] { BitBtn5Click(); });
            const int row = appointments_->rowOfId(targetId);
            // If the target row was unposted (id -1) or can no longer be found, the cursor stays
            // wherever post left it.
            if (targetId >= 0 && row >= 0) {
                restoringRow_ = true;
                cxGrid1->setCurrentIndex(appointments_->index(row, std::max(target.column(), 0)));
                restoringRow_ = false;
            }
        });
    }
}

void TForm1::DataSource1DataChange()
{
    if (!tablesOpen_) {
        Label1->clear();
        return;
    }
    int posted = 0;
    // For example, three posted rows and one new row show "3 Appointments".
    for (int row = 0; row < appointments_->rowCount(); ++row)
        if (appointments_->idAt(row) >= 0)
            ++posted;
    Label1->setText(QStringLiteral("%1 Appointments").arg(posted));
}

QList<ExchangeAppointment> TForm1::publishedAppointments() const
{
    QList<ExchangeAppointment> list;
    QSqlQuery q(database_.database());
    // Uses the same order as AppointmentsModel::orderByClause, so the published list matches the
    // grid's order.
    q.prepare(QStringLiteral("SELECT \"Date\", \"Time\", Clinician, Site FROM Appointments WHERE PatientID = ? "
                             "ORDER BY \"Date\" COLLATE NOCASE, \"Time\" COLLATE NOCASE, ID"));
    // After closeTables this is -1, the id that closeTables passes to showPatient.
    q.addBindValue(double(appointments_->patientId()));
    if (!q.exec())
        throw EDatabaseError(QStringLiteral("Cannot read the appointments from %1: %2")
                                 .arg(database_.path(), q.lastError().text()));
    while (q.next()) {
        const QDate date = AppointmentsModel::dateOf(q.value(0));
        const QTime time = AppointmentsModel::timeOf(q.value(1));
        // Dates and times that parse are written in the locale format; stored text that does not
        // parse is published unchanged.
        list.append({date.isValid() ? DateToStr(date) : q.value(0).toString(),
                     time.isValid() ? TimeToStr(time) : q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    }
    return list;
}

void TForm1::ffTable2AfterPost()
{
    const QList<ExchangeAppointment> appointments = publishedAppointments();
    // Runs after each post and each delete, so the exchange file follows the database.
    writeExchange([&] { ini.writeAppointments(appointments); });
}

void TForm1::FormClose()
{
    // The patient closes with the program: a label printed afterwards must
    // not show a patient nobody has open.
    writeExchange([&] {
        ini.writeClosePatient();
        ini.writeCurrentUser(Edit1->text());
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The window closes even when the write fails; the error box is shown first.
    guarded([this] { FormClose(); });
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The group and its grid follow the window's size; the rest stays put.
    using namespace EmulatorLayout;
    // Keeps an 8-pixel margin on each side, but never gets narrower than reaching the Post button
    // plus 8: Post.right() is 812, so the minimum is 812 - 8 + 8 = 812. At the default width of
    // 829 this gives 813.
    const int groupWidth = std::max(width() - 2 * AppointmentsGroup.x(), Post.right() - AppointmentsGroup.x() + 8);
    // At the default height of 460 this gives 460 - 208 - 8 = 244, the group's laid-out height;
    // the smallest allowed height is 120.
    const int groupHeight = std::max(height() - AppointmentsGroup.y() - 8, 120);
    GroupBox1->resize(groupWidth, groupHeight);
    const QRect grid = Grid.translated(-AppointmentsGroup.topLeft());
    // The grid keeps its 12-pixel side margins and 12 pixels below it: at the default size, 813 -
    // 24 = 789 and 244 - 56 - 12 = 176, which matches Grid.
    cxGrid1->resize(groupWidth - 2 * grid.x(), std::max(groupHeight - grid.y() - 12, 40));
}
