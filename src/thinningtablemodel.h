#pragma once

#include <QAbstractTableModel>
#include <QDebug>
#include <QList>

#include "pairwisethinning.h"

// The rows of a chart model that thins itself pairwise as it grows: when the rows divided by the
// strip factor reach m_maxDataCount, the model halves its rows (stripData) and the factor rises by
// one. Row has a field `time`; the model's name heads its debug lines ("RealTime", "Correction").
template <typename Row> class ThinningTableModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_values.size());
    }

protected:
    explicit ThinningTableModel(const char *p_name, QObject *p_parent = nullptr)
        : QAbstractTableModel(p_parent), m_name(p_name)
    {
    }

    // The thinning step: thin() with the model's way of folding a removed row into the kept one.
    virtual void stripData() = 0;

    // Appends p_rows (at least one) in one insertion, then strips at most once.
    void appendValues(const QList<Row> &p_rows)
    {
        const int first = int(m_values.size());
        beginInsertRows(QModelIndex(), first, first + int(p_rows.size()) - 1);
        m_values.append(p_rows);
        endInsertRows();
        if (m_values.size() / m_stripFactor >= m_maxDataCount) {
            stripData();
            ++m_stripFactor;
        }
    }

    // Halves the rows as one model reset; p_merge(kept, removed) keeps what the chart must show.
    template <typename Merge> void thin(Merge p_merge)
    {
        qDebug() << m_name << "Strip Data : Factor : " << m_stripFactor
                 << " : Size Before : " << m_values.size();
        beginResetModel();
        thinPairwise(m_values, [this, &p_merge](Row &kept, const Row &removed) {
            p_merge(kept, removed);
            qDebug() << m_name << "Removing " << removed.time;
        });
        endResetModel();
        qDebug() << m_name << "Strip Data : Factor : " << m_stripFactor
                 << " : Size After : " << m_values.size();
    }

    // Removes every row and sets the strip factor back to 1, as one model reset.
    void clearValues()
    {
        beginResetModel();
        m_values.clear();
        m_stripFactor = 1;
        endResetModel();
    }

    QList<Row> m_values;
    int m_maxDataCount = 500;
    int m_stripFactor = 1;

private:
    const char *const m_name;
};
