#pragma once

#include <QAudioFormat>
#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <memory>

#include "abstractaudioinput.h"
#include "abstractprocessingmodule.h"
#include "calibrationprocessingmodule.h"
#include "filterbankprocessingmodule.h"

// An audio input whose blocks the test pushes; the format, offset and response are set by the test
// and read by the modules' worker threads.
class TestAudioInput : public AbstractAudioInput
{
public:
    explicit TestAudioInput(int p_rate = 48000, double p_offset = 100.0)
        : AbstractAudioInput(nullptr)
        , m_rate(p_rate)
        , m_offset(p_offset)
    {
    }

    void setRate(int p_rate) { QMutexLocker l(&m_mutex); m_rate = p_rate; }
    void setResponse(const QList<std::pair<double, double>> &p_response)
    {
        QMutexLocker l(&m_mutex);
        m_response = p_response;
    }
    // Makes every offset request take a while, so that a block is processed for a long time.
    void setSlow(bool p_slow) { QMutexLocker l(&m_mutex); m_slow = p_slow; }
    // Each offset request returns p_step dB more than the one before, as if the microphone's
    // sensitivity were rewritten all the time.
    void setOffsetStep(double p_step) { QMutexLocker l(&m_mutex); m_offsetStep = p_step; }
    int offsetRequests() const { QMutexLocker l(&m_mutex); return m_offsetRequests; }

    void push(const QList<double> &p_samples) { Q_EMIT dataReady(p_samples, QDateTime::currentDateTime()); }

    QAudioFormat audioFormat() override
    {
        QMutexLocker l(&m_mutex);
        if (m_rate == 0)
            return QAudioFormat();
        QAudioFormat format;
        format.setSampleRate(m_rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    }
    double dBOffsetFStoSPL() override
    {
        bool slow;
        double offset;
        {
            QMutexLocker l(&m_mutex);
            slow = m_slow;
            offset = m_offset;
            m_offset += m_offsetStep;
            ++m_offsetRequests;
        }
        if (slow)
            QThread::msleep(2);
        return offset;
    }
    bool hasFrequencyResponse() override
    {
        QMutexLocker l(&m_mutex);
        return !m_response.isEmpty();
    }
    QList<std::pair<double, double>> frequencyResponse() override
    {
        QMutexLocker l(&m_mutex);
        return m_response;
    }

private:
    mutable QMutex m_mutex;
    int m_rate;
    double m_offset;
    bool m_slow = false;
    double m_offsetStep = 0.0;
    int m_offsetRequests = 0;
    QList<std::pair<double, double>> m_response;
};

// Sum of sines, continuous from one call of next() to the next.
struct ToneGenerator
{
    QList<std::pair<double, double>> tones; // (frequency Hz, amplitude)
    int rate = 48000;
    qint64 position = 0;

    QList<double> next(qsizetype p_count)
    {
        QList<double> out(p_count, 0.0);
        for (qsizetype i = 0; i < p_count; ++i, ++position)
            for (const auto &[f, a] : std::as_const(tones))
                out[i] += a * std::sin(2.0 * M_PI * f * double(position) / rate);
        return out;
    }
};

// Results of a module as they reach the GUI thread.
class ResultSink : public QObject
{
public:
    explicit ResultSink(AbstractProcessingModule *p_module)
    {
        connect(p_module, &AbstractProcessingModule::processingResultsReady, this,
                [this](const ProcessingResults &p_result) {
                    results.append(p_result);
                    threads.append(QThread::currentThread());
                });
    }
    QList<ProcessingResults> results;
    QList<QThread *> threads;
};

// Waits until the module's worker has handled every block queued so far, then delivers its results.
inline void flush(AbstractProcessingModule *p_module)
{
    QMetaObject::invokeMethod(p_module, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents();
}

using Response = QList<std::pair<double, double>>;

// Offset of the test inputs from dB re full scale to dB SPL.
constexpr double kOffset = 100.0;

// A filter-bank module on the input, initialised on its next block and running.
inline std::unique_ptr<FilterBankProcessingModule> runningFilterBank(TestAudioInput &p_input)
{
    auto module = std::make_unique<FilterBankProcessingModule>();
    module->setAudioInput(&p_input);
    module->setIntegrationTime(1.0);
    module->start();
    return module;
}

// The p_seconds results of a filter-bank module for a steady signal, pushed in one-second blocks
// after the first second, in which the filters settle.
inline QList<ProcessingResults> filterBankResults(ToneGenerator p_signal, int p_seconds, const Response &p_response = {})
{
    TestAudioInput input(p_signal.rate, kOffset);
    input.setResponse(p_response);
    auto module = runningFilterBank(input);
    ResultSink sink(module.get());
    for (int s = 0; s <= p_seconds; ++s)
        input.push(p_signal.next(p_signal.rate));
    flush(module.get());
    return sink.results;
}

// A running module of either kind on the input; its next block initialises it.
inline std::unique_ptr<AbstractProcessingModule> runningModule(bool p_calibration, TestAudioInput &p_input)
{
    std::unique_ptr<AbstractProcessingModule> module;
    if (p_calibration)
        module = std::make_unique<CalibrationProcessingModule>();
    else
        module = std::make_unique<FilterBankProcessingModule>();
    module->setAudioInput(&p_input);
    module->reset();
    module->start();
    return module;
}

// Equal value for value; NaN (the 16 kHz band lies above half of 22050 Hz) equals NaN.
inline bool sameValues(const QList<double> &p_a, const QList<double> &p_b)
{
    if (p_a.size() != p_b.size())
        return false;
    for (qsizetype i = 0; i < p_a.size(); ++i)
        if (!(p_a[i] == p_b[i] || (std::isnan(p_a[i]) && std::isnan(p_b[i]))))
            return false;
    return true;
}
