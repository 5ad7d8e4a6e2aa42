#pragma once
// The main window's filter over the property model: which rows the panel
// lists for the active window's kind and for the window itself.

#include <QSortFilterProxyModel>

#include <functional>

class PropertyFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit PropertyFilterProxy(QObject* parent = nullptr);

    // The kind of the active document window (0 label, 1 job, 2 appointment
    // job); without one, the kind of the window the inspected object is on.
    void SetActiveKind(std::function<int()> kind) { activeKind_ = std::move(kind); }
    int ActiveKind() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::function<int()> activeKind_;
};
