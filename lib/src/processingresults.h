#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include "signalprocessingtoolbox.h"

// One processed block (one second) of a processing module; also what a correction file holds
// for each second.
struct ProcessingResults
{
    QDateTime time;       // when the module received the block
    qint64 elapsedMs = 0; // audio received since the module's last start()
    double dBFS = 0.0;    // unweighted level, dB re full scale
    double dB = 0.0;      // unweighted level, dB SPL
    double dBA = 0.0;     // A-weighted level, dB SPL
    double dBC = 0.0;     // C-weighted level, dB SPL
    // Fields of the record that this program neither sets nor reads.
    double reserved1 = 0.0;
    double reserved2 = 0.0;
    double reserved3 = 0.0;
    double reserved4 = 0.0;
    QList<double> reservedList1;
    QList<double> reservedList2;
    QList<SignalProcessingToolbox::frequencyBand> bands; // the octave bands of the spectra
    QList<double> spectrumZ;                             // unweighted octave spectrum, dB SPL
    QList<double> spectrumA;                             // A-weighted octave spectrum, dB SPL
    QList<double> spectrumC;                             // C-weighted octave spectrum, dB SPL
    bool reservedFlag1 = true;
    bool reservedFlag2 = true;
    // The module's generation when it took the block (AbstractProcessingModule::isCurrent).
    quint64 generation = 0;
};

Q_DECLARE_METATYPE(ProcessingResults)
