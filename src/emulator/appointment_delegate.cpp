#include "emulator/appointment_delegate.h"

#include "emulator/models.h"
#include "emulator/samples.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

AppointmentDelegate::AppointmentDelegate(AppointmentsModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

QWidget* AppointmentDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    switch (index.column()) {
    case AppointmentsModel::ColDate: {
        auto* edit = new QDateEdit(parent);
        edit->setObjectName(QStringLiteral("DateEditor"));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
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
        if (const int size = model_->sizeOf(index.column()); size > 0)
            box->lineEdit()->setMaxLength(size);
        return box;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void AppointmentDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        date->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        time->setTime(value.toTime().isValid() ? value.toTime() : QTime(9, 0));
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setEditText(value.toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void AppointmentDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        model->setData(index, date->date());
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        model->setData(index, QTime(time->time().hour(), time->time().minute()));
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        model->setData(index, box->currentText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
    emit edited();
}
