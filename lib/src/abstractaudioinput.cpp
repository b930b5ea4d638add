#include "abstractaudioinput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Converts the whole samples of p_data into p_samples, which holds just as many values afterwards,
// and returns their largest absolute value (0 for none).
template <typename T, typename Convert>
double convert(const QByteArray &p_data, QList<double> &p_samples, Convert p_convert)
{
    const qsizetype count = p_data.size() / qsizetype(sizeof(T));
    p_samples.resizeForOverwrite(count);
    const char *bytes = p_data.constData();
    double *samples = p_samples.data();
    double peak = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        T value;
        std::memcpy(&value, bytes + i * qsizetype(sizeof(T)), sizeof(T));
        const double sample = p_convert(value);
        samples[i] = sample;
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

} // namespace

AbstractAudioInput::AbstractAudioInput(QObject *p_parent) : QObject(p_parent)
{
}

AbstractAudioInput::~AbstractAudioInput() = default;

bool AbstractAudioInput::hasFrequencyResponse()
{
    return false;
}

QList<std::pair<double, double>> AbstractAudioInput::frequencyResponse()
{
    return {};
}

void AbstractAudioInput::processInputData(const QByteArray &p_data, const QDateTime &p_datetime)
{
    // The receivers share the list of the block. Once they have all let go of it (the modules
    // have taken its samples), the next block is written into the same storage, which spares an
    // allocation of fresh pages and their clearing at every block.
    if (!m_samples.isDetached())
        m_samples = QList<double>();
    else // the receivers' last reads of the storage come before these writes
        std::atomic_thread_fence(std::memory_order_acquire);
    double peak = 0.0;
    switch (audioFormat().sampleFormat()) {
    case QAudioFormat::UInt8:
        peak = convert<quint8>(p_data, m_samples, [](quint8 b) { return (double(b) - 128.0) / 128.0; });
        break;
    case QAudioFormat::Int16:
        peak = convert<qint16>(p_data, m_samples, [](qint16 x) { return double(x) / 32768.0; });
        break;
    case QAudioFormat::Int32:
        peak = convert<qint32>(p_data, m_samples, [](qint32 x) { return double(x) / 2147483648.0; });
        break;
    case QAudioFormat::Float:
        peak = convert<float>(p_data, m_samples, [](float x) { return double(x); });
        break;
    default:
        m_samples.clear();
        break;
    }

    m_smoothedPeak = (peak + m_smoothedPeak) * 0.5;
    Q_EMIT saturationIndex(int(std::ceil(100.0 * m_smoothedPeak)));
    Q_EMIT dataReady(m_samples, p_datetime);
}
