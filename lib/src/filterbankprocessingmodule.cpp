#include "filterbankprocessingmodule.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace SignalProcessingToolbox;

namespace {
// 10*log10 of the mean squares of three signals of p_count samples, in one pass; each sum runs in
// sample order, as meanSquare() does.
void levelsOf(const double *const p_signals[3], qsizetype p_count, double p_levels[3])
{
    const double *x = p_signals[0];
    const double *y = p_signals[1];
    const double *z = p_signals[2];
    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    for (qsizetype i = 0; i < p_count; ++i) {
        sx += x[i] * x[i];
        sy += y[i] * y[i];
        sz += z[i] * z[i];
    }
    const double n = double(p_count);
    p_levels[0] = 10.0 * std::log10(sx / n);
    p_levels[1] = 10.0 * std::log10(sy / n);
    p_levels[2] = 10.0 * std::log10(sz / n);
}
} // namespace

FilterBankProcessingModule::FilterBankProcessingModule() = default;

FilterBankProcessingModule::~FilterBankProcessingModule()
{
    stopWorker();
}

void FilterBankProcessingModule::setIntegrationTime(double p_seconds)
{
    m_integrationTime = p_seconds;
    reset();
}

QList<frequencyBand> FilterBankProcessingModule::octaveFreqBands() const
{
    return octaveBands(1, m_firstBand, m_lastBand);
}

void FilterBankProcessingModule::start()
{
    // Set first, so that the first block of the new run sees it.
    m_restarted = true;
    AbstractProcessingModule::start();
    holdRunTime();
}

void FilterBankProcessingModule::reset()
{
    m_needInit = true;
    AbstractProcessingModule::reset();
}

void FilterBankProcessingModule::initialise()
{
    m_pendingSamples.clear();
    const int rate = audioFormat().sampleRate();
    const double samples = rate * m_integrationTime.load();
    if (rate <= 0 || !std::isfinite(samples) || std::abs(samples) >= double(INT_MAX)) {
        // No usable format or block length: every sample is dropped until the next reset.
        m_blockSize = 0;
        return;
    }
    initIIRWeightFilter(m_aWeightingFilter, rate, eAWeighting);
    initIIRWeightFilter(m_cWeightingFilter, rate, eCWeighting);
    m_bankZ.init(rate, 1, m_firstBand, m_lastBand);
    m_bankA.init(rate, 1, m_firstBand, m_lastBand);
    m_bankC.init(rate, 1, m_firstBand, m_lastBand);
    m_blockSize = int(std::lround(samples));
    m_sampleRate = rate;
    for (QList<double> &weighted : m_weightedBlocks)
        weighted.resizeForOverwrite(std::max(m_blockSize, 0));

    m_micCorrection = QList<double>(m_bankZ.bands.size(), 0.0);
    const QList<std::pair<double, double>> response = frequencyResponse();
    if (!response.isEmpty()) {
        QList<double> centres;
        centres.reserve(m_bankZ.bands.size());
        for (const frequencyBand &band : std::as_const(m_bankZ.bands))
            centres.append(band.centre);
        m_micCorrection = interpolate(response, centres, eLinear);
    }
}

QList<double> FilterBankProcessingModule::spectrum(const QList<double> &p_meanSquares, double p_offset) const
{
    QList<double> levels;
    levels.reserve(p_meanSquares.size());
    for (qsizetype i = 0; i < p_meanSquares.size(); ++i)
        levels.append(10.0 * std::log10(p_meanSquares.at(i)) + p_offset - m_micCorrection.value(i));
    return levels;
}

void FilterBankProcessingModule::processInputData(QList<double> p_data, qint64 p_elapsedMs, QDateTime p_time)
{
    ProcessingResults result;
    result.time = p_time;
    result.generation = blockGeneration();

    bool settle = false;
    if (m_needInit.exchange(false)) {
        initialise();
        settle = true; // the filters start at rest
    }
    if (m_restarted.exchange(false)) {
        // What was left over before the stop does not join the audio captured after the start.
        m_pendingSamples.clear();
        m_settledSamples = 0;
        settle = true;
    }
    if (settle)
        m_settlingSamples = m_blockSize;

    m_pendingSamples.append(p_data);
    if (m_blockSize < 1) {
        m_pendingSamples.clear();
        return;
    }

    // The blocks are read in place; the samples they used are removed once, after the last one.
    qsizetype used = 0;
    while (m_pendingSamples.size() - used >= m_blockSize) {
        const double *block = m_pendingSamples.constData() + used;
        double *aBlock = m_weightedBlocks[0].data();
        double *cBlock = m_weightedBlocks[1].data();
        IIRFilter::processPair(m_aWeightingFilter, m_cWeightingFilter, block, aBlock, cBlock, m_blockSize);
        // The three banks run side by side in one pass.
        octaveFilterBank::processBanksMeanSquares({&m_bankZ, &m_bankA, &m_bankC}, {block, aBlock, cBlock},
                                                  m_blockSize, m_bandMeanSquares);
        used += m_blockSize;

        if (m_settlingSamples > 0) {
            // The start-up of the filters: it runs through them, but gives no result and no run time.
            m_settlingSamples -= m_blockSize;
            m_settledSamples += m_blockSize;
            if (m_settlingSamples <= 0 && !m_restarted.load())
                startRunTime();
            continue;
        }

        // One offset for every value of the result: a sensitivity written meanwhile cannot mix in.
        const double offset = dBOffsetFStoSPL();
        const double *const blocks[3] = {block, aBlock, cBlock};
        double levels[3];
        levelsOf(blocks, m_blockSize, levels);
        result.elapsedMs = p_elapsedMs - m_settledSamples * 1000 / m_sampleRate;
        result.dBFS = levels[0];
        result.dB = result.dBFS + offset;
        result.dBA = levels[1] + offset;
        result.dBC = levels[2] + offset;
        result.bands = m_bankZ.bands;
        result.spectrumZ = spectrum(m_bandMeanSquares.at(0), offset);
        result.spectrumA = spectrum(m_bandMeanSquares.at(1), offset);
        result.spectrumC = spectrum(m_bandMeanSquares.at(2), offset);
        Q_EMIT processingResultsReady(result);
    }
    m_pendingSamples.remove(0, used);
}
