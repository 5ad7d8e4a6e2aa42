#pragma once
// The emulator's main window: the current user, Open and Close Patient, the
// open patient's details and the grid of that patient's appointments. Every
// change a tester makes is published in the exchange file "ZIDA.ini" beside
// the program, where the demonstration bridge reads it.

#include "emulator/database.h"
#include "emulator/exchange/exchange_file.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <random>

class AppointmentsModel;
class EmulatorTableModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The application's error box; tests hand in their own.
    using ErrorBox = std::function<void(const QString&)>;

    explicit TForm1(const QString& progDir, ErrorBox errorBox = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up problems (database, program folder), one text; empty when none.
    const QString& startupProblems() const { return startupProblems_; }

    TForm2* selectPatientDialog() const { return Form2; }
    AppointmentsModel* appointmentsModel() const { return appointments_; }
    EmulatorTableModel* patientsModel() const { return patients_; }
    QTableView* grid() const { return cxGrid1; }
    bool tablesOpen() const { return tablesOpen_; }

    void BitBtn1Click(); // Open Patient
    void BitBtn2Click(); // Close Patient
    void BitBtn3Click(); // Add
    void BitBtn4Click(); // Delete
    void BitBtn5Click(); // Post

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void DataSource1DataChange();
    void ffTable2AfterPost();

    void openTables();
    void closeTables();
    void post();
    void showPatient(int row);
    void clearPatientLabels();
    QList<ExchangeAppointment> publishedAppointments() const;
    // Runs a handler; what it raises goes to the error box and the program goes on.
    void guarded(const std::function<void()>& handler);
    void writeExchange(const std::function<void()>& write);
    void onGridRowChanged(int current, int previous);

    QString progDir_;
    ErrorBox errorBox_;
    EmulatorDatabase database_;
    ExchangeFile ini;
    std::mt19937 random_;
    QString startupProblems_;

    EmulatorTableModel* patients_ = nullptr;
    AppointmentsModel* appointments_ = nullptr;
    bool tablesOpen_ = false;
    bool restoringRow_ = false;

    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QTableView* cxGrid1;
    QList<QLabel*> valueLabels_;
    TForm2* Form2;
};
