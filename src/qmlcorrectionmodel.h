#pragma once

#include <QDateTime>

#include "thinningtablemodel.h"

// One second of the room measurement.
struct CorrectionValues
{
    QDateTime time;
    double LAeq = 0.0;
    double LCeq = 0.0;
};

// The room's LAeq and LCeq second by second for the correction chart; thins itself pairwise as it
// grows. Columns: 0 whole seconds since the first row, 1 LAeq, 2 LCeq.
class QMLCorrectionModel : public ThinningTableModel<CorrectionValues>
{
    Q_OBJECT
    Q_PROPERTY(int xMin READ xMin NOTIFY xMinChanged)
    Q_PROPERTY(int xMax READ xMax NOTIFY xMaxChanged)

public:
    QMLCorrectionModel();

    void appendRows(QList<QDateTime> &p_times, QList<double> p_LAeq, QList<double> p_LCeq);

    int xMin() const { return 0; }
    int xMax() const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    void clear();

Q_SIGNALS:
    void xMinChanged();
    void xMaxChanged();

private:
    void stripData() override;
};
