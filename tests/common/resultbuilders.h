#pragma once

// Results as the engine hands them on, built for the tests that feed them to a consumer.

#include <QDateTime>
#include <QList>

#include "musiclevelresults.h"
#include "processingresults.h"
#include "signalprocessingtoolbox.h"

// One second of a processing module: the three levels and their octave spectra.
inline ProcessingResults processingSecond(const QDateTime &p_time, double p_dB, double p_dBA, double p_dBC,
                                          const QList<double> &p_z, const QList<double> &p_a,
                                          const QList<double> &p_c)
{
    ProcessingResults r;
    r.time = p_time;
    r.dB = p_dB;
    r.dBA = p_dBA;
    r.dBC = p_dBC;
    r.spectrumZ = p_z;
    r.spectrumA = p_a;
    r.spectrumC = p_c;
    return r;
}

// One second with the ten octave bands, each band 10 dB below its level, so that the bands sum to it.
inline ProcessingResults flatSecond(const QDateTime &p_time, double p_dB, double p_dBA, double p_dBC)
{
    ProcessingResults r = processingSecond(p_time, p_dB, p_dBA, p_dBC, QList<double>(10, p_dB - 10),
                                           QList<double>(10, p_dBA - 10), QList<double>(10, p_dBC - 10));
    r.bands = SignalProcessingToolbox::octaveBands(1, -5, 4);
    return r;
}

// One second of the level state machine: the one-minute and slow LAeq and LCeq; the other levels
// stay as a new result has them.
inline MusicLevelResults levelResults(const QDateTime &p_time, double p_LAeq60, double p_slowLAeq,
                                      double p_LCeq60, double p_slowLCeq)
{
    MusicLevelResults r;
    r.time = p_time;
    r.LAeq60 = p_LAeq60;
    r.slowLAeq = p_slowLAeq;
    r.LCeq60 = p_LCeq60;
    r.slowLCeq = p_slowLCeq;
    return r;
}
