#pragma once

#include <QAudio>
#include <QByteArray>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QTimer>

#include "abstractaudioinput.h"

class AdvancedAudioDevice;
class QAudioSource;
class QIODevice;

// Captures the selected microphone through a QAudioSource in pull mode and hands the bytes over in
// blocks of at least one second. Selection, start, stop and capture run in the GUI thread; the four
// overrides may be called from any thread.
class DeviceAudioInput : public AbstractAudioInput
{
    Q_OBJECT

public:
    explicit DeviceAudioInput(QObject *p_parent = nullptr);
    ~DeviceAudioInput() override;

    // Audio the capture source holds for us between two reads.
    static constexpr qint64 captureBufferMicroseconds = 2000000;

    // Selects the microphone (not null) and prepares its capture source, not started.
    void setAudioDevice(AdvancedAudioDevice *p_device);
    void start();
    // Stops capturing and discards the bytes not yet handed over.
    void stop();

    QAudioFormat audioFormat() override;
    double dBOffsetFStoSPL() override;
    bool hasFrequencyResponse() override;
    QList<std::pair<double, double>> frequencyResponse() override;

    // Time without a byte from a running capture after which it counts as lost, and time of
    // exact zeros after which it counts as silent: longer than a block, so that the capture's own
    // hand-over never reaches it.
    static constexpr int defaultNoDataLimitMs = 2500;
    void setNoDataLimitMs(int p_ms);

    // Whether the running capture delivers exact zeros since longer than the limit.
    bool isSilent() const { return m_silent; }

Q_SIGNALS:
    // The running capture stopped by itself (with or without an error) or delivered no byte for
    // longer than the limit. The capture is stopped; emitted once per start, from the event loop.
    void captureLost();
    // The running capture delivers bytes, but only exact zeros, since longer than the limit: a
    // muted microphone, or on some backends one whose source was taken away. From the event loop.
    void silenceStarted();
    // A silence ended: the signal is back, or the capture stopped or was replaced. p_durationMs
    // runs from the last read that held a signal (or the start) to its end.
    void silenceEnded(qint64 p_durationMs);

protected:
    // Starts the source in pull mode and returns the device that delivers the captured bytes.
    // Tests replace it to feed generated audio through any QIODevice.
    virtual QIODevice *startSource(QAudioSource *p_source);
    // Whether a capture that stops or stays silent means the microphone is lost: only for a
    // microphone of the system (one known only by its name is captured from the default input).
    virtual bool watchesCapture() const;
    // The ready-read handler: collects what p_ioDevice has and hands over full blocks, with no lock
    // held while the signals go out.
    void readAvailable(QIODevice *p_ioDevice);
    // A running capture is gone: stop it and tell the receivers.
    void loseCapture(const char *p_reason);

private:
    void makeAudioSource();
    void deleteAudioSource();
    void clearBuffer();
    // The buffered whole frames, taken out of the buffer; m_bufferMutex held.
    QByteArray takeBlock();
    void onSourceStateChanged(QAudioSource *p_source, QAudio::State p_state);
    void onNoData();
    void onSilence();
    // Leaves the silent state, telling the receivers unless p_notify is false.
    void endSilence(bool p_notify);
    AdvancedAudioDevice *currentDevice() const;

    QAudioSource *m_audioSource = nullptr;
    AdvancedAudioDevice *m_device = nullptr; // written in the GUI thread under m_stateMutex
    QIODevice *m_ioDevice = nullptr;
    QMetaObject::Connection m_readyReadConnection;
    QByteArray m_byteBuffer;
    QMutex m_bufferMutex;
    int m_workingBufferSize = 0;
    QTimer m_noDataTimer;  // restarted by every read of a running capture that brings bytes
    QTimer m_silenceTimer; // restarted by every read of a running capture that brings a signal
    QElapsedTimer m_sinceSignal;
    bool m_capturing = false;
    bool m_silent = false;

    // Copies that the processing threads read: never the source itself, which the GUI thread
    // replaces.
    mutable QMutex m_stateMutex;
    QAudioFormat m_format;
};
