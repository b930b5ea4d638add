#include "calibrationprocessingmodule.h"

#include <cmath>

#include "signalprocessingtoolbox.h"

namespace {
// Sum of the squares of the first n values, in index order.
double sumOfSquares(const QList<double> &p_values, qsizetype p_n)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < p_n; ++i)
        sum += p_values.at(i) * p_values.at(i);
    return sum;
}
} // namespace

CalibrationProcessingModule::CalibrationProcessingModule() = default;

CalibrationProcessingModule::~CalibrationProcessingModule()
{
    stopWorker();
}

void CalibrationProcessingModule::start()
{
    reset();
    AbstractProcessingModule::start();
}

void CalibrationProcessingModule::reset()
{
    m_needInit = true;
}

void CalibrationProcessingModule::processInputData(QList<double> p_data, qint64 p_elapsedMs, QDateTime p_time)
{
    ProcessingResults result;
    result.time = p_time;
    result.generation = blockGeneration();
    result.elapsedMs = p_elapsedMs;

    if (m_needInit.exchange(false)) {
        m_pendingSamples.clear();
        m_pendingAWeighted.clear();
        const int rate = audioFormat().sampleRate();
        SignalProcessingToolbox::initIIRWeightFilter(m_aWeightingFilter, rate,
                                                     SignalProcessingToolbox::eAWeighting);
        m_blockSize = int(rate * m_integrationTime);
    }

    m_pendingAWeighted.append(m_aWeightingFilter.processSignal(p_data, -1));
    m_pendingSamples.append(p_data);
    if (m_blockSize <= 0) {
        m_pendingSamples.clear();
        m_pendingAWeighted.clear();
        return;
    }

    while (m_pendingSamples.size() >= m_blockSize) {
        const double zSum = sumOfSquares(m_pendingSamples, m_blockSize);
        const double aSum = sumOfSquares(m_pendingAWeighted, m_blockSize);
        result.dBFS = 10.0 * std::log10(zSum / m_blockSize);
        result.dB = result.dBFS + dBOffsetFStoSPL();
        result.dBA = 10.0 * std::log10(aSum / m_blockSize) + dBOffsetFStoSPL();
        m_pendingSamples.remove(0, m_blockSize);
        m_pendingAWeighted.remove(0, m_blockSize);
        Q_EMIT processingResultsReady(result);
    }
}
