#pragma once
// The appointment grid's editors: a date editor (a date typed whole, or
// picked from its calendar), an hours-and-minutes time editor, and drop-down
// lists of the sample clinicians and sites that also take free text up to
// the field's size. Every edit is handed on at once so the window can post
// it; a date that is no date is refused with a message and changes nothing.

#include <QStyledItemDelegate>

#include <functional>

class AppointmentsModel;

class AppointmentDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Refusal = std::function<void(const QString& message)>;
    AppointmentDelegate(AppointmentsModel* model, Refusal refuse, QObject* parent = nullptr);

    // The date of a typed text ("1/2/2027", "01/02/2027"); invalid when it is none.
    static QDate ParseDate(const QString& text);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // An edit reached the model and wants posting.
    void edited() const;

private:
    AppointmentsModel* model_;
    Refusal refuse_;
};
