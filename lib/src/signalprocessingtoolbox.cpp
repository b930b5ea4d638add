#include "signalprocessingtoolbox.h"

#include <cmath>

namespace SignalProcessingToolbox {

const QMap<int, double> m_octaveBandNominalFrequency = {
    {-5, 31.5}, {-4, 63},  {-3, 125}, {-2, 250}, {-1, 500},
    {0, 1000},  {1, 2000}, {2, 4000}, {3, 8000}, {4, 16000},
};

const QMap<int, double> m_thirdOctaveBandNominalFrequency = {
    {-16, 25}, {-15, 31.5}, {-14, 40},   {-13, 50},   {-12, 63},   {-11, 80},   {-10, 100}, {-9, 125},
    {-8, 160}, {-7, 200},   {-6, 250},   {-5, 315},   {-4, 400},   {-3, 500},   {-2, 630},  {-1, 800},
    {0, 1000}, {1, 1250},   {2, 1600},   {3, 2000},   {4, 2500},   {5, 3150},   {6, 4000},  {7, 5000},
    {8, 6300}, {9, 8000},   {10, 10000}, {11, 12500}, {12, 16000}, {13, 20000},
};

namespace {

void resolveRange(qsizetype size, int &start, int &end)
{
    if (start == -1)
        start = 0;
    if (end == -1)
        end = int(size) - 1;
}

} // namespace

QList<double> octaveNominalFrequencies()
{
    return m_octaveBandNominalFrequency.values();
}

QList<frequencyBand> octaveBands(int bandsPerOctave, int firstIndex, int lastIndex)
{
    const double b = bandsPerOctave;
    const double lowFactor = std::pow(10.0, -3.0 / (20.0 * b));
    const double highFactor = std::pow(10.0, 3.0 / (20.0 * b));
    const QMap<int, double> *nominals = bandsPerOctave == 3   ? &m_thirdOctaveBandNominalFrequency
                                        : bandsPerOctave == 1 ? &m_octaveBandNominalFrequency
                                                              : nullptr;
    QList<frequencyBand> bands;
    for (int n = firstIndex; n <= lastIndex; ++n) {
        frequencyBand band;
        band.centre = std::pow(10.0, n * 3.0 / (10.0 * b) + 3.0);
        band.low = lowFactor * band.centre;
        band.high = band.centre * highFactor;
        band.nominal = nominals ? nominals->value(n, -1.0) : -1.0;
        bands.append(band);
    }
    return bands;
}

double sumLog(const QList<double> &levels, int start, int end)
{
    resolveRange(levels.size(), start, end);
    double sum = 0.0;
    for (int i = start; i <= end; ++i)
        sum += std::pow(10.0, levels.at(i) / 10.0);
    return 10.0 * std::log10(sum);
}

double meanLog(const QList<double> &levels, int start, int end)
{
    resolveRange(levels.size(), start, end);
    double sum = 0.0;
    for (int i = start; i <= end; ++i)
        sum += std::pow(10.0, levels.at(i) / 10.0);
    const double n = end - start + 1;
    return 10.0 * std::log10(sum / n);
}

QList<double> meanLog(const QList<QList<double>> &rows, int start, int end)
{
    if (rows.isEmpty())
        return {};
    resolveRange(rows.size(), start, end);
    QList<double> sums(rows.first().size(), 0.0);
    for (int i = start; i <= end; ++i) {
        const QList<double> &row = rows.at(i);
        for (qsizetype j = 0; j < sums.size(); ++j)
            sums[j] += std::pow(10.0, row.at(j) / 10.0);
    }
    const double n = end - start + 1;
    for (double &s : sums)
        s = 10.0 * std::log10(s / n);
    return sums;
}

double meanSquare(QList<double> samples, int start, int end)
{
    resolveRange(samples.size(), start, end);
    // Read through a const pointer: a non-const operator[] would copy the shared list.
    const double *x = samples.constData();
    double sum = 0.0;
    for (int i = start; i <= end; ++i)
        sum += x[i] * x[i];
    const double n = end - start + 1;
    return sum / n;
}

QList<double> interpolate(QList<std::pair<double, double>> table, QList<double> abscissae,
                          eInterpolationMethod method)
{
    QList<double> values(abscissae.size(), 0.0);
    if (method != eLinear || table.isEmpty())
        return values;
    const qsizetype last = table.size() - 1;
    qsizetype k = 1;
    for (qsizetype i = 0; i < abscissae.size(); ++i) {
        const double x = abscissae[i];
        if (table.first().first > x) {
            values[i] = table.first().second;
        } else if (x > table[last].first || last == 0) {
            // A one-point table has no segment: hold its value.
            values[i] = table[last].second;
        } else {
            while (k < last && x > table[k].first)
                ++k;
            const auto [x0, y0] = table[k - 1];
            const auto [x1, y1] = table[k];
            values[i] = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return values;
}

} // namespace SignalProcessingToolbox
