/*
 * Builds the grid's editors by column and moves values between them and the model. Each editor
 * carries an object name so that setEditorData and setModelData can tell the date text box apart
 * from other line edits. An unparseable date calls the refusal callback and returns before the
 * model is touched or edited() is emitted. The clinician and site boxes take their lists from the
 * samples and their length cap from the model's field size.
 */
#include "emulator/appointment_delegate.h"

#include "emulator/models.h"
#include "emulator/samples.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTimeEdit>

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// Pops a calendar under the editor; a click puts its date in the editor.
void showCalendar(QLineEdit* edit)
{
    // Parented to the editor so that it goes with it; WA_DeleteOnClose frees it once it closes, so
    // each button press makes a fresh calendar.
    auto* calendar = new QCalendarWidget(edit);
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = AppointmentDelegate::ParseDate(edit->text());
    // A text that is no date opens the calendar on today rather than on an invalid date.
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    QObject::connect(calendar, &QCalendarWidget::clicked, edit, [edit, calendar](QDate date) {
        edit->setText(date.toString(DateFormat));
        calendar->close();
    });
    // Placed just below the editor's bottom edge in screen coordinates, because a popup window is
    // positioned globally.
    calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
    calendar->show();
}

} // namespace

AppointmentDelegate::AppointmentDelegate(AppointmentsModel* model, Refusal refuse, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), refuse_(std::move(refuse))
{
}

QDate AppointmentDelegate::ParseDate(const QString& text)
{
    // One form, day first, as the grid shows it; the year whole, so that
    // nothing is guessed.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return {};
    // QDate rejects out-of-range parts, so "31/02/2027" matches the pattern but still yields an
    // invalid date, while "1/2/2027" yields 1 February 2027.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QWidget* AppointmentDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    switch (index.column()) {
    case AppointmentsModel::ColDate: {
        // A text box, not a sectioned date editor: "01/02/2027" typed over
        // the date is that date, not digits spread over day, month and year.
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("DateEditor"));
        edit->setMaxLength(10);
        edit->setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
        QAction* pick = edit->addAction(edit->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("DateCalendarButton"));
        pick->setToolTip(QStringLiteral("Calendar"));
        connect(pick, &QAction::triggered, edit, [edit] { showCalendar(edit); });
        return edit;
    }
    case AppointmentsModel::ColTime: {
        auto* edit = new QTimeEdit(parent);
        edit->setObjectName(QStringLiteral("TimeEditor"));
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        return edit;
    }
    case AppointmentsModel::ColClinician:
    case AppointmentsModel::ColSite: {
        auto* box = new QComboBox(parent);
        box->setObjectName(index.column() == AppointmentsModel::ColClinician ? QStringLiteral("ClinicianEditor")
                                                                             : QStringLiteral("SiteEditor"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(index.column() == AppointmentsModel::ColClinician ? SampleClinicians() : SampleSites());
        // A size not above 0 leaves the typed text unlimited.
        if (const int size = model_->sizeOf(index.column()); size > 0)
            box->lineEdit()->setMaxLength(size);
        return box;
    }
    default: {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && model_->sizeOf(index.column()) > 0)
            edit->setMaxLength(model_->sizeOf(index.column()));
        return editor;
    }
    }
}

void AppointmentDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // Matched by object name because the date editor is a plain QLineEdit, which qobject_cast
    // could not tell apart from a default line editor.
    if (editor->objectName() == QLatin1String("DateEditor")) {
        auto* date = static_cast<QLineEdit*>(editor);
        date->setText((value.toDate().isValid() ? value.toDate() : QDate::currentDate()).toString(DateFormat));
        date->selectAll();
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        // An empty or invalid cell opens at 09:00.
        time->setTime(value.toTime().isValid() ? value.toTime() : QTime(9, 0));
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setEditText(value.toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void AppointmentDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (editor->objectName() == QLatin1String("DateEditor")) {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const QDate date = ParseDate(text);
        if (!date.isValid()) {
            if (refuse_)
                refuse_(QStringLiteral("\"%1\" is not a date. Type the date as day/month/year, for example %2; "
                                       "the appointment keeps its date.")
                            .arg(text, QDate::currentDate().toString(DateFormat)));
            return;
        }
        model->setData(index, date);
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        // Rebuilt from the hour and minute only, dropping any seconds and milliseconds.
        model->setData(index, QTime(time->time().hour(), time->time().minute()));
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Reached for every accepted edit, including one that leaves the value unchanged.
    emit edited();
}
