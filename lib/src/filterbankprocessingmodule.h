#pragma once

#include <atomic>

#include "abstractprocessingmodule.h"
#include "iirfilter.h"
#include "signalprocessingtoolbox.h"

// The measuring module: cuts blocks of integrationTime seconds and gives for each the full-scale,
// unweighted, A- and C-weighted levels and the three octave spectra (31.5 Hz to 16 kHz) in dB SPL,
// the spectra corrected by the microphone's frequency response.
//
// The filters, the block length and the response correction are set up on the first block after
// each reset(). The first block after each start() or initialisation only lets the filters settle
// (capture starts in the middle of a signal, the filters at rest): it gives no result, and the run
// time and the results' elapsed time count from its end. Samples left over from before a stop()
// are dropped at the next start(); the filter state otherwise carries on.
class FilterBankProcessingModule : public AbstractProcessingModule
{
    Q_OBJECT

public:
    FilterBankProcessingModule();
    ~FilterBankProcessingModule() override;

    // Seconds of audio per result; takes effect through the reset() it calls.
    void setIntegrationTime(double p_seconds);
    QList<SignalProcessingToolbox::frequencyBand> octaveFreqBands() const;

public Q_SLOTS:
    void start() override;
    void reset() override;
    void processInputData(QList<double> p_data, qint64 p_elapsedMs, QDateTime p_time) override;

private:
    void initialise();
    // Band levels in dB SPL from the band mean squares of one bank, corrected by the microphone's
    // response.
    QList<double> spectrum(const QList<double> &p_meanSquares, double p_offset) const;

    std::atomic<double> m_integrationTime{1.0};
    std::atomic<bool> m_needInit{false};
    std::atomic<bool> m_restarted{false}; // set by start(): the next block begins a new run
    int m_blockSize = -1;
    int m_sampleRate = 0;
    qint64 m_settlingSamples = 0; // samples still to run through the filters before results count
    qint64 m_settledSamples = 0;  // samples spent on settling since the last start()
    static constexpr int m_firstBand = -5;
    static constexpr int m_lastBand = 4;
    QList<double> m_pendingSamples;
    IIRFilter m_aWeightingFilter;
    IIRFilter m_cWeightingFilter;
    SignalProcessingToolbox::octaveFilterBank m_bankZ;
    SignalProcessingToolbox::octaveFilterBank m_bankA;
    SignalProcessingToolbox::octaveFilterBank m_bankC;
    QList<double> m_micCorrection;
    QList<QList<double>> m_bandMeanSquares; // reused output of the three banks
    QList<double> m_weightedBlocks[2];      // the A- and C-weighted block, reused from block to block
};
