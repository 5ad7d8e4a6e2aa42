#include "apptbook.h"

#include "keysymname.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

// Writes the line as UTF-8 with a newline and flushes at once, so a test reading the pipe sees
// each event as it happens rather than when stdio's buffer fills.
void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One appointment from a "row" line; site is shown only in the appointment dialog, never in the
// list.
struct Row {
    QString start, clinician, status, site;
};

// Everything the data file holds; fields stay empty when the file or its "patient" line is
// missing.
struct BookData {
    QString title, firstNames, surname, nhsNumber;
    QList<Row> rows;
};

// An unreadable file gives empty data. Lines whose first field is neither "patient" nor "row" are
// skipped, a later "patient" line overwrites an earlier one, and missing fields read as empty
// through QStringList::value.
BookData readData(const QString& fileName)
{
    BookData data;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return data;
    while (!f.atEnd()) {
        // chopped(1) removes the line's newline before splitting, so the last field does not carry
        // it.
        const QStringList parts = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (parts.value(0) == QLatin1String("patient")) {
            data.title = parts.value(1);
            data.firstNames = parts.value(2);
            data.surname = parts.value(3);
            data.nhsNumber = parts.value(4);
        } else if (parts.value(0) == QLatin1String("row")) {
            // File order start, clinician, status, site matches Row's member order in the brace
            // initialiser.
            data.rows.append({parts.value(1), parts.value(2), parts.value(3), parts.value(4)});
        }
    }
    return data;
}

// Every key event that reaches one of our windows, once (at the window).
class KeyRecorder : public QObject {
protected:
    // Installed on the application, so it sees each key event at the QWindow and again at the
    // widget; only the QWindow delivery is reported, which prints each key once. It always returns
    // false, so the event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            say(QStringLiteral("key\t%1\t%2\t%3")
                    .arg(event->type() == QEvent::KeyPress ? QStringLiteral("down") : QStringLiteral("up"),
                         keysymName(key->nativeVirtualKey()), static_cast<QWindow*>(watched)->title()));
        }
        return false;
    }
};

// The appointment list: Enter asks for the row's details.
class ListView : public QTableWidget {
public:
    // Set by openPatient; while empty, Enter falls through to the table's own handling.
    std::function<void(int)> onEnter;

protected:
    // Enter with no current row is swallowed without calling onEnter; every other key goes to
    // QTableWidget, which is how Down moves between rows.
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onEnter) {
            if (currentRow() >= 0)
                onEnter(currentRow());
            return;
        }
        QTableWidget::keyPressEvent(e);
    }
};

// Gives the tab a vertical layout; edit and combo add to page->layout() and need it to exist.
QWidget* page(QTabWidget* tabs, const QString& name)
{
    auto* w = new QWidget;
    new QVBoxLayout(w);
    tabs->addTab(w, name);
    return w;
}

// The page's text boxes are indexed in creation order, so the order of calls fixes which index
// holds which value.
QLineEdit* edit(QWidget* page, const QString& text = {})
{
    auto* e = new QLineEdit(text, page);
    page->layout()->addWidget(e);
    return e;
}

QComboBox* combo(QWidget* page, const QString& text)
{
    auto* c = new QComboBox(page);
    c->addItem(text);
    page->layout()->addWidget(c);
    return c;
}

// Prints "tab TITLE INDEX" on each change of current tab; the connection ends with the tab widget
// it watches.
void announceTabs(QTabWidget* tabs, const QString& title)
{
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                     [title](int i) { say(QStringLiteral("tab\t%1\t%2").arg(title).arg(i)); });
}

// The window and its F8 filter are members, so the Book must outlive the event loop; runApptBook
// keeps it on the stack around exec.
class Book {
public:
    // The file is read once here; dialogs opened later show this copy, so later edits to the file
    // do not appear.
    Book(const ApptBookOptions& options) : options_(options), data_(readData(options.rowsFile))
    {
        window_.setWindowTitle(QStringLiteral("Appointment Book"));
        window_.setText(QStringLiteral("Appointment Book"));
        window_.setFocusPolicy(Qt::StrongFocus);
        window_.resize(480, 200);
        // The filter sits only on the book window, so F8 opens the patient dialog only when the
        // key reaches that window.
        window_.installEventFilter(&f8_);
        f8_.book = this;
    }

    void show() { window_.show(); }
    // False until the platform window exists and is mapped visible; the ready poll waits on it.
    bool exposed() const { return window_.windowHandle() && window_.windowHandle()->isExposed(); }

private:
    struct F8Filter : public QObject {
        Book* book = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // An F8 press is consumed (true) so the label never sees it; every other event passes
            // on.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F8) {
                book->openPatient();
                return true;
            }
            return false;
        }
    };

    void openPatient()
    {
        // Refuses while a dialog is still open, so repeated F8 presses never stack dialogs; after
        // close, WA_DeleteOnClose deletes it, the QPointer goes null and F8 builds a fresh one.
        if (options_.noPatientDialog || patient_)
            return;
        const QString title = QStringLiteral("Patient Details");
        patient_ = new QDialog(&window_);
        patient_->setAttribute(Qt::WA_DeleteOnClose);
        patient_->setWindowTitle(title);
        auto* tabs = new QTabWidget(patient_);
        (new QVBoxLayout(patient_))->addWidget(tabs);
        const QStringList names = {QStringLiteral("Demographics"), QStringLiteral("Identifiers"),
                                   QStringLiteral("Addresses"),    QStringLiteral("Contacts"),
                                   QStringLiteral("Registration"), QStringLiteral("Appointments"),
                                   QStringLiteral("Past Appointments")};
        ListView* list = nullptr;
        // Example with listTab 6: tab 5 "Appointments" gets only a label and tab 6 "Past
        // Appointments" the list. Tab 0's combo and tab 1 are built before the list check, so
        // listTab can never take tabs 0 or 1.
        for (int t = 0; t < names.size(); ++t) {
            QWidget* p = page(tabs, names[t]);
            if (t == 0) {
                combo(p, data_.title);
                for (int i = 0; i < 7; ++i)
                    edit(p, i == 4 ? data_.surname : i == 6 ? data_.firstNames : QString());
            } else if (t == 1) {
                for (int i = 0; i < 7; ++i)
                    edit(p, i == 5 ? data_.nhsNumber : QString());
            } else if (t == options_.listTab) {
                // Created without a parent; addWidget below puts it into the page, and so into the
                // dialog.
                list = new ListView;
                list->setColumnCount(5);
                list->setHorizontalHeaderLabels({QStringLiteral("Start"), QStringLiteral("Clinician"),
                                                 QStringLiteral("Slot"), QStringLiteral("Type"),
                                                 QStringLiteral("Status")});
                list->setRowCount(int(data_.rows.size()));
                list->setEditTriggers(QAbstractItemView::NoEditTriggers);
                list->setSelectionBehavior(QAbstractItemView::SelectRows);
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                for (int r = 0; r < data_.rows.size(); ++r) {
                    const Row& row = data_.rows[r];
                    // Columns 2 and 3 stay empty; only start, clinician and status carry data.
                    const QString cells[5] = {row.start, row.clinician, QString(), QString(), row.status};
                    for (int c = 0; c < 5; ++c)
                        list->setItem(r, c, new QTableWidgetItem(cells[c]));
                }
                // Captures the raw list pointer; the list belongs to the dialog, so the handler
                // runs only while both exist.
                list->onEnter = [this, list](int r) { openAppointment(r, list); };
                p->layout()->addWidget(list);
            } else {
                p->layout()->addWidget(new QLabel(names[t]));
            }
        }
        // The list takes the keyboard with its first row chosen whenever its
        // tab comes to the front, as the real book's does.
        QObject::connect(tabs, &QTabWidget::currentChanged, patient_, [tabs, list, this](int i) {
            // isAncestorOf tells whether the tab now in front holds the list; row 0 is picked only
            // when none is current, so a row chosen earlier is kept.
            if (list && tabs->widget(i)->isAncestorOf(list)) {
                if (list->currentRow() < 0 && list->rowCount() > 0)
                    list->setCurrentCell(0, 0);
                list->setFocus();
                patient_->activateWindow();
            }
        });
        announceTabs(tabs, title);
        // destroyed fires when WA_DeleteOnClose deletes the dialog, so "closed" means the dialog
        // is actually gone.
        QObject::connect(patient_, &QObject::destroyed, [title] { say(QStringLiteral("closed\t%1").arg(title)); });
        patient_->resize(520, 360);
        patient_->show();
        patient_->activateWindow();
        say(QStringLiteral("opened\t%1").arg(title));
    }

    void openAppointment(int row, ListView* list)
    {
        // Same guard as openPatient. The parent is patient_, so closing the patient dialog also
        // deletes an open appointment dialog.
        if (options_.noAppointmentDialog || appointment_)
            return;
        const QString title = QStringLiteral("Appointment Details");
        appointment_ = new QDialog(patient_);
        appointment_->setAttribute(Qt::WA_DeleteOnClose);
        appointment_->setWindowTitle(title);
        auto* tabs = new QTabWidget(appointment_);
        (new QVBoxLayout(appointment_))->addWidget(tabs);
        QWidget* p = page(tabs, QStringLiteral("Details"));
        for (int i = 0; i < 6; ++i)
            combo(p, i == 5 ? data_.rows.value(row).site : QStringLiteral("-"));
        page(tabs, QStringLiteral("History"));
        announceTabs(tabs, title);
        // Guarded pointers, because the list and the patient dialog may already be deleted when
        // this dialog goes, and must not be touched then.
        QPointer<ListView> back(list);
        QPointer<QDialog> owner(patient_);
        QObject::connect(appointment_, &QObject::destroyed, [title, back, owner] {
            say(QStringLiteral("closed\t%1").arg(title));
            // The keyboard goes back to the list, so Down reaches it.
            if (owner)
                owner->activateWindow();
            if (back)
                back->setFocus();
        });
        appointment_->resize(360, 300);
        appointment_->show();
        appointment_->activateWindow();
        say(QStringLiteral("opened\t%1").arg(title));
    }

    ApptBookOptions options_;
    BookData data_;
    QLabel window_;
    F8Filter f8_;
    QPointer<QDialog> patient_;
    QPointer<QDialog> appointment_;
};

} // namespace

int runApptBook(const ApptBookOptions& options)
{
    // Closing the book or its dialogs must not end the event loop, so the process keeps running
    // for the test.
    QApplication::setQuitOnLastWindowClosed(false);
    KeyRecorder recorder;
    qApp->installEventFilter(&recorder);
    Book book(options);
    book.show();
    // Checks every 10 ms until the book window is exposed, then stops, so "ready" is printed
    // exactly once.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!book.exposed())
            return;
        poll.stop();
        say(QStringLiteral("ready"));
    });
    poll.start(10);
    return qApp->exec();
}
