#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include <limits>

#include "signalprocessingtoolbox.h"

// What a measurement produces each second (all levels dB SPL).
struct MusicLevelResults
{
    QDateTime time;
    qint64 elapsedMs = 0;
    // False for a second that gave no measurement (digital silence, no number): its raw levels
    // are NaN. The window levels are the energy means of the measured seconds among the window's
    // last seconds of time (NaN when none of them was measured).
    bool measured = true;
    double rawLAeq = std::numeric_limits<double>::quiet_NaN();  // latest A level, uncorrected
    double rawLCeq = std::numeric_limits<double>::quiet_NaN();  // latest C level, uncorrected
    double fastLAeq = std::numeric_limits<double>::quiet_NaN(); // A over the fast window
    double slowLAeq = std::numeric_limits<double>::quiet_NaN(); // A over the last 900 seconds
    double fastLCeq = std::numeric_limits<double>::quiet_NaN();
    double slowLCeq = std::numeric_limits<double>::quiet_NaN();
    double LZeq60 = 0.0; // over the last 60 seconds
    double LAeq60 = 0.0;
    double LCeq60 = 0.0;
    QList<SignalProcessingToolbox::frequencyBand> bands;
    QList<double> spectrumA;   // latest A spectrum plus the correction; empty without one
    QList<double> spectrumC;   // latest C spectrum plus the correction; empty without one
    QList<double> spectrumMid; // unweighted spectra of the last 60 seconds, energy mean, uncorrected
};

Q_DECLARE_METATYPE(MusicLevelResults)
