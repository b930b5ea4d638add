#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

// The columns of a record file's minute line as numbers (NaN for an empty field), whichever system
// locale wrote it: ';' and decimal commas, or ',' and decimal points.
inline QList<double> recordLineValues(const QString &p_line)
{
    const bool semicolon = p_line.contains(QLatin1Char(';'));
    QList<double> values;
    const QStringList columns = p_line.split(semicolon ? QLatin1Char(';') : QLatin1Char(','));
    for (QString column : columns) {
        if (semicolon)
            column.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = column.toDouble(&ok);
        values << (ok ? v : std::nan(""));
    }
    return values;
}
