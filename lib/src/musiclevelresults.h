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
    // False for a second that gave no measurement (digital silence, no number): it entered no
    // window, its raw levels are NaN and the window levels are those of the measured seconds.
    bool measured = true;
    double rawLAeq = std::numeric_limits<double>::quiet_NaN();  // latest A level, uncorrected
    double rawLCeq = std::numeric_limits<double>::quiet_NaN();  // latest C level, uncorrected
    double fastLAeq = std::numeric_limits<double>::quiet_NaN(); // A over the fast window
    double slowLAeq = std::numeric_limits<double>::quiet_NaN(); // A over the last 900 results
    double fastLCeq = std::numeric_limits<double>::quiet_NaN();
    double slowLCeq = std::numeric_limits<double>::quiet_NaN();
    double LZeq60 = 0.0; // over the last 60 results
    double LAeq60 = 0.0;
    double LCeq60 = 0.0;
    QList<SignalProcessingToolbox::frequencyBand> bands;
    QList<double> spectrumA;   // latest A spectrum plus the correction; empty without one
    QList<double> spectrumC;   // latest C spectrum plus the correction; empty without one
    QList<double> spectrumMid; // unweighted spectra of the last 60 results, energy mean, uncorrected
};

Q_DECLARE_METATYPE(MusicLevelResults)
