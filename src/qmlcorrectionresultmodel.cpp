#include "qmlcorrectionresultmodel.h"

QMLCorrectionResultModel::QMLCorrectionResultModel()
{
    beginInsertRows(QModelIndex(), 0, RowCount - 1);
    m_rows.resize(RowCount);
    endInsertRows();
}

void QMLCorrectionResultModel::appendRow(int p_row, const QList<double> &p_values)
{
    if (p_row < 0 || p_row >= RowCount)
        return;
    m_rows[p_row] = p_values;
    Q_EMIT dataChanged(index(p_row, 0), index(p_row, ColumnCount - 1), {});
}

void QMLCorrectionResultModel::init()
{
    for (int r = 1; r < RowCount; ++r)
        m_rows[r].clear();
    Q_EMIT dataChanged(index(1, 0), index(RowCount - 1, ColumnCount - 1), {});
}

void QMLCorrectionResultModel::retranslate()
{
    Q_EMIT headerDataChanged(Qt::Vertical, 0, RowCount - 1);
}

int QMLCorrectionResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

int QMLCorrectionResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QMLCorrectionResultModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QList<double> &row = m_rows.at(index.row());
    if (row.isEmpty() || index.column() >= row.size())
        return QString();
    // QString::arg with a format is locale-independent: always '.' and no grouping.
    return QStringLiteral("%1").arg(row.at(index.column()), 0, 'f', index.row() == 0 ? 0 : 2);
}

QVariant QMLCorrectionResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= RowCount)
        return {};
    switch (section) {
    case 0:
        return tr("Frequencies (Hz)");
    case 1:
        return tr("Room ( dBA )");
    case 2:
        return tr("Console ( dBA )");
    case 3:
        return tr("Correction ( dBA )");
    case 4:
        return tr("Room ( dBC )");
    case 5:
        return tr("Console ( dBC )");
    default:
        return tr("Correction ( dBC )");
    }
}

QHash<int, QByteArray> QMLCorrectionResultModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")}};
}
