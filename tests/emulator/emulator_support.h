#pragma once
// The emulator's main window over a copy of the built database in a
// temporary program folder, with its error boxes caught, plus independent
// readers of the database and the exchange file.

#include "emulator/mainwindow.h"
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

// The database file read with a connection of the test's own.
class DbReader {
public:
    explicit DbReader(const QString& path);
    ~DbReader();
    // The first column of every row of a query.
    QVariantList column(const QString& sql, const QVariantList& binds = {}) const;
    QVariant value(const QString& sql, const QVariantList& binds = {}) const;

private:
    QString connection_;
};

class EmulatorRun {
public:
    EmulatorRun(); // copies emulator.db into a new temporary folder
    explicit EmulatorRun(const QString& existingFolder);
    ~EmulatorRun();

    QString filePath(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    TForm1& start();
    TForm1& form() { return *form_; }
    void stop(); // closes the window as the user does, and deletes it

    // Clicks a button of the main window by its name ("BitBtn3").
    void click(const char* buttonName);
    // Open Patient, choosing the list's row with this patient ID in Select Patient.
    void openPatient(qint64 id);
    QString labelText(const char* name) const;

    IniFile zida() const { return IniFile(filePath(QStringLiteral("ZIDA.ini"))); }
    // Appointments in the exchange file as "date|time|clinician|site".
    QStringList zidaAppointments() const;
    QString dbPath() const { return filePath(QStringLiteral("emulator.db")); }

    TempProgDir dir;
    QStringList errors;

private:
    QString folder_;
    std::unique_ptr<TForm1> form_;
};

// Clicks a widget's button with the mouse.
void clickButton(QWidget* parent, const char* name);
// Saves a picture of a window into the build's screenshot folder.
void saveScreenshot(QWidget* window, const QString& name);
// Runs the event loop until the condition holds or the time is up; the
// condition's last answer.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
