#include "filterbankprocessingmodule.h"

#include <climits>
#include <cmath>

using namespace SignalProcessingToolbox;

namespace {
double levelOf(const QList<double> &p_signal) { return 10.0 * std::log10(meanSquare(p_signal)); }
} // namespace

FilterBankProcessingModule::FilterBankProcessingModule() = default;

FilterBankProcessingModule::~FilterBankProcessingModule() { stopWorker(); }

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

    while (m_pendingSamples.size() >= m_blockSize) {
        const QList<double> block = m_pendingSamples.first(m_blockSize);
        const QList<double> aBlock = m_aWeightingFilter.processSignal(block, m_blockSize);
        const QList<double> cBlock = m_cWeightingFilter.processSignal(block, m_blockSize);
        // The three banks run side by side in one pass.
        octaveFilterBank::processBanksMeanSquares({&m_bankZ, &m_bankA, &m_bankC}, {block, aBlock, cBlock},
                                                  m_bandMeanSquares);

        if (m_settlingSamples > 0) {
            // The start-up of the filters: it runs through them, but gives no result and no run time.
            m_settlingSamples -= m_blockSize;
            m_settledSamples += m_blockSize;
            m_pendingSamples.remove(0, m_blockSize);
            if (m_settlingSamples <= 0 && !m_restarted.load())
                startRunTime();
            continue;
        }

        // One offset for every value of the result: a sensitivity written meanwhile cannot mix in.
        const double offset = dBOffsetFStoSPL();
        result.elapsedMs = p_elapsedMs - m_settledSamples * 1000 / m_sampleRate;
        result.dBFS = levelOf(block);
        result.dB = result.dBFS + offset;
        result.dBA = levelOf(aBlock) + offset;
        result.dBC = levelOf(cBlock) + offset;
        result.bands = m_bankZ.bands;
        result.spectrumZ = spectrum(m_bandMeanSquares.at(0), offset);
        result.spectrumA = spectrum(m_bandMeanSquares.at(1), offset);
        result.spectrumC = spectrum(m_bandMeanSquares.at(2), offset);
        Q_EMIT processingResultsReady(result);
        m_pendingSamples.remove(0, m_blockSize);
    }
}
