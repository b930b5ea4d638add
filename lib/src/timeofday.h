#pragma once

#include <QTime>
#include <QtTypes>

// Milliseconds in a day.
inline constexpr qint64 kDayMs = 86400000;

// The time of day that lies p_ms after midnight: invalid for a negative span and from a day on.
inline QTime timeOfDay(qint64 p_ms)
{
    return p_ms >= 0 && p_ms < kDayMs ? QTime::fromMSecsSinceStartOfDay(int(p_ms)) : QTime();
}
