// Select Patient in process: the Edit toggle's two widths, an edit posted
// by OK and cut to its field's size, and a close without OK.
#include "emulator/models.h"
#include "emulator/selectpatient.h"
#include "emulator_support.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(EmulatorSelectPatient, EditToggleWidensTheDialogAndOkPostsAFieldEditCutToItsSize)
{
    EmulatorRun run;
    TForm1& form = run.start();
    const qint64 id = 3;
    // The surname is "Bramley-" plus 60 x's, 68 characters in all, and every later check expects
    // only its first 50 to be stored.
    const QString longSurname = QStringLiteral("Bramley-") + QString(60, QLatin1Char('x'));
    bool ran = false;
    // A zero-delay timer fires only once an event loop runs, so this body runs after the Open
    // Patient click at the end of the test has shown the dialog.
    QTimer::singleShot(0, &form, [&] {
        TForm2* dialog = form.selectPatientDialog();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), "Select Patient");
        QLineEdit* surname = dialog->fieldEdit(QStringLiteral("Surname"));
        ASSERT_TRUE(surname);
        // The dialog opens narrow at 360 pixels, with the edit fields hidden until the Edit toggle
        // is pressed.
        EXPECT_EQ(dialog->width(), 360);
        EXPECT_FALSE(surname->isVisible());
        saveScreenshot(dialog, QStringLiteral("emulator-select-patient-narrow"));

        auto* list = dialog->findChild<QTableView*>(QStringLiteral("DBGrid2"));
        // Patient 3's row is found by id, in the column shown first, so the click lands on that
        // row whatever order the header holds.
        const QModelIndex row = list->model()->index(form.patientsModel()->rowOfId(id), list->horizontalHeader()->logicalIndex(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());

        clickButton(dialog, "SpeedButton1");
        EXPECT_EQ(dialog->width(), 800);
        ASSERT_TRUE(surname->isVisible());
        // The edit fields are filled from the chosen row, so Surname already shows the listed
        // patient's surname.
        EXPECT_EQ(surname->text(), "Bramley");
        // Each field must both exist and show; the streamed name tells which one failed.
        for (const char* field : {"Forename", "Address1", "Address5", "Postcode", "TelNo", "NHSNo", "DOB", "Title",
                                  "RegGP", "Sex", "Previousname"})
            EXPECT_TRUE(dialog->fieldEdit(QLatin1String(field)) && dialog->fieldEdit(QLatin1String(field))->isVisible())
                << field;
        saveScreenshot(dialog, QStringLiteral("emulator-select-patient-wide"));

        // Selecting all first makes the typed keys replace the whole surname.
        surname->selectAll();
        QTest::keyClicks(surname, longSurname);
        // OK as the user reaches it: a click where the button shows lands on
        // whatever widget lies uppermost there.
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        ASSERT_TRUE(ok);
        // Both the button's centre and a point 3 pixels below its top edge must hit OK itself, so
        // a widget lying over either part of the button fails here.
        for (const QPoint inButton : {ok->rect().center(), QPoint(ok->width() / 2, 3)}) {
            const QPoint at = ok->mapTo(dialog, inButton);
            QWidget* hit = dialog->childAt(at);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit, ok) << "a click on OK lands on " << qPrintable(hit->objectName());
        }
        QWidget* hit = dialog->childAt(ok->mapTo(dialog, ok->rect().center()));
        // The click goes to whatever widget lies under OK's centre, in that widget's own
        // coordinates, as a real mouse click would.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(dialog, ok->mapTo(dialog, ok->rect().center())));
        EXPECT_FALSE(dialog->isVisible()) << "OK did not close the dialog";
        // If OK left the dialog open, it is closed here so that the Open Patient click below can
        // return.
        if (dialog->isVisible())
            clickButton(dialog, "BitBtn1");
        // An ASSERT inside this lambda leaves only the lambda, so ran stays false and the check
        // after the click reports it.
        ran = true;
    });
    run.click("BitBtn1");
    ASSERT_TRUE(ran);
    ASSERT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));

    const QString cut = longSurname.left(50);
    // The cut surname must reach the database row, the patient section read back through zida, and
    // the lbName label alike.
    EXPECT_EQ(DbReader(run.dbPath()).value("SELECT Surname FROM Patients WHERE ID = ?", {id}).toString(), cut);
    EXPECT_EQ(run.zida().ReadString("patient", "SURNAME", {}), cut);
    EXPECT_EQ(run.zida().ReadString("patient", "ID", {}), QString::number(id));
    EXPECT_EQ(run.labelText("lbName"), "Miss Chloe " + cut);

    // The next Open Patient opens narrow again, on the patient last chosen.
    QTimer::singleShot(0, &form, [&] {
        TForm2* dialog = form.selectPatientDialog();
        EXPECT_EQ(dialog->width(), 360);
        // The reopened dialog's current row maps back to patient 3.
        EXPECT_EQ(form.patientsModel()->idAt(dialog->currentRow()), id);
        clickButton(dialog, "BitBtn1");
    });
    run.click("BitBtn1");
    EXPECT_EQ(run.zida().ReadString("patient", "ID", {}), QString::number(id));
}

TEST(EmulatorSelectPatient, ClosingWithoutOkDropsTheEditButOpensTheListedPatient)
{
    EmulatorRun run;
    TForm1& form = run.start();
    QTimer::singleShot(0, &form, [&] {
        TForm2* dialog = form.selectPatientDialog();
        // Patient 5 is chosen by its row, then Forename is edited and Escape closes the dialog
        // without OK.
        dialog->setCurrentRow(form.patientsModel()->rowOfId(5));
        clickButton(dialog, "SpeedButton1");
        QLineEdit* forename = dialog->fieldEdit(QStringLiteral("Forename"));
        forename->selectAll();
        QTest::keyClicks(forename, QStringLiteral("Changed"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    run.click("BitBtn1");
    // The listed patient still opens, but zida and the database both keep the old forename
    // "Priya".
    EXPECT_EQ(run.zida().ReadString("patient", "ID", {}), "5");
    EXPECT_EQ(run.zida().ReadString("patient", "FORENAME", {}), "Priya");
    EXPECT_EQ(DbReader(run.dbPath()).value("SELECT Forename FROM Patients WHERE ID = 5").toString(), "Priya");
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join('\n'));
}

} // namespace
