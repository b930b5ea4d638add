#pragma once

#include <QDateTime>

#include "thinningtablemodel.h"

// One point of the real-time chart.
struct MeasureValues
{
    QDateTime time;
    double lAeq60 = 0.0;
    double lCeq60 = 0.0;
    double slowLAeq = 0.0;
    double slowLCeq = 0.0;
};

// Points of the real-time chart, at most one a minute; thins itself pairwise as it grows.
// Columns: 0 time, 1 slow LAeq, 2 slow LCeq, 3-4 none, 5 one-minute LAeq, 6 one-minute LCeq.
class QMLRealTimeModel : public ThinningTableModel<MeasureValues>
{
    Q_OBJECT

public:
    explicit QMLRealTimeModel(QObject *parent = nullptr);

    void appendData(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq, double p_lAeq60,
                    double p_lCeq60);
    void stripData() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    void clear();
};
