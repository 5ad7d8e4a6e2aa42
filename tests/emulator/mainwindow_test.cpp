// The main window in process: Open and Close Patient, Add, Delete, Post and
// the grid's editors, each read back from the exchange file and the database.
#include "emulator/models.h"
#include "emulator/samples.h"
#include "emulator_support.h"

#include "platform/datetime.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ORDER BY and LIMIT 1 pick the same patient on every run of the shipped database.
const QString kWithSeveral = QStringLiteral(
    "SELECT p.ID FROM Patients p WHERE (SELECT count(*) FROM Appointments a WHERE a.PatientID = p.ID) >= 2 "
    "ORDER BY p.ID LIMIT 1");
const QString kWithNone = QStringLiteral(
    "SELECT p.ID FROM Patients p WHERE (SELECT count(*) FROM Appointments a WHERE a.PatientID = p.ID) = 0 "
    "ORDER BY p.ID LIMIT 1");

qint64 patientWhere(const EmulatorRun& run, const QString& sql)
{
    // A fresh reader is made and closed within this call. An invalid id records a failure and
    // turns into 0.
    const QVariant id = DbReader(run.dbPath()).value(sql);
    EXPECT_TRUE(id.isValid());
    return id.toLongLong();
}

// Exchange-file appointments in order, as comparable date-times.
QList<QDateTime> whens(const QStringList& appointments)
{
    QList<QDateTime> list;
    for (const QString& a : appointments) {
        const QStringList f = a.split(QLatin1Char('|'));
        // Both fields are parsed with the same platform functions the exchange file is written
        // with.
        list << QDateTime(StrToDate(f[0]), StrToTime(f[1]));
    }
    return list;
}

TEST(EmulatorMainWindow, OpenPatientPublishesThePatientAndAddPostInsertsAtItsDateAndTime)
{
    EmulatorRun run;
    const qint64 id = patientWhere(run, kWithSeveral);
    TForm1& form = run.start();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarnell Clinical System emulator"));
    // The user is set before opening so the CURRENTUSER key can be checked below.
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("clin42"));
    run.openPatient(id);
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));

    // The patient's keys carry the database's values.
    const DbReader db(run.dbPath());
    const IniFile zida = run.zida();
    auto field = [&](const char* name) {
        // The column name is spliced in through %1 while the id is bound, because SQL cannot bind
        // a column name.
        return db.value(QStringLiteral("SELECT %1 FROM Patients WHERE ID = ?").arg(QLatin1String(name)), {id}).toString();
    };
    EXPECT_EQ(zida.ReadString("patient", "ID", {}), QString::number(id));
    const struct {
        const char* key;
        const char* field;
    } keys[] = {{"TITLE", "Title"},   {"SURNAME", "Surname"},   {"FORENAME", "Forename"}, {"ADDRESS1", "Address1"},
                {"ADDRESS5", "Address5"}, {"POSTCODE", "Postcode"}, {"TELNO", "TelNo"},     {"NHSNO", "NHSNo"},
                {"DOB", "DOB"},       {"REGISTEREDGP", "RegGP"}, {"SEX", "Sex"},        {"PREVIOUSNAME", "Previousname"}};
    for (const auto& k : keys)
        EXPECT_EQ(zida.ReadString("patient", QLatin1String(k.key), QStringLiteral("<absent>")), field(k.field)) << k.key;
    EXPECT_EQ(zida.ReadString("patient", "CURRENTUSER", {}), "clin42");
    EXPECT_EQ(run.labelText("lbName"), field("Title") + ' ' + field("Forename") + ' ' + field("Surname"));
    EXPECT_EQ(run.labelText("lbnhsno"), field("NHSNo"));
    EXPECT_EQ(run.labelText("lbpreviousname"), field("Previousname"));

    const QStringList before = run.zidaAppointments();
    const int stored = db.value("SELECT count(*) FROM Appointments WHERE PatientID = ?", {id}).toInt();
    ASSERT_EQ(before.size(), stored);
    EXPECT_EQ(run.labelText("Label1"), QStringLiteral("%1 Appointments").arg(stored));
    const QList<QDateTime> beforeWhens = whens(before);
    // The exchange file must list appointments in date-and-time order, not in row order.
    EXPECT_TRUE(std::is_sorted(beforeWhens.begin(), beforeWhens.end()));

    // Add starts an appointment that is not posted until Post.
    run.click("BitBtn3");
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
    // The model grows by one row while the file and the database stay as before.
    EXPECT_EQ(form.appointmentsModel()->rowCount(), stored + 1);
    EXPECT_EQ(run.zidaAppointments(), before);
    EXPECT_EQ(db.value("SELECT count(*) FROM Appointments WHERE PatientID = ?", {id}).toInt(), stored);

    run.click("BitBtn5");
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
    // One string packs the date, time, clinician, site and PatientID's storage type, to be split
    // on '|'. ORDER BY ID DESC takes the newest row.
    const QVariantList added = db.column(
        "SELECT \"Date\" || ' ' || \"Time\" || '|' || Clinician || '|' || Site || '|' || typeof(PatientID) "
        "FROM Appointments WHERE PatientID = ? ORDER BY ID DESC LIMIT 1", {id});
    ASSERT_EQ(added.size(), 1);
    const QStringList parts = added.first().toString().split('|');
    const QDateTime when = QDateTime::fromString(parts[0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The new row must keep PatientID stored as real, like the shipped rows.
    EXPECT_EQ(parts[3], "real");
    EXPECT_TRUE(SampleClinicians().contains(parts[1]) && SampleSites().contains(parts[2]));

    const QStringList after = run.zidaAppointments();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(run.zida().ReadInteger("appointments", "Count", -1), stored + 1);
    const QList<QDateTime> afterWhens = whens(after);
    EXPECT_TRUE(std::is_sorted(afterWhens.begin(), afterWhens.end()));
    // The new one sits at its date-and-time place; the others keep their order.
    const qsizetype at = after.indexOf(QStringList{DateToStr(when.date()), TimeToStr(when.time()), parts[1], parts[2]}
                                           .join('|'));
    ASSERT_GE(at, 0) << qPrintable(after.join('\n'));
    QStringList without = after;
    without.removeAt(at);
    // Taking the new entry out must leave exactly the old list, so the others kept their order.
    EXPECT_EQ(without, before);
    EXPECT_EQ(run.labelText("Label1"), QStringLiteral("%1 Appointments").arg(stored + 1));
    saveScreenshot(&form, QStringLiteral("emulator-main-window"));
}

TEST(EmulatorMainWindow, DeletingTheOnlyAppointmentLeavesCountZeroAndNoNumberedKeys)
{
    EmulatorRun run;
    const qint64 id = patientWhere(run, kWithNone);
    run.start();
    run.openPatient(id);
    // A patient without appointments still gets the section, holding only Count.
    EXPECT_EQ(run.zida().ReadSection("appointments"), QStringList{"Count"});
    EXPECT_EQ(run.labelText("Label1"), "0 Appointments");

    // Delete of an appointment never posted drops it and publishes nothing.
    run.click("BitBtn3");
    run.click("BitBtn4");
    EXPECT_EQ(run.form().appointmentsModel()->rowCount(), 0);
    // Deleting a row never posted leaves Count at 0.
    EXPECT_EQ(run.zida().ReadInteger("appointments", "Count", -1), 0);

    run.click("BitBtn3");
    run.click("BitBtn5");
    ASSERT_EQ(run.zida().ReadInteger("appointments", "Count", -1), 1);
    run.click("BitBtn4");
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
    // Deleting the last posted appointment must remove its numbered keys, leaving Count alone with
    // the text "0".
    EXPECT_EQ(run.zida().ReadSection("appointments"), QStringList{"Count"});
    EXPECT_EQ(run.zida().ReadString("appointments", "Count", {}), "0");
    EXPECT_EQ(DbReader(run.dbPath()).value("SELECT count(*) FROM Appointments WHERE PatientID = ?", {id}).toInt(), 0);
    EXPECT_EQ(run.labelText("Label1"), "0 Appointments");
    // Delete with nothing left does nothing.
    run.click("BitBtn4");
    EXPECT_TRUE(run.errors.isEmpty());
}

TEST(EmulatorMainWindow, ClosePatientEmptiesThePatientKeepsTheUserAndClosesTheTables)
{
    EmulatorRun run;
    const qint64 id = patientWhere(run, kWithSeveral);
    TForm1& form = run.start();
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("reception3"));
    run.openPatient(id);
    ASSERT_TRUE(run.zida().SectionExists("appointments"));

    run.click("BitBtn2");
    const IniFile zida = run.zida();
    EXPECT_TRUE(zida.ValueExists("patient", "ID"));
    // The ID key stays present but empty; the default "x" would come back if it were gone.
    EXPECT_EQ(zida.ReadString("patient", "ID", "x"), "");
    EXPECT_EQ(zida.ReadString("patient", "NHSNO", "x"), "");
    EXPECT_EQ(zida.ReadString("patient", "CURRENTUSER", {}), "reception3");
    EXPECT_FALSE(zida.SectionExists("appointments"));
    EXPECT_EQ(run.labelText("lbName"), "");
    EXPECT_EQ(run.labelText("lbnhsno"), "");
    EXPECT_EQ(run.labelText("Label1"), "");
    EXPECT_EQ(form.appointmentsModel()->rowCount(), 0);

    // With the tables closed, Add fails with the database's error and Delete
    // and Post do nothing.
    const QByteArray file = run.dir.readFile("ZIDA.ini");
    run.click("BitBtn4");
    run.click("BitBtn5");
    EXPECT_TRUE(run.errors.isEmpty());
    run.click("BitBtn3");
    // Add gives exactly this one message, passed through the error callback.
    EXPECT_EQ(run.errors, QStringList{"Appointments: Cannot perform this operation on a closed dataset"});
    EXPECT_EQ(run.dir.readFile("ZIDA.ini"), file);
    EXPECT_EQ(form.appointmentsModel()->rowCount(), 0);
}

TEST(EmulatorMainWindow, TheCurrentUserIsStoredAtExitAndShownAtTheNextStart)
{
    EmulatorRun run;
    auto edit = [&] { return run.form().findChild<QLineEdit*>(QStringLiteral("Edit1")); };
    run.start();
    // With no exchange file yet, the first sample clinician is shown.
    EXPECT_EQ(edit()->text(), "Dr E Sample") << "the default without an exchange file";
    edit()->clear();
    // Typing key by key goes through the edit's own input handling, unlike setText.
    QTest::keyClicks(edit(), QStringLiteral("nurse7"));
    // The user is only expected in the file after the window closes.
    run.stop();
    EXPECT_EQ(run.zida().ReadString("patient", "CURRENTUSER", {}), "nurse7");

    run.start();
    EXPECT_EQ(edit()->text(), "nurse7");
    // An empty user is a user too: kept, not replaced by the default.
    edit()->clear();
    run.stop();
    run.start();
    // After an empty user is saved, the next start must show an empty field, not the default.
    EXPECT_EQ(edit()->text(), "");
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
}

TEST(EmulatorMainWindow, NoPatientStaysPublishedAfterExitOrFromAnEarlierRun)
{
    EmulatorRun run;
    run.start();
    run.form().findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("gp1"));
    run.openPatient(patientWhere(run, kWithSeveral));
    ASSERT_FALSE(run.zida().ReadString("patient", "ID", {}).isEmpty());
    run.stop();
    // Closing the window clears the published patient, as Close Patient does.
    EXPECT_EQ(run.zida().ReadString("patient", "ID", "x"), "");
    EXPECT_EQ(run.zida().ReadString("patient", "SURNAME", "x"), "");
    EXPECT_FALSE(run.zida().SectionExists("appointments"));
    EXPECT_EQ(run.zida().ReadString("patient", "CURRENTUSER", {}), "gp1");

    // A file left by a run that never closed its patient (or by hand).
    run.dir.writeFile(QStringLiteral("ZIDA.ini"), "[patient]\r\nID=7\r\nSURNAME=Smith\r\nNHSNO=943 476 5919\r\n"
                                                  "CURRENTUSER=gp2\r\n[appointments]\r\nCount=1\r\nDate1=01/01/2030\r\n");
    run.start();
    EXPECT_EQ(run.zida().ReadString("patient", "ID", "x"), "");
    EXPECT_EQ(run.zida().ReadString("patient", "NHSNO", "x"), "");
    EXPECT_FALSE(run.zida().SectionExists("appointments"));
    // Start must clear the stale patient and appointments but keep and show the user from the
    // file.
    EXPECT_EQ(run.zida().ReadString("patient", "CURRENTUSER", {}), "gp2");
    EXPECT_EQ(run.form().findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), "gp2");
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
}

TEST(EmulatorMainWindow, GridEditorsOfferTheSamplesTakeFreeTextCutToSizeAndPostAtOnce)
{
    EmulatorRun run;
    const qint64 id = patientWhere(run, kWithNone);
    TForm1& form = run.start();
    run.openPatient(id);
    // Add then Post leave the patient, who had none before, with one appointment at row 0.
    run.click("BitBtn3");
    run.click("BitBtn5");
    QTableView* grid = form.grid();
    const DbReader db(run.dbPath());
    auto stored = [&](const char* field) {
        return db.value(QStringLiteral("SELECT %1 FROM Appointments WHERE PatientID = ?").arg(QLatin1String(field)), {id})
            .toString();
    };

    // Each case gives the column, the editor's object name, the items it must offer, the text
    // typed and the value that must be stored.
    const struct {
        int column;
        const char* editor;
        QStringList samples;
        QString typed;
        QString expected;
    } cases[] = {
        {AppointmentsModel::ColClinician, "ClinicianEditor", SampleClinicians(), QStringLiteral("Nurse Practitioner Ann"),
         QStringLiteral("Nurse Practitioner Ann")},
        {AppointmentsModel::ColSite, "SiteEditor", SampleSites(), QString(60, QLatin1Char('S')),
         QString(50, QLatin1Char('S'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        const QModelIndex cell = form.appointmentsModel()->index(0, c.column);
        grid->setCurrentIndex(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The click makes the cell current and F2 opens its editor.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* box = grid->findChild<QComboBox*>(QLatin1String(c.editor));
        ASSERT_TRUE(box);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.samples);
        // Everything is selected so the typed text replaces the old value instead of adding to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), c.typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // Posted without pressing Post.
        const char* field = c.column == AppointmentsModel::ColSite ? "Site" : "Clinician";
        // Waiting polls the database, because the post can happen after the key press returns.
        EXPECT_TRUE(waitUntil([&] { return stored(field) == c.expected; })) << qPrintable(stored(field));
        EXPECT_TRUE(waitUntil([&] { return run.zidaAppointments().value(0).split('|').contains(c.expected); }))
            << qPrintable(run.zidaAppointments().join('\n'));
    }

    // A date typed whole is that date; one that is no date is refused with a
    // message and the appointment keeps its date.
    const QModelIndex dateCell = form.appointmentsModel()->index(0, AppointmentsModel::ColDate);
    // The cases run in order. A refused date must leave the date from the case before it, which is
    // why both refused cases expect 2027-03-01.
    const struct {
        const char* typed;
        const char* stored; // the Date column's text afterwards
        bool refused;
    } dates[] = {
        {"01/02/2027", "2027-02-01", false},
        {"1/3/2027", "2027-03-01", false},
        {"31/02/2027", "2027-03-01", true},
        {"01/02/27", "2027-03-01", true},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.typed);
        run.errors.clear();
        grid->setCurrentIndex(dateCell);
        QTest::keyClick(grid, Qt::Key_F2);
        // The editor open now; closed ones wait hidden for their deletion.
        QList<QLineEdit*> open;
        for (QLineEdit* e : grid->findChildren<QLineEdit*>(QStringLiteral("DateEditor")))
            if (e->isVisible())
                open << e;
        ASSERT_EQ(open.size(), 1);
        QLineEdit* dateEdit = open.first();
        // Ten characters fit a whole date in the form dd/MM/yyyy.
        EXPECT_EQ(dateEdit->maxLength(), 10);
        dateEdit->selectAll();
        QTest::keyClicks(dateEdit, QLatin1String(d.typed));
        QTest::keyClick(dateEdit, Qt::Key_Return);
        if (d.refused) {
            // The message is waited for before the date is checked, so a refusal is not mistaken
            // for an unchanged date.
            EXPECT_TRUE(waitUntil([&] { return !run.errors.isEmpty(); })) << "refused without a word";
        }
        EXPECT_TRUE(waitUntil([&] { return stored("\"Date\"").startsWith(QLatin1String(d.stored)); }))
            << qPrintable(stored("\"Date\""));
        if (d.refused) {
            ASSERT_EQ(run.errors.size(), 1);
            // The message must quote the refused text.
            EXPECT_TRUE(run.errors.first().contains(QLatin1String(d.typed))) << qPrintable(run.errors.first());
        } else {
            EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
        }
    }
    run.errors.clear();

    // Its calendar puts the date picked into the box.
    {
        grid->setCurrentIndex(dateCell);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* dateEdit = nullptr;
        for (QLineEdit* e : grid->findChildren<QLineEdit*>(QStringLiteral("DateEditor")))
            if (e->isVisible())
                dateEdit = e;
        ASSERT_TRUE(dateEdit);
        auto* pick = dateEdit->findChild<QAction*>(QStringLiteral("DateCalendarButton"));
        ASSERT_TRUE(pick);
        pick->trigger();
        auto* calendar = dateEdit->findChild<QCalendarWidget*>(QStringLiteral("DateCalendar"));
        ASSERT_TRUE(calendar && calendar->isVisible());
        // The calendar opens on the date the last round left, 1 March 2027.
        EXPECT_EQ(calendar->selectedDate(), QDate(2027, 3, 1));
        // Emitting clicked acts as a pick without aiming a mouse at a calendar cell.
        emit calendar->clicked(QDate(2027, 4, 5));
        // The picked date is written day first, with two-digit day and month.
        EXPECT_EQ(dateEdit->text(), QStringLiteral("05/04/2027"));
        QTest::keyClick(dateEdit, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return stored("\"Date\"").startsWith(QLatin1String("2027-04-05")); }))
            << qPrintable(stored("\"Date\""));
    }

    // The date and time editors: a date without time, hours and minutes.
    const QModelIndex timeCell = form.appointmentsModel()->index(0, AppointmentsModel::ColTime);
    // The time is shown as five characters, hours and minutes, without seconds.
    EXPECT_EQ(timeCell.data().toString().size(), 5) << qPrintable(timeCell.data().toString());
    grid->setCurrentIndex(timeCell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(timeCell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* timeEdit = grid->findChild<QDateTimeEdit*>(QStringLiteral("TimeEditor"));
    ASSERT_TRUE(timeEdit);
    timeEdit->setTime(QTime(11, 40));
    QTest::keyClick(timeEdit, Qt::Key_Return);
    // Hours and minutes from the editor are stored with 00 seconds.
    EXPECT_TRUE(waitUntil([&] { return stored("\"Time\"") == QLatin1String("11:40:00"); }))
        << qPrintable(stored("\"Time\""));
    // The bars around the time make the match hit the time field only.
    EXPECT_TRUE(waitUntil([&] { return run.zidaAppointments().value(0).contains(QLatin1String("|11:40:00|")); }))
        << qPrintable(run.zidaAppointments().join('\n'));
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
}

TEST(EmulatorMainWindow, ANewAppointmentIsPostedWhenTheGridMovesOffItOrAnotherPatientOpens)
{
    EmulatorRun run;
    const qint64 id = patientWhere(run, kWithSeveral);
    const qint64 other = patientWhere(run, kWithNone);
    TForm1& form = run.start();
    run.openPatient(id);
    const int stored = run.zidaAppointments().size();
    QTableView* grid = form.grid();

    run.click("BitBtn3");
    const QModelIndex first = form.appointmentsModel()->index(0, AppointmentsModel::ColClinician);
    // Clicking a cell with the mouse moves the current cell, which must post the appointment
    // without Post.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    EXPECT_TRUE(waitUntil([&] { return run.zidaAppointments().size() == stored + 1; }))
        << qPrintable(run.zidaAppointments().join('\n'));
    // The model must have left its editing state after that post.
    EXPECT_FALSE(form.appointmentsModel()->isEditing());

    run.click("BitBtn3");
    // Opening another patient while an appointment is unposted must post it to the first patient.
    run.openPatient(other);
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
    // The first patient now holds the two added appointments on top of the original ones.
    EXPECT_EQ(DbReader(run.dbPath()).value("SELECT count(*) FROM Appointments WHERE PatientID = ?", {id}).toInt(),
              stored + 2);
    EXPECT_EQ(run.zida().ReadString("patient", "ID", {}), QString::number(other));
    // The other patient has none, so only Count is published.
    EXPECT_EQ(run.zida().ReadSection("appointments"), QStringList{"Count"});
}

} // namespace
