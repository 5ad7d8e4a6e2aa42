#pragma once
// A program folder in which stavora-print runs the printing road: the tool
// and the barcode pictures copied in, a printer set-up that makes the PDF
// printer print 100 by 50 mm labels at 300 dots per inch, a class registry
// of its own with either the demonstration bridge (fed through the
// emulator's exchange file) or the fake bridge (fed through its script).
// The PDF files it prints are read back with pdftotext, pdfinfo and
// pdftoppm plus zxing-cpp.

#include "emulator/exchange/exchange_file.h"
#include "temp_prog_dir.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

struct RoadRun {
    int exitCode = -1;
    QStringList transcript; // what the user saw, one line each
    QStringList log;        // the event log's new messages, without time stamps
    QStringList printed;    // the PDF files, in printing order
    QString errors;         // standard error
    bool said(const QString& line) const { return transcript.contains(line); }
    bool saidStarting(const QString& start) const;
    bool logged(const QString& message) const { return log.contains(message); }
    bool loggedContaining(const QString& part) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(part); });
    }
    int loggedCount(const QString& message) const { return int(log.count(message)); }
};

class PrintRoad {
public:
    PrintRoad();

    // The label printer prints at this resolution (300 dots per inch unless
    // set).
    void setPrinterResolution(int dpi);

    // The emulator has a patient open with these appointments.
    void useDemoBridge(const QList<ExchangeAppointment>& appointments);
    // The fake bridge with these script values; documents are written into
    // the folder and named in the script.
    void useFakeBridge(const QMap<QString, QString>& script, const QByteArray& patientDocument,
                       const QByteArray& appointmentsDocument);
    // A registered bridge library that then disappears.
    void useMissingBridge();

    // The local (and, in the same folder, shared) "Stavora.ini": its
    // [Defaults] lines, then whole further sections.
    void setDefaults(const QStringList& lines, const QString& moreSections = {});

    // A fixture label copied into the folder, with property lines replaced
    // ("HotkeyAction = hkdefault" -> "HotkeyAction = hkprint").
    QString label(const QString& fixture, const QMap<QString, QString>& replacements = {});

    // Bounded by timeoutMs; a run that overruns is killed and fails.
    RoadRun run(const QStringList& arguments, int timeoutMs = 300000);

    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) { return dir_.writeFile(name, bytes); }
    QString pdfFolder() const { return dir_.filePath(QStringLiteral("pdf")); }
    QStringList bridgeCalls() const;

    static ExchangePatient patient();
    // A second patient, for the clinical system to switch to.
    static ExchangePatient otherPatient();
    // Appointments documents with a reason, as a current bridge sends them.
    static QByteArray patientDocument();
    struct Appointment {
        QString site, date, time, clinician, reason;
    };
    static QByteArray appointmentsDocument(const QList<Appointment>& appointments);

private:
    void registerBridge(const QString& library);

    TempProgDir dir_;
    QString registry_;
};

// pdftotext of one file (layout kept).
QString PdfText(const QString& file);
int PdfPages(const QString& file);
class QImage;
// The Code 128 and PDF417 symbols zxing-cpp finds in a picture (one of
// each at most), sorted.
std::vector<std::string> ImageBarcodes(const QImage& image);
// The one symbol of the format ("UPC-A", "Code128", ...) that zxing-cpp
// finds on the first page at 300 dpi; "(none)" when it finds none.
std::string PdfBarcodeOf(const QString& file, const char* format);
// Every symbol zxing-cpp finds on the first page rendered at 300 dpi.
std::vector<std::string> PdfBarcodes(const QString& file);
