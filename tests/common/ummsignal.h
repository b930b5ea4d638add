#pragma once

#include <QSaveFile>
#include <QString>
#include <QtGlobal>

// Chooses what the virtual "UMM" microphone plays (tests declared with AUDIO only).
namespace UmmSignal {

// The control file is replaced whole (written beside it, then renamed), so that the generator
// never reads it half-written.
inline bool write(const QString &line)
{
    QSaveFile f(qEnvironmentVariable("VESKARO_UMM_CONTROL"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(line.toUtf8() + '\n') > 0 && f.commit();
}

// A sine whose peak lies levelDbfs below full scale.
inline bool sine(double frequencyHz, double levelDbfs)
{
    return write(QStringLiteral("sine %1 %2").arg(frequencyHz, 0, 'g', 17).arg(levelDbfs, 0, 'g', 17));
}
inline bool silence() { return write(QStringLiteral("silence")); }
inline bool wav(const QString &path) { return write(QStringLiteral("wav ") + path); }

} // namespace UmmSignal
