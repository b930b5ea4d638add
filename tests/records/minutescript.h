#pragma once

#include <QDateTime>

#include "musiclevelresults.h"
#include "resultbuilders.h"

// The results behind the i-th minute line of the recording that the kill test interrupts.
inline MusicLevelResults minuteScript(int p_index)
{
    const double level = 80.25 + p_index % 10;
    MusicLevelResults r = levelResults(QDateTime(QDate(2025, 3, 5), QTime(20, 0)).addSecs(60 * (p_index + 1)),
                                       level, level, level, level);
    r.LZeq60 = level;
    r.spectrumMid = QList<double>(10, level);
    return r;
}
