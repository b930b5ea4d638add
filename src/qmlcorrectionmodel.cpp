/*
 * Feeds a chart with room levels: batches are appended as rows, thinning merges rows, and times
 * are turned into seconds since the first row only when they are read.
 */
#include "qmlcorrectionmodel.h"

#include <algorithm>

QMLCorrectionModel::QMLCorrectionModel() : ThinningTableModel("Correction")
{
}

// Entries pair up by index and the shortest list sets the count: 5 times with 4 LAeq and 5 LCeq
// values give 4 rows.
void QMLCorrectionModel::appendRows(QList<QDateTime> &p_times, QList<double> p_LAeq, QList<double> p_LCeq)
{
    // An empty batch (a stored correction without room seconds) adds nothing.
    const qsizetype count = std::min({p_times.size(), p_LAeq.size(), p_LCeq.size()});
    if (count == 0)
        return;
    QList<CorrectionValues> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        rows.append({p_times.at(i), p_LAeq.at(i), p_LCeq.at(i)});
    appendValues(rows);
    // Sent after the append, so a binding that rereads xMax sees the new last row.
    Q_EMIT xMaxChanged();
}

void QMLCorrectionModel::stripData()
{
    // The removed row's levels go into the kept row, so peaks survive thinning; the kept time
    // stays.
    thin([](CorrectionValues &kept, const CorrectionValues &removed) {
        keepLarger(kept.LAeq, removed.LAeq);
        keepLarger(kept.LCeq, removed.LCeq);
    });
}

void QMLCorrectionModel::clear()
{
    clearValues();
    Q_EMIT xMinChanged();
    Q_EMIT xMaxChanged();
}

int QMLCorrectionModel::xMax() const
{
    // A span needs two rows.
    if (m_values.size() < 2)
        return 0;
    return int(m_values.first().time.secsTo(m_values.last().time));
}

int QMLCorrectionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant QMLCorrectionModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_values.size())
        return {};
    const CorrectionValues &v = m_values.at(index.row());
    switch (index.column()) {
    case 0:
        return qint64(m_values.first().time.secsTo(v.time));
    case 1:
        return v.LAeq;
    case 2:
        return v.LCeq;
    default:
        return {};
    }
}
