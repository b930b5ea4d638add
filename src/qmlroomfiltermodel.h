#pragma once

#include <QSortFilterProxyModel>

// Sorted, filtered view of the rooms: case-insensitive, locale-aware order.
class QMLRoomFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The row in the room list of this view's row p_row; -1 when p_row is no row of the view.
    Q_INVOKABLE int sourceRow(int p_row) const;

protected:
    bool lessThan(const QModelIndex &p_left, const QModelIndex &p_right) const override;
};
