#include "qmlroomfiltermodel.h"

int QMLRoomFilterModel::sourceRow(int p_row) const
{
    if (p_row < 0 || p_row >= rowCount())
        return -1;
    return mapToSource(index(p_row, 0)).row();
}

bool QMLRoomFilterModel::lessThan(const QModelIndex &p_left, const QModelIndex &p_right) const
{
    const QString left = sourceModel()->data(p_left, Qt::DisplayRole).toString().toLower();
    const QString right = sourceModel()->data(p_right, Qt::DisplayRole).toString().toLower();
    return QString::localeAwareCompare(left, right) < 0;
}
