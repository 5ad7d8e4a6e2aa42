#pragma once
// The appointment grid's editors: a date editor, an hours-and-minutes time
// editor, and drop-down lists of the sample clinicians and sites that also
// take free text (cut to the field's size). Every edit is handed on at once
// so the window can post it.

#include <QStyledItemDelegate>

class AppointmentsModel;

class AppointmentDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AppointmentDelegate(AppointmentsModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // An edit reached the model and wants posting.
    void edited() const;

private:
    AppointmentsModel* model_;
};
