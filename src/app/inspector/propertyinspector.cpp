/*
 * Panel showing one object's properties as a tree: a PropertyModel behind a PropertyFilterProxy,
 * edited through PropertyDelegate. Model signals drive the callbacks: ValueSet clears editing_ and
 * calls onSet_ then onChanged_; errors go to errorHandler_ or a message box. The "Text" property's
 * button leads to EditText, which runs a multi-line editor and writes the joined lines back
 * through the model.
 */
#include "app/inspector/propertyinspector.h"

#include "app/inspector/propertydelegate.h"
#include "app/inspector/propertyfilter.h"
#include "app/inspector/propertymodel.h"
#include "label/document/elementaccess.h"
#include "label/document/mdilabel.h"
#include "label/ui/stringeditor.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

PropertyInspector::PropertyInspector(QWidget* parent) : QWidget(parent)
{
    model_ = new PropertyModel(this);
    proxy_ = new PropertyFilterProxy(this);
    proxy_->setSourceModel(model_);
    delegate_ = new PropertyDelegate(this);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("inspectorView"));
    view_->setModel(proxy_);
    view_->setItemDelegate(delegate_);
    view_->setAlternatingRowColors(true);
    // CurrentChanged opens an editor as soon as a row becomes current, so moving with the keys
    // starts editing.
    view_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    connect(model_, &PropertyModel::ValueSet, this, &PropertyInspector::valueSet);
    connect(model_, &PropertyModel::ErrorOccurred, this, &PropertyInspector::report);
    // Each reset collapses the tree, so it is expanded again to show sub-properties such as
    // Font.Color.
    connect(model_, &QAbstractItemModel::modelReset, view_, &QTreeView::expandAll);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (onSelected_)
            onSelected_();
    });
    delegate_->SetExternalEditor([this](const QModelIndex& index) {
        return EditText(index.data(PropertyModel::FullNameRole).toString());
    });
}

PropertyInspector::~PropertyInspector() = default;

void PropertyInspector::Inspect(QObject* object)
{
    // The same object again changes nothing, so an open editor and the tree's state stay.
    if (object == model_->Object())
        return;
    // An editor open on the old object goes with it.
    if (QWidget* focus = view_->focusWidget(); focus && focus != view_)
        view_->setFocus();
    view_->setCurrentIndex({});
    model_->SetObject(object);
    view_->expandAll();
}

QObject* PropertyInspector::Inspected() const { return model_->Object(); }

void PropertyInspector::SetActiveKind(std::function<int()> kind)
{
    proxy_->SetActiveKind(std::move(kind));
    // Re-filters at once, because the proxy does not re-filter by itself.
    proxy_->invalidate();
}

void PropertyInspector::SetPrinterAliases(std::function<QStringList()> aliases)
{
    model_->SetPrinterAliases(std::move(aliases));
}

QStringList PropertyInspector::ListedNames() const
{
    QStringList names;
    // Walks two levels only, in the proxy's order: each top row, then its children.
    for (int i = 0; i < proxy_->rowCount(); ++i) {
        const QModelIndex top = proxy_->index(i, 0);
        names << top.data(PropertyModel::FullNameRole).toString();
        for (int j = 0; j < proxy_->rowCount(top); ++j)
            names << proxy_->index(j, 0, top).data(PropertyModel::FullNameRole).toString();
    }
    return names;
}

void PropertyInspector::valueSet()
{
    // Cleared before the callbacks so that they see the edit as finished.
    editing_ = false;
    if (onSet_)
        onSet_();
    if (onChanged_)
        onChanged_();
}

void PropertyInspector::report(const QString& message)
{
    if (errorHandler_)
        errorHandler_(message);
    else
        QMessageBox::critical(this, QApplication::applicationName(), message);
}

bool PropertyInspector::runTextEditor(QStringList& lines)
{
    // A set textEditor_ replaces the dialog. In the dialog, onChanged_ fires on each modification,
    // before the user accepts.
    if (textEditor_)
        return textEditor_(lines);
    TfrmStringeditor editor(window());
    editor.SetStrings(lines);
    editor.SetOnModified([this] {
        if (onChanged_)
            onChanged_();
    });
    if (editor.exec() != QDialog::Accepted)
        return false;
    lines = editor.GetStrings();
    return true;
}

bool PropertyInspector::EditText(const QString& fullName)
{
    const QModelIndex index = model_->IndexOf(fullName);
    // Unknown names and non-text properties return false without opening anything.
    if (!index.isValid() || index.data(PropertyModel::KindRole).value<PropertyModel::Kind>() != PropertyModel::Kind::Text)
        return false;
    editing_ = true;
    const QString before = index.data(Qt::EditRole).toString();
    QStringList lines;
    // The placeholder text opens an empty editor rather than showing itself as a line.
    if (before != QLatin1String(TMDILabel::PlaceholderText))
        lines = ElementAccess::linesOf(before);
    bool changed = false;
    if (runTextEditor(lines)) {
        // The lines joined, with no line break after the last.
        const QString after = lines.join(QStringLiteral("\r\n"));
        if (after != before)
            changed = model_->setData(model_->IndexOf(fullName), after);
    }
    // When ValueSet fired during setData, editing_ is already false and this is skipped.
    if (editing_) {
        // No value was set: the flag only has to outlast the activation the
        // closing dialog causes, not stay up until some later edit.
        QTimer::singleShot(0, this, [this] { editing_ = false; });
    }
    return changed;
}
