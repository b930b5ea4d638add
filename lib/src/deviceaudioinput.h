#pragma once

#include <QAudio>
#include <QByteArray>
#include <QMetaObject>
#include <QMutex>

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

protected:
    // Starts the source in pull mode and returns the device that delivers the captured bytes.
    // Tests replace it to feed generated audio through any QIODevice.
    virtual QIODevice *startSource(QAudioSource *p_source);
    // The ready-read handler: collects what p_ioDevice has and hands over full blocks, with no lock
    // held while the signals go out.
    void readAvailable(QIODevice *p_ioDevice);

private:
    void makeAudioSource();
    void deleteAudioSource();
    void clearBuffer();
    AdvancedAudioDevice *currentDevice() const;

    QAudioSource *m_audioSource = nullptr;
    AdvancedAudioDevice *m_device = nullptr; // written in the GUI thread under m_stateMutex
    QIODevice *m_ioDevice = nullptr;
    QMetaObject::Connection m_readyReadConnection;
    QByteArray m_byteBuffer;
    QMutex m_bufferMutex;
    int m_workingBufferSize = 0;

    // Copies that the processing threads read: never the source itself, which the GUI thread
    // replaces.
    mutable QMutex m_stateMutex;
    QAudioFormat m_format;
};
