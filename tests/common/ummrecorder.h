#pragma once

#include <QAudioFormat>
#include <QAudioSource>
#include <QBuffer>
#include <QList>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ummdevice.h"

// A capture of the virtual "UMM" microphone of its own, sample for sample (tests declared with
// AUDIO only). A capture hears what plays from its start on, never what played before it began, so
// once a recorder has heard a new signal every capture started afterwards hears only that signal.
class UmmRecorder
{
public:
    static QAudioFormat format()
    {
        QAudioFormat f;
        f.setSampleRate(48000);
        f.setChannelCount(1);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }

    UmmRecorder() : m_source(std::make_unique<QAudioSource>(ummDevice(), format()))
    {
        // As the program's capture: two seconds kept while this thread is held off on a busy
        // machine (Qt's default, a quarter of a second, loses samples then).
        m_source->setBufferSize(format().bytesForDuration(2000000));
        m_buffer.open(QIODevice::ReadWrite);
    }
    ~UmmRecorder() { m_source->stop(); }
    UmmRecorder(const UmmRecorder &) = delete;
    UmmRecorder &operator=(const UmmRecorder &) = delete;

    void start() { m_source->start(&m_buffer); }
    void stop() { m_source->stop(); }

    // Every sample captured so far.
    QList<qint16> samples() const
    {
        QList<qint16> s(m_buffer.size() / 2);
        if (!s.isEmpty())
            std::memcpy(s.data(), m_buffer.data().constData(), size_t(s.size()) * 2);
        return s;
    }

    // Records until p_done(samples so far) holds, p_timeoutMs at most; whether it held.
    template <typename Done>
    bool waitFor(Done p_done, int p_timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return p_done(samples()); }, p_timeoutMs);
    }

    // Records from now until the last tenth of a second is what p_heard expects (the signal that
    // the test chose has reached the microphone's listeners), 20 s at most.
    template <typename Heard>
    static bool waitUntilPlaying(Heard p_heard)
    {
        UmmRecorder recorder;
        recorder.start();
        return recorder.waitFor([&](const QList<qint16> &p_s) {
            return p_s.size() >= kTenth && p_heard(p_s.mid(p_s.size() - kTenth));
        });
    }

    // Whether p_s holds nothing but the generator's sine whose peak lies p_peakDbfs below full
    // scale, over whole periods or many of them: its mean square within 0.05 dB of the peak's
    // square over two, no sample above the peak.
    static bool isSine(const QList<qint16> &p_s, double p_peakDbfs)
    {
        const double peak = std::round(32767.0 * std::pow(10.0, p_peakDbfs / 20.0));
        double sum = 0;
        for (qint16 v : p_s) {
            if (std::abs(double(v)) > peak)
                return false;
            sum += double(v) * v;
        }
        return !p_s.isEmpty() && std::abs(10.0 * std::log10(sum / double(p_s.size()) / (peak * peak / 2))) < 0.05;
    }
    static bool isSilence(const QList<qint16> &p_s)
    {
        return std::all_of(p_s.cbegin(), p_s.cend(), [](qint16 p_v) { return p_v == 0; });
    }

    static bool sinePlaying(double p_peakDbfs)
    {
        return waitUntilPlaying([p_peakDbfs](const QList<qint16> &p_s) { return isSine(p_s, p_peakDbfs); });
    }
    static bool silencePlaying() { return waitUntilPlaying(isSilence); }

    static constexpr qsizetype kTenth = 4800;

private:
    std::unique_ptr<QAudioSource> m_source;
    QBuffer m_buffer;
};
