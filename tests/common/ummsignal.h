#pragma once

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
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
// The sum of sines of whole frequencies, each with its own peak in dBFS: every second of it is the
// same. False when the lists are empty, differ in length or hold a frequency that is not whole.
inline bool tones(const QList<double> &frequenciesHz, const QList<double> &levelsDbfs)
{
    if (frequenciesHz.isEmpty() || frequenciesHz.size() != levelsDbfs.size())
        return false;
    QString line = QStringLiteral("tones");
    for (qsizetype i = 0; i < frequenciesHz.size(); ++i) {
        const double frequency = frequenciesHz.at(i);
        if (!(frequency >= 1 && frequency < 24000 && frequency == double(qint64(frequency))))
            return false;
        line += QStringLiteral(" %1 %2").arg(qint64(frequency)).arg(levelsDbfs.at(i), 0, 'g', 17);
    }
    return write(line);
}
inline bool silence() { return write(QStringLiteral("silence")); }
inline bool wav(const QString &path) { return write(QStringLiteral("wav ") + path); }

// Writes the 16-bit mono 48 kHz WAV file that wav() plays.
inline bool writeWav(const QString &p_path, const QList<qint16> &p_samples)
{
    QFile file(p_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 4);
    };
    const auto le16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 2);
    };
    const quint32 dataBytes = quint32(p_samples.size() * 2);
    const QByteArray header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(48000)
                              + le32(96000) + le16(2) + le16(16) + "data" + le32(dataBytes);
    QList<qint16> little(p_samples.size());
    for (qsizetype i = 0; i < p_samples.size(); ++i)
        little[i] = qToLittleEndian(p_samples.at(i));
    return file.write(header) == header.size()
           && file.write(reinterpret_cast<const char *>(little.constData()), dataBytes) == dataBytes;
}

} // namespace UmmSignal
