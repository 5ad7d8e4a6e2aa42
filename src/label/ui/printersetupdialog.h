#pragma once
// The printer set-up dialog over the Qt print dialog: it opens on the
// program's current printer and settings, and on OK makes the user's
// printer and page current. The built-in PDF printer is the dialog's
// "print to file" choice.

#include "platform/printing/printer_setup_file.h"

class QWidget;

class QtPrinterSetupDialog : public IPrinterSetupDialog {
public:
    explicit QtPrinterSetupDialog(QWidget* parent = nullptr) : parent_(parent) {}
    bool Execute(Printer& printer) override;

private:
    QWidget* parent_;
};
