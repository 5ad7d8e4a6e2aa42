/*
 * Sorting is case-insensitive and stable, so lines equal but for case keep their order; SetItems
 * clears the selection before it sorts.
 */
#include "label/document/listbox.h"

#include <algorithm>

void TListBox::SetSorted(bool v)
{
    sorted_ = v;
    if (sorted_)
        sortItems();
}

void TListBox::SetItems(const QStringList& v)
{
    items_ = v;
    itemIndex_ = -1;
    if (sorted_)
        sortItems();
    Invalidate();
}

void TListBox::sortItems()
{
    std::stable_sort(items_.begin(), items_.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
