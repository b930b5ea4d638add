#pragma once

#include <QAbstractTableModel>

// The correction table: row 0 the octave-band centre frequencies, rows 1-6 the room, console and
// correction values in dBA then dBC; one column per octave band.
class QMLCorrectionResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    QMLCorrectionResultModel();

    void appendRow(int p_row, const QList<double> &p_values);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    void init();
    // The header texts are translated: views read them again after a change of language.
    void retranslate();

private:
    static constexpr int RowCount = 7;
    static constexpr int ColumnCount = 10;
    QList<QList<double>> m_rows;
};
