#pragma once

#include <QAudioDevice>
#include <QMediaDevices>
#include <QString>

// The virtual "UMM" microphone among the audio inputs (tests declared with AUDIO); a null device
// when it is not listed.
inline QAudioDevice ummDevice()
{
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        if (d.description().contains(QStringLiteral("UMM")))
            return d;
    return {};
}
