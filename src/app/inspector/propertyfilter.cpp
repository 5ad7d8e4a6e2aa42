/*
 * Filters the property model's rows by passing each row's full name, the active kind and whether
 * the inspected object is the window itself to InspectorFilter::Listed. Dynamic filtering is off,
 * so rows are re-filtered only on invalidate or a source reset.
 */
#include "app/inspector/propertyfilter.h"

#include "app/inspector/inspectorfilter.h"
#include "app/inspector/propertymodel.h"
#include "label/document/mdilabel.h"

PropertyFilterProxy::PropertyFilterProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

namespace {

QObject* inspected(const QAbstractItemModel* model)
{
    const auto* properties = qobject_cast<const PropertyModel*>(model);
    return properties ? properties->Object() : nullptr;
}

} // namespace

int PropertyFilterProxy::ActiveKind() const
{
    if (activeKind_)
        return activeKind_();
    // The inspected object is checked first, then its parents; the nearest TMDILabel gives the
    // kind. With none, 0 applies the label rules.
    for (QObject* o = inspected(sourceModel()); o; o = o->parent())
        if (const auto* window = qobject_cast<const TMDILabel*>(o))
            return window->Kind();
    return 0;
}

bool PropertyFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString fullName = index.data(PropertyModel::FullNameRole).toString();
    const bool windowItself = qobject_cast<const TMDILabel*>(inspected(sourceModel())) != nullptr;
    return InspectorFilter::Listed(ActiveKind(), windowItself, fullName);
}
