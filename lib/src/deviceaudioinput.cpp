#include "deviceaudioinput.h"

#include <QAudioSource>
#include <QDebug>
#include <QMutexLocker>

#include "advancedaudiodevice.h"

DeviceAudioInput::DeviceAudioInput(QObject *p_parent) : AbstractAudioInput(p_parent) {}

DeviceAudioInput::~DeviceAudioInput() { deleteAudioSource(); }

void DeviceAudioInput::makeAudioSource()
{
    const QAudioFormat format = m_device->format();
    m_audioSource = new QAudioSource(m_device->audioDevice(), format, this);
    // The system keeps this much audio while the GUI thread is busy; the backend's default (a
    // quarter of a second) loses samples whenever the thread stalls longer.
    m_audioSource->setBufferSize(format.bytesForDuration(captureBufferMicroseconds));
    const QString name = m_device->description().isEmpty() ? m_device->id() : m_device->description();
    connect(
        m_audioSource, &QAudioSource::stateChanged, m_audioSource,
        [name](QAudio::State p_state) { qDebug() << "State Changed : " << name << " : " << p_state; },
        Qt::DirectConnection);
    QMutexLocker lock(&m_stateMutex);
    m_format = format;
}

void DeviceAudioInput::deleteAudioSource()
{
    disconnect(m_readyReadConnection);
    m_ioDevice = nullptr;
    if (!m_audioSource)
        return;
    m_audioSource->stop();
    delete m_audioSource;
    m_audioSource = nullptr;
}

void DeviceAudioInput::clearBuffer()
{
    QMutexLocker lock(&m_bufferMutex);
    m_byteBuffer.clear();
    m_byteBuffer.reserve(m_workingBufferSize);
}

void DeviceAudioInput::setAudioDevice(AdvancedAudioDevice *p_device)
{
    if (!p_device || p_device == m_device)
        return;
    {
        QMutexLocker lock(&m_stateMutex);
        m_device = p_device;
    }
    deleteAudioSource();
    makeAudioSource();
    m_workingBufferSize = m_format.bytesForDuration(1000000);
    // Bytes of the previous microphone must not start the next block.
    clearBuffer();

    qDebug() << "Working Buffer Size : " << m_workingBufferSize << " : Buffer Size : "
             << m_audioSource->bufferSize() << " : Channel Count : " << m_format.channelCount();
    qDebug() << "Sample Rate : " << m_format.sampleRate() << " : Sample Size :  " << m_format.bytesPerSample();
    qDebug() << "Volume : " << m_audioSource->volume();
}

void DeviceAudioInput::start()
{
    if (!m_device)
        return;
    m_device->setVolumeAsdB(0.0, nullptr);
    deleteAudioSource();
    // A new capture is not continuous with what was buffered before.
    clearBuffer();
    makeAudioSource();
    m_audioSource->setVolume(1.0);
    m_ioDevice = startSource(m_audioSource);
    if (m_ioDevice) {
        QIODevice *ioDevice = m_ioDevice;
        m_readyReadConnection = connect(
            ioDevice, &QIODevice::readyRead, ioDevice, [this, ioDevice] { readAvailable(ioDevice); },
            Qt::DirectConnection);
    }
}

void DeviceAudioInput::stop()
{
    if (!m_audioSource)
        return;
    clearBuffer();
    disconnect(m_readyReadConnection);
    m_audioSource->stop();
}

QIODevice *DeviceAudioInput::startSource(QAudioSource *p_source) { return p_source->start(); }

void DeviceAudioInput::readAvailable(QIODevice *p_ioDevice)
{
    QByteArray block;
    {
        QMutexLocker lock(&m_bufferMutex);
        m_byteBuffer.append(p_ioDevice->readAll());
        if (m_byteBuffer.isEmpty() || m_byteBuffer.size() < m_workingBufferSize)
            return;
        // Whole frames only: a partial frame stays for the next block, so that the stream keeps
        // its sample alignment.
        const qsizetype frameBytes = m_format.bytesPerFrame();
        const qsizetype whole =
            frameBytes > 0 ? m_byteBuffer.size() - m_byteBuffer.size() % frameBytes : m_byteBuffer.size();
        if (whole == m_byteBuffer.size()) {
            block.swap(m_byteBuffer);
            m_byteBuffer.reserve(m_workingBufferSize);
        } else {
            block = m_byteBuffer.left(whole);
            m_byteBuffer.remove(0, whole);
        }
    }
    // Outside the lock: a receiver may stop or restart the capture, or select another microphone,
    // all of which take the buffer lock. Nothing of this object or of p_ioDevice (which a restart
    // deletes) is used after the signals.
    processInputData(block, QDateTime::currentDateTime());
}

AdvancedAudioDevice *DeviceAudioInput::currentDevice() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_device;
}

QAudioFormat DeviceAudioInput::audioFormat()
{
    QMutexLocker lock(&m_stateMutex);
    return m_format;
}

double DeviceAudioInput::dBOffsetFStoSPL()
{
    AdvancedAudioDevice *device = currentDevice();
    return device ? device->dBOffsetFStoSPL() : 0.0;
}

bool DeviceAudioInput::hasFrequencyResponse()
{
    AdvancedAudioDevice *device = currentDevice();
    return device && !device->frequencyResponse().isEmpty();
}

QList<std::pair<double, double>> DeviceAudioInput::frequencyResponse()
{
    AdvancedAudioDevice *device = currentDevice();
    return device ? device->frequencyResponse() : QList<std::pair<double, double>>();
}
