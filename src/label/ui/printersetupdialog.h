#pragma once
// The printer set-up dialog ("Print Setup"): the printer, its paper (a named
// size or a label size in millimetres), orientation and copies. It opens on
// the program's current printer and settings, and on OK makes the choice
// current. For the built-in PDF printer it says which folder the files go to.

#include "platform/printing/printer_settings.h"
#include "platform/printing/printer_setup_file.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The dialog's own widgets over one Printer; Chosen() is what OK would set.
class PrinterSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSetupForm(Printer& printer, QWidget* parent = nullptr);

    int ChosenPrinter() const;
    PrinterSettings Chosen() const;

private:
    void printerChanged();
    void paperChanged();
    void showSettings(const PrinterSettings& settings);

    Printer& printer_;
    PrinterSettings base_; // what the dialog does not show comes from here
    QList<QPageSize> sizes_; // the named sizes in the paper list's order
    // The page as it came; it stays to the micrometre unless the user edits
    // the paper (the boxes show tenths of a millimetre).
    QPageSize shownPage_;
    bool pageEdited_ = false;
    bool filling_ = false;
    QComboBox* printerBox_;
    QLabel* where_;
    QComboBox* paperBox_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QSpinBox* copies_;
};

// A label size in millimetres as a page size (a named size when it is one exactly).
QPageSize LabelPageSize(double widthMm, double heightMm);

class QtPrinterSetupDialog : public IPrinterSetupDialog {
public:
    explicit QtPrinterSetupDialog(QWidget* parent = nullptr) : parent_(parent) {}
    bool Execute(Printer& printer) override;

private:
    QWidget* parent_;
};
