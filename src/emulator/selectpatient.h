#pragma once
// Select Patient: the patient list, the Edit toggle that widens the dialog
// to show one edit box per field, and OK, which posts an edit. The patient
// selected in the list when the dialog closes is the one to open.

#include <QDialog>

#include <functional>

class EmulatorTableModel;
class QDataWidgetMapper;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    using ErrorBox = std::function<void(const QString&)>;

    TForm2(EmulatorTableModel* patients, ErrorBox errorBox, QWidget* parent = nullptr);

    // The row selected in the list, -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    QLineEdit* fieldEdit(const QString& field) const;

    void SpeedButton1Click();
    void BitBtn1Click();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Posts a pending edit; false (after the error box) when it failed.
    bool postPatient();

    EmulatorTableModel* patients_;
    ErrorBox errorBox_;
    QTableView* DBGrid2;
    QPushButton* BitBtn1;
    QToolButton* SpeedButton1;
    QWidget* editPanel_;
    QDataWidgetMapper* mapper_;
};
