#include "qmlrealtimemodel.h"

QMLRealTimeModel::QMLRealTimeModel(QObject *parent) : ThinningTableModel("RealTime", parent)
{
}

void QMLRealTimeModel::appendData(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq,
                                  double p_lAeq60, double p_lCeq60)
{
    appendValues({{p_time, p_lAeq60, p_lCeq60, p_slowLAeq, p_slowLCeq}});
}

void QMLRealTimeModel::stripData()
{
    thin([](MeasureValues &kept, const MeasureValues &removed) {
        keepLarger(kept.slowLAeq, removed.slowLAeq);
        keepLarger(kept.slowLCeq, removed.slowLCeq);
        keepLarger(kept.lAeq60, removed.lAeq60);
        keepLarger(kept.lCeq60, removed.lCeq60);
    });
}

void QMLRealTimeModel::clear()
{
    clearValues();
}

int QMLRealTimeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant QMLRealTimeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_values.size())
        return {};
    const MeasureValues &v = m_values.at(index.row());
    switch (index.column()) {
    case 0:
        return v.time;
    case 1:
        return v.slowLAeq;
    case 2:
        return v.slowLCeq;
    case 5:
        return v.lAeq60;
    case 6:
        return v.lCeq60;
    default:
        return {};
    }
}
