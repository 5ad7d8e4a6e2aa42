#pragma once
// An editor for each kind of value in the panel: numbers in spin boxes,
// enumerations and the label printer in lists, sets as check lists, colours
// by name or through the colour dialog, fonts through the font dialog,
// booleans, pictures through the open dialog and texts in a line, with
// the Text Editor's button on "Text".

#include <QStyledItemDelegate>

#include <functional>

class PropertyDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PropertyDelegate(QObject* parent = nullptr);

    // The external editor of a text property: true when it set a new value.
    void SetExternalEditor(std::function<bool(const QModelIndex&)> editor) { externalEditor_ = std::move(editor); }
    // Whether a property gets the external editor's button: a text whose
    // own name is exactly "Text".
    static bool HasEditorButton(const QModelIndex& index);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void commitAndClose(QWidget* editor);

    std::function<bool(const QModelIndex&)> externalEditor_;
};
