#include "bridges/apptreader/ufdw.h"

#include "bridges/apptreader/readertext.h"
#include "bridges/common/appactivate.h"
#include "bridges/common/delay.h"
#include "bridges/common/sendkeys.h"
#include "lib1/appointments.h"
#include "platform/com/client.h"
#include "platform/datetime.h"
#include "platform/exception.h"

#include "platform/desktop/desktop.h"
#include "platform/keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// The trace: one plain line per step.
class ReaderLog {
public:
    explicit ReaderLog(const QString& path) : file_(path)
    {
        // A folder we may not write costs the trace only, never the reading.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
    }
    void line(const QString& text)
    {
        if (!file_.isOpen())
            return;
        file_.write(text.toUtf8());
        file_.write("\n");
        file_.flush();
    }

private:
    QFile file_;
};

// Our key texts are fixed, so a message from the key-stroke language means
// a fault of ours: it goes to the trace and the error stream, never into a
// box that would stop the reading.
class TraceMessages final : public MessageBoxes {
public:
    explicit TraceMessages(ReaderLog& log) : log_(log) {}
    void ShowMessage(const QString& caption, const QString& text) override
    {
        log_.line(caption + QStringLiteral(": ") + text);
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }

private:
    ReaderLog& log_;
};

QString boxText(BookWindows& w, const BookRef& page, BookChildKind kind, int n)
{
    const QList<BookRef> boxes = w.Children(page, kind);
    const int at = NthChildIndex(n, int(boxes.size()));
    return at < 0 ? QString() : w.Text(boxes[at]);
}

// A cell that cannot be read counts as empty, so its row is not scheduled.
QString cellText(BookWindows& w, const BookRef& list, int row, int column, ReaderLog& log)
{
    try {
        return w.CellText(list, row, column);
    } catch (const std::exception&) {
        log.line(QStringLiteral("Error in getlistviewitem"));
        return QString();
    }
}

BookRef findDialog(BookWindows& w, const QString& title, ReaderLog& log)
{
    BookRef dialog = w.FindDialog(title);
    if (!dialog)
        log.line(QStringLiteral("Window missing: ") + title);
    return dialog;
}

// A hot key that started the reading may still be held: with Ctrl or Shift
// down, F8 and Enter would reach the book as other keys.
void waitForModifiersUp(ReaderLog& log)
{
    QElapsedTimer waited;
    waited.start();
    while (KeyIsDown(VK_CONTROL) || KeyIsDown(VK_SHIFT)) {
        if (waited.elapsed() >= ModifierReleaseWaitMs) {
            log.line(QStringLiteral("Ctrl or Shift still held down"));
            return;
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

qint64 handleOf(const BookRef& ref)
{
    return ref ? ref->handle() : 0;
}

// A tab comes to the front by first choosing another one, so the control
// notices the change even when the tab was in front already.
void selectFirstTab(BookWindows& w, const BookRef& tabs)
{
    w.SelectTab(tabs, 1);
    w.SelectTab(tabs, 0);
}

} // namespace

bool KeyIsDown(quint8 virtualKey)
{
    return Desktop::instance().keyIsDown(virtualKey);
}

QString ReadAppointmentBook(BookWindows* windows, int Speed, const QString& logPath, const QString& unreachable)
{
    const int waitRounds = WaitRounds(Speed);
    auto W = [waitRounds] { delay(waitRounds); };

    TAppointments list;
    QString result;
    ReaderLog log(logPath);
    TraceMessages messages(log);
    try {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        waitForModifiersUp(log);

        if (!AppActivate(QStringLiteral("Appointment Book")))
            log.line(QStringLiteral("Window missing: Appointment Book"));
        W();
        SendKeys(QStringLiteral("{F8}"), false, messages);
        W();

        if (!windows) {
            log.line(QStringLiteral("No accessibility bus") + (unreachable.isEmpty() ? QString() : QStringLiteral(": ") + unreachable));
            throw Exception(QStringLiteral("No way into the appointment book"));
        }
        BookWindows& w = *windows;

        BookRef details = findDialog(w, QStringLiteral("Patient Details"), log);
        BookRef tabs = w.TabControl(details);
        selectFirstTab(w, tabs);
        W();
        BookRef page = w.CurrentPage(tabs);
        list.SetPatientname(boxText(w, page, BookChildKind::DropDownBox, 0) + QLatin1Char(' ')
                            + boxText(w, page, BookChildKind::TextBox, 6) + QLatin1Char(' ')
                            + boxText(w, page, BookChildKind::TextBox, 4));
        W();

        w.SelectTab(tabs, 1);
        W();
        page = w.CurrentPage(tabs);
        list.SetNHSNo(boxText(w, page, BookChildKind::TextBox, 5));
        result = QStringLiteral("|");

        W();
        log.line(QStringLiteral("Get Tab 5"));
        w.SelectTab(tabs, 5);
        W();
        page = w.CurrentPage(tabs);
        BookRef listView = w.ListView(page);
        log.line(QStringLiteral("TTabSheet Handle %1").arg(handleOf(page)));
        log.line(QStringLiteral("TxListView Handle %1").arg(handleOf(listView)));
        if (!listView) {
            log.line(QStringLiteral("Get Tab 6"));
            w.SelectTab(tabs, 6);
            page = w.CurrentPage(tabs);
            listView = w.ListView(page);
            log.line(QStringLiteral("TTabSheet Handle %1").arg(handleOf(page)));
            log.line(QStringLiteral("TxListView Handle %1").arg(handleOf(listView)));
        }
        if (!listView)
            return QString();

        W();
        const int count = w.RowCount(listView);
        log.line(QStringLiteral("Item Count %1").arg(count));
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        for (int i = 0; i < count; ++i) {
            if (cellText(w, listView, i, 4, log).compare(QLatin1String("Scheduled"), Qt::CaseInsensitive) == 0) {
                log.line(QStringLiteral("cnt: %1").arg(i));
                const QString start = cellText(w, listView, i, 0, log);
                log.line(QStringLiteral("SDate: ") + start);
                if (!start.endsWith(QLatin1String("eos"), Qt::CaseInsensitive)) {
                    const QDateTime when = ParseStartText(start);
                    log.line(QStringLiteral("aDate: ")
                             + FormatDateTime(defaultFormatSettings().ShortDateFormat, when.date()));
                    if (when >= today) {
                        const QString clinician = cellText(w, listView, i, 1, log);
                        log.line(QStringLiteral("Item1: ") + clinician);
                        SendKeys(QStringLiteral("{ENTER}"), true, messages);
                        W();
                        BookRef appointment = findDialog(w, QStringLiteral("Appointment Details"), log);
                        BookRef appointmentTabs = w.TabControl(appointment);
                        selectFirstTab(w, appointmentTabs);
                        const QString site = boxText(w, w.CurrentPage(appointmentTabs), BookChildKind::DropDownBox, 5);
                        SendKeys(QStringLiteral("{ESCAPE}"), true, messages);
                        W();
                        log.line(QStringLiteral("Item2: ") + site);
                        list.Add(site, when.toString(QStringLiteral("dd/MM/yyyy")),
                                 when.toString(QStringLiteral("hh:mm")), clinician, QString());
                    }
                }
            }
            SendKeys(QStringLiteral("{DOWN}"), true, messages);
        }

        W();
        SendKeys(QStringLiteral("{Escape}"), false, messages);
        SendKeys(QStringLiteral("{Escape}"), false, messages);
        log.line(QStringLiteral("Result: ") + result);
        result = list.GetXML();
    } catch (...) {
        log.line(QStringLiteral("Error"));
    }
    return result;
}

void TApptReader::GetAppts(QVariant* Result, int16_t Speed)
{
    if (!Result)
        return;
    QString reason;
    std::unique_ptr<BookWindows> windows = createAccessibleBookWindows(&reason);
    if (!windows)
        std::fprintf(stderr, "ApptReader: %s\n", qPrintable(reason));
    const QString text =
        ReadAppointmentBook(windows.get(), Speed, QDir::current().filePath(QStringLiteral("fdwlog.txt")), reason);
    *Result = ComVariant(QVariant(text));
}
