// demo-setup PROGDIR: readies a program folder for a demonstration with the
// demonstration bridge. It publishes a sample patient with two coming
// appointments in the exchange file, as the emulator does (the emulator
// replaces it with the patient opened in it), keeping the current user the
// emulator set, or "demo" when there is none; and, unless they
// are there already, sets printer 1 up as the built-in PDF printer with
// 100 by 50 mm labels and puts a sample label "Sample.lbl" beside the program.
// A program folder with no hot-key scope list of its own gets the emulator
// as its one program in scope, so that hot keys print while it is in front.
#include "emulator/exchange/exchange_file.h"
#include "platform/ini.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: demo-setup PROGDIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "demo-setup: no folder %s\n", argv[1]);
        return 1;
    }

    ExchangePatient p;
    p.ID = 1001;
    p.Title = QStringLiteral("Mrs");
    p.Surname = QStringLiteral("Smith");
    p.Forename = QStringLiteral("Jane");
    p.Address1 = QStringLiteral("1 High Street");
    p.Address2 = QStringLiteral("Kingsbridge");
    p.Postcode = QStringLiteral("TQ7 1AB");
    p.TelNo = QStringLiteral("01548 000000");
    p.NHSNo = QStringLiteral("943 476 5919");
    p.DOB = QStringLiteral("01/02/1950");
    p.RegGP = QStringLiteral("Dr A Jones");
    p.Sex = QStringLiteral("F");
    const QDate soon = QDate::currentDate().addDays(7);
    const QList<ExchangeAppointment> appointments{
        {soon.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("09:30:00"), QStringLiteral("Dr A Jones"),
         QStringLiteral("Main Surgery")},
        {soon.addDays(14).toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("14:10:00"),
         QStringLiteral("Nurse B Brown"), QStringLiteral("Main Surgery")},
    };
    try {
        ExchangeFile exchange = ExchangeFile::inFolder(dir.path());
        QString user;
        if (QFile::exists(exchange.path()))
            user = IniFile(exchange.path()).ReadString(QStringLiteral("patient"), QStringLiteral("CURRENTUSER"), {});
        if (user.isEmpty())
            user = QStringLiteral("demo");
        exchange.writeOpenPatient(p, user, appointments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-setup: cannot write the exchange file: %s\n", error.what());
        return 1;
    }

    const QString setup = PrinterSetupFileName(dir.path() + QLatin1Char('/'), 1);
    if (!QFile::exists(setup)) {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        devices.push_back(std::make_unique<PdfPrinterDevice>());
        Printer printer(std::move(devices), 0);
        PrinterSettings settings;
        settings.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        settings.resolutionX = 300;
        settings.resolutionY = 300;
        printer.SetPrinter(0, settings);
        if (!SavePrinterSetup(printer, setup)) {
            std::fprintf(stderr, "demo-setup: cannot write %s\n", qPrintable(setup));
            return 1;
        }
    }
    // A first start limits hot keys to the programs of an empty list, that
    // is to none: the demonstration's clinical system is the emulator.
    try {
        IniFile local(dir.filePath(QStringLiteral("Stavora.ini")));
        const QString defaults = QStringLiteral("Defaults");
        if (!local.ValueExists(defaults, QStringLiteral("Hotkeyscopeitemcount"))) {
            local.WriteString(defaults, QStringLiteral("Hotkeyscopeitem1"), QStringLiteral("emulator"));
            local.WriteInteger(defaults, QStringLiteral("Hotkeyscopeitemcount"), 1);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-setup: cannot set the hot-key scope: %s\n", error.what());
        return 1;
    }

    const QString sample = dir.filePath(QStringLiteral("Sample.lbl"));
    if (!QFile::exists(sample)) {
        QFile::copy(QStringLiteral(":/demo/Sample.lbl"), sample);
        QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    std::printf("Program folder %s is ready for the demonstration.\n"
                "Open a test patient in the emulator (Open Patient): Stavora prints the patient open there.\n",
                qPrintable(QDir::toNativeSeparators(dir.absolutePath())));
    return 0;
}
