#pragma once
// The desktop's print queues (CUPS), reached through Qt's printer support.
// Their settings go to the queue with each document: copies and collation
// are the queue's to make. A document reaches the queue whole when it is
// finished, and an aborted one never does; a queue that refuses it (not
// accepting jobs, gone) raises EPrinter there.

#include "platform/printing/printer_device.h"

#include <QPrinterInfo>
#include <vector>

class SystemPrinterDevice : public PrinterDevice {
public:
    explicit SystemPrinterDevice(const QPrinterInfo& info);

    QString DeviceName() const override { return info_.printerName(); }
    // The queue's make and model, "CUPS" when it names none.
    QString DriverName() const override;
    // The queue's location text, "CUPS" when it has none.
    QString PortName() const override;
    PrinterSettings DefaultSettings() const override;
    PageMetrics Metrics(const PrinterSettings& settings) const override;
    std::unique_ptr<PrintJob> StartJob(const PrinterSettings& settings, const QString& title) override;

private:
    QPrinterInfo info_;
};

// The installed queues in the desktop's order; `defaultIndex` receives the
// position of the desktop's default queue, -1 when there is none.
std::vector<std::unique_ptr<PrinterDevice>> InstalledSystemPrinters(int* defaultIndex = nullptr);
