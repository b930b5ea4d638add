#pragma once

#include <QAudioFormat>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <utility>

#include "processingresults.h"

class AbstractAudioInput;
class QThread;

// Base of the modules that turn the audio input's blocks into one result per block of audio.
// A module lives in a worker thread of its own: blocks arrive there queued, results leave it
// queued. The control calls (setAudioInput, start, stop, reset, elapsed, isRunning) come from the
// GUI thread directly.
class AbstractProcessingModule : public QObject
{
    Q_OBJECT

public:
    AbstractProcessingModule();
    ~AbstractProcessingModule() override;

    // Stores the input (not owned). A connection to the previous input is moved to the new one.
    void setAudioInput(AbstractAudioInput *p_input);

    // The monotonic clock (ms) that times the runs; a steady clock unless replaced (tests).
    void setClock(std::function<qint64()> p_clock);

    // Run time in ms accumulated since the last reset(), including the current run.
    qint64 elapsed() const;
    bool isRunning() const;

    // Whether a result comes from a block taken since the last start(), stop() or reset(). A
    // result still on its way to the receiver's thread when the module was started, stopped or
    // reset (a new correction phase, say) belongs to what came before and is no longer current.
    bool isCurrent(const ProcessingResults &p_result) const { return p_result.generation == generation(); }
    // Counts the calls of start(), stop() and reset(): the generation that current results carry.
    quint64 generation() const { return m_generation.load(); }

public Q_SLOTS:
    virtual void start();
    virtual void stop();
    virtual void reset();
    virtual void processInputData(QList<double> p_data, qint64 p_elapsedMs, QDateTime p_time) = 0;

    void onInputDataReady(QList<double> p_data);

Q_SIGNALS:
    void processingResultsReady(ProcessingResults p_result);

protected:
    // The generation of the block being processed (worker thread): the results made from it carry it.
    quint64 blockGeneration() const { return m_blockGeneration; }

    // The input's offset from dB re full scale to dB SPL; 0 without input.
    double dBOffsetFStoSPL() const;
    // The input's capture format; a default format (sample rate 0) without input.
    QAudioFormat audioFormat() const;
    // The input's frequency response (Hz, dB); empty without input or response.
    QList<std::pair<double, double>> frequencyResponse() const;

    // While held, the current run adds nothing to elapsed(); startRunTime() (from the worker
    // thread) ends the hold and times the run from then on. holdRunTime() acts only while running
    // and start() and stop() end any hold: a module whose filters first have to settle holds its
    // run time right after start().
    void holdRunTime();
    void startRunTime();

    // Disconnects from the input, ends the worker thread's event loop and waits for it. Every
    // final class calls this first in its destructor, so that no block is processed while its
    // members are being destroyed.
    void stopWorker();

private:
    AbstractAudioInput *input() const;
    qint64 runTimeLocked() const; // the current run's time, with m_mutex held
    void connectInput();
    void disconnectInput();

    mutable QMutex m_mutex; // guards every member below except m_workerThread and the generations
    AbstractAudioInput *m_audioInput = nullptr;
    bool m_running = false;
    QThread *m_workerThread = nullptr;
    std::function<qint64()> m_clock;
    qint64 m_runStartMs = -1; // clock reading at the start of the timed run; -1 while not timed
    qint64 m_accumulatedElapsedMs = 0;
    bool m_runTimeHeld = false;
    qint64 m_sampleCount = 0;
    // The connection to the input's blocks and the run it delivers to: a block still queued for
    // the worker when the module stops belongs to that run and is dropped.
    QMetaObject::Connection m_inputConnection;
    quint64 m_run = 0;
    // Counts start(), stop() and reset() (GUI thread); read by the worker as it takes each block.
    std::atomic<quint64> m_generation{0};
    quint64 m_blockGeneration = 0; // worker thread only
};
