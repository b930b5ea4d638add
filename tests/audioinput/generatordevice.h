#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <cstring>
#include <memory>

#include "deviceaudioinput.h"

// A capture device that delivers chosen bytes: each feed() makes them readable and emits readyRead.
class GeneratorDevice : public QIODevice
{
public:
    GeneratorDevice() { open(QIODevice::ReadOnly); }

    void feed(const QByteArray &p_bytes)
    {
        m_pending.append(p_bytes);
        Q_EMIT readyRead();
    }
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *p_data, qint64 p_max) override
    {
        const qint64 n = qMin<qint64>(p_max, m_pending.size());
        std::memcpy(p_data, m_pending.constData(), size_t(n));
        m_pending.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

// A device input whose capture comes from a GeneratorDevice instead of the audio system; the
// QAudioSource is still made as in production, but never started.
class GeneratorAudioInput : public DeviceAudioInput
{
public:
    using DeviceAudioInput::DeviceAudioInput;

    GeneratorDevice *generator() const { return m_generator.get(); }
    int starts() const { return m_starts; }

protected:
    QIODevice *startSource(QAudioSource *) override
    {
        m_generator = std::make_unique<GeneratorDevice>();
        ++m_starts;
        return m_generator.get();
    }
    bool watchesCapture() const override { return true; }

private:
    std::unique_ptr<GeneratorDevice> m_generator;
    int m_starts = 0;
};

// 16-bit samples in host byte order.
inline QByteArray int16Bytes(const QList<qint16> &p_samples)
{
    return QByteArray(reinterpret_cast<const char *>(p_samples.constData()), p_samples.size() * 2);
}

// A stream whose sample k is qint16(first + k), wrapping: every sample tells its position.
inline QByteArray rampBytes(int p_first, qsizetype p_count)
{
    QList<qint16> samples(p_count);
    for (qsizetype k = 0; k < p_count; ++k)
        samples[k] = qint16(quint16(p_first + k));
    return int16Bytes(samples);
}
