/*
 * Test helpers drive the emulator's main window and check what it leaves behind by their own
 * routes. DbReader opens a separate read-only SQLite connection per file path; column runs a
 * prepared query and collects its first column, and value takes the first of those or an invalid
 * QVariant. EmulatorRun copies the built database into a temporary folder, builds the window on
 * start with a callback that appends each error message to errors, and deletes the window on stop
 * or destruction. openPatient answers Select Patient from a zero-delay timer, and waitUntil turns
 * the event loop until a condition holds.
 */
#include "emulator_support.h"
#include "picture_check.h"

#include "emulator/models.h"
#include "emulator/selectpatient.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The connection name includes the path, so readers of different files do not share a Qt
// connection.
DbReader::DbReader(const QString& path) : connection_(QStringLiteral("reader-") + path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // The connection is read-only, so a reader cannot change the data the test is checking.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    EXPECT_TRUE(db.open()) << qPrintable(db.lastError().text());
}

DbReader::~DbReader()
{
    QSqlDatabase::database(connection_).close();
    QSqlDatabase::removeDatabase(connection_);
}

QVariantList DbReader::column(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    // EXPECT is used rather than ASSERT because ASSERT only works in void functions. A failure is
    // recorded and an empty list comes back.
    EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
    for (const QVariant& b : binds)
        q.addBindValue(b);
    EXPECT_TRUE(q.exec()) << qPrintable(sql + q.lastError().text());
    QVariantList values;
    while (q.next())
        values << q.value(0);
    return values;
}

QVariant DbReader::value(const QString& sql, const QVariantList& binds) const
{
    const QVariantList values = column(sql, binds);
    return values.isEmpty() ? QVariant() : values.first();
}

// folder_ reads dir.path(), which works because dir is declared before folder_ and so is
// constructed first.
EmulatorRun::EmulatorRun() : folder_(dir.path())
{
    dir.copyFromBin(QStringLiteral("emulator.db"));
}

EmulatorRun::EmulatorRun(const QString& existingFolder) : folder_(existingFolder) {}

EmulatorRun::~EmulatorRun()
{
    // The window is deleted before any member, while errors, which its callback writes to, and the
    // folder it uses still exist.
    form_.reset();
}

TForm1& EmulatorRun::start()
{
    form_ = std::make_unique<TForm1>(folder_, [this](const QString& m) { errors << m; });
    form_->show();
    // Pending show-time events run before the caller inspects the window.
    QCoreApplication::processEvents();
    return *form_;
}

void EmulatorRun::stop()
{
    form_->close();
    form_.reset();
}

void clickButton(QWidget* parent, const char* name)
{
    auto* b = parent->findChild<QAbstractButton*>(QLatin1String(name));
    // A missing button ends only this helper; the calling test carries on with a recorded failure.
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

void EmulatorRun::click(const char* buttonName)
{
    clickButton(form_.get(), buttonName);
}

void EmulatorRun::openPatient(qint64 id)
{
    bool chosen = false;
    // The timer is queued before the click, so its handler runs from an event loop turned during
    // the click, such as the dialog's own. chosen reports afterwards whether it ran.
    QTimer::singleShot(0, form_.get(), [&] {
        TForm2* dialog = form_->selectPatientDialog();
        ASSERT_TRUE(dialog->isVisible());
        auto* list = dialog->findChild<QTableView*>(QStringLiteral("DBGrid2"));
        const int row = form_->patientsModel()->rowOfId(id);
        ASSERT_GE(row, 0);
        // logicalIndex(0) takes the column shown first even if the header's columns were moved.
        const QModelIndex index = list->model()->index(row, list->horizontalHeader()->logicalIndex(0));
        // Scrolling first keeps visualRect inside the viewport, so the click lands on the row.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        clickButton(dialog, "BitBtn1");
        chosen = true;
    });
    click("BitBtn1");
    EXPECT_TRUE(chosen) << "Select Patient did not show";
}

QString EmulatorRun::labelText(const char* name) const
{
    auto* l = form_->findChild<QLabel*>(QLatin1String(name));
    // A missing label yields marker text, so the comparison fails with a readable value instead of
    // crashing.
    return l ? l->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

QStringList EmulatorRun::zidaAppointments() const
{
    const IniFile ini = zida();
    QStringList list;
    // The default of -1 means an absent Count skips the loop and returns an empty list.
    const int count = ini.ReadInteger(QStringLiteral("appointments"), QStringLiteral("Count"), -1);
    for (int n = 1; n <= count; ++n) {
        auto read = [&](const char* key) {
            return ini.ReadString(QStringLiteral("appointments"), QLatin1String(key) + QString::number(n), {});
        };
        list << QStringList{read("Date"), read("Time"), read("Clinician"), read("Site")}.join(QLatin1Char('|'));
    }
    return list;
}

void saveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("STAVORA_SCREENSHOTS");
    // With no folder set in the environment, no picture is taken.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(picture.save(file)) << qPrintable(file);
    expectPictureOfWindow(file, picture.size());
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Once time is up, the condition is asked one last time so a late success still counts.
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(0);
    }
    return true;
}
