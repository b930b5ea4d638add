#include "deviceaudioinput.h"

#include <QAudioSource>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

#include "advancedaudiodevice.h"

namespace {

// Qt's PulseAudio backend sizes only its own ring buffer with setBufferSize(): the record stream
// it opens lets the server keep 1024 frames (21 ms) for us and drop the rest whenever our audio
// thread is held off longer, as on a loaded machine. libpulse lets a process choose the latency
// of the streams it opens: the server then keeps up to its own maximum (tens of seconds of this
// format) and hands it over every 100 ms, and setBufferSize() sizes what Qt keeps after that.
// A value set by the user stays. Done before the first capture source is made: libpulse reads it
// when a stream is opened.
void askForCaptureLatency()
{
#ifdef Q_OS_LINUX
    static const bool done = [] {
        if (qEnvironmentVariableIsEmpty("PULSE_LATENCY_MSEC"))
            qputenv("PULSE_LATENCY_MSEC", "100");
        return true;
    }();
    Q_UNUSED(done);
#endif
}

} // namespace

DeviceAudioInput::DeviceAudioInput(QObject *p_parent) : AbstractAudioInput(p_parent)
{
    askForCaptureLatency();
    m_noDataTimer.setSingleShot(true);
    m_noDataTimer.setInterval(defaultNoDataLimitMs);
    connect(&m_noDataTimer, &QTimer::timeout, this, &DeviceAudioInput::onNoData);
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setInterval(defaultNoDataLimitMs);
    connect(&m_silenceTimer, &QTimer::timeout, this, &DeviceAudioInput::onSilence);
}

void DeviceAudioInput::setNoDataLimitMs(int p_ms)
{
    m_noDataTimer.setInterval(p_ms);
    m_silenceTimer.setInterval(p_ms);
}

DeviceAudioInput::~DeviceAudioInput()
{
    endSilence(false);
    deleteAudioSource();
}

void DeviceAudioInput::makeAudioSource()
{
    const QAudioFormat format = m_device->format();
    m_audioSource = new QAudioSource(m_device->audioDevice(), format, this);
    // Qt keeps this much audio while the GUI thread is busy; the backend's default (a quarter of
    // a second) loses samples whenever the thread stalls longer. On PulseAudio the server's part
    // comes from askForCaptureLatency().
    m_audioSource->setBufferSize(format.bytesForDuration(captureBufferMicroseconds));
    const QString name = m_device->description().isEmpty() ? m_device->id() : m_device->description();
    QAudioSource *source = m_audioSource;
    connect(
        m_audioSource, &QAudioSource::stateChanged, m_audioSource,
        [this, name, source](QAudio::State p_state) {
            qDebug() << "State Changed : " << name << " : " << p_state;
            onSourceStateChanged(source, p_state);
        },
        Qt::DirectConnection);
    QMutexLocker lock(&m_stateMutex);
    m_format = format;
}

void DeviceAudioInput::deleteAudioSource()
{
    m_capturing = false;
    m_noDataTimer.stop();
    m_silenceTimer.stop();
    endSilence(true);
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

    qDebug() << "Working Buffer Size : " << m_workingBufferSize
             << " : Buffer Size : " << m_audioSource->bufferSize()
             << " : Channel Count : " << m_format.channelCount();
    qDebug() << "Sample Rate : " << m_format.sampleRate()
             << " : Sample Size :  " << m_format.bytesPerSample();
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
        m_capturing = watchesCapture();
        if (m_capturing) {
            m_noDataTimer.start();
            m_silenceTimer.start();
            m_sinceSignal.start();
        }
    } else if (watchesCapture()) {
        loseCapture("the source did not start");
    }
}

bool DeviceAudioInput::watchesCapture() const
{
    return m_device && !m_device->audioDevice().isNull();
}

void DeviceAudioInput::stop()
{
    if (!m_audioSource)
        return;
    m_capturing = false;
    m_noDataTimer.stop();
    m_silenceTimer.stop();
    endSilence(true);
    clearBuffer();
    disconnect(m_readyReadConnection);
    m_audioSource->stop();
}

void DeviceAudioInput::onSourceStateChanged(QAudioSource *p_source, QAudio::State p_state)
{
    // Our own stop() ends the capture first; a source that stops while it runs stopped by itself.
    if (m_capturing && p_source == m_audioSource && p_state == QAudio::StoppedState)
        loseCapture(p_source->error() != QAudio::NoError ? "the source stopped with an error"
                                                         : "the source stopped by itself");
}

void DeviceAudioInput::onNoData()
{
    if (!m_capturing)
        return;
    // Bytes may be waiting behind a busy event loop: that is a late capture, not a lost one.
    if (m_ioDevice && m_ioDevice->bytesAvailable() > 0) {
        readAvailable(m_ioDevice);
        if (!m_capturing || m_noDataTimer.isActive())
            return;
    }
    loseCapture("no byte arrived");
}

void DeviceAudioInput::onSilence()
{
    if (!m_capturing || m_silent)
        return;
    if (m_ioDevice && m_ioDevice->bytesAvailable() > 0) {
        readAvailable(m_ioDevice);
        if (!m_capturing || m_silenceTimer.isActive())
            return;
    }
    m_silent = true;
    Q_EMIT silenceStarted();
}

void DeviceAudioInput::endSilence(bool p_notify)
{
    if (!m_silent)
        return;
    m_silent = false;
    if (p_notify)
        Q_EMIT silenceEnded(m_sinceSignal.elapsed());
}

void DeviceAudioInput::loseCapture(const char *p_reason)
{
    qWarning() << "Capture of" << (m_device ? m_device->id() : QString()) << "lost:" << p_reason;
    stop();
    // Outside the source's own signal: receivers may delete and replace it.
    QMetaObject::invokeMethod(this, &DeviceAudioInput::captureLost, Qt::QueuedConnection);
}

QIODevice *DeviceAudioInput::startSource(QAudioSource *p_source)
{
    QIODevice *ioDevice = p_source->start();
    // A source that could not open the microphone has stopped within start().
    if (p_source->state() == QAudio::StoppedState && p_source->error() != QAudio::NoError)
        return nullptr;
    return ioDevice;
}

void DeviceAudioInput::readAvailable(QIODevice *p_ioDevice)
{
    QByteArray block;
    bool signalBack = false;
    {
        QMutexLocker lock(&m_bufferMutex);
        const QByteArray bytes = p_ioDevice->readAll();
        if (m_capturing && !bytes.isEmpty()) {
            m_noDataTimer.start();
            // Exact zeros are no signal: no microphone delivers them, its own noise being above
            // the last bit, but a muted one does.
            if (std::any_of(bytes.cbegin(), bytes.cend(), [](char p_byte) { return p_byte != 0; })) {
                m_silenceTimer.start();
                signalBack = m_silent;
                if (!signalBack)
                    m_sinceSignal.start();
            }
        }
        m_byteBuffer.append(bytes);
        if (!m_byteBuffer.isEmpty() && m_byteBuffer.size() >= m_workingBufferSize)
            block = takeBlock();
    }
    if (signalBack) {
        endSilence(true);
        m_sinceSignal.start();
    }
    // Outside the lock: a receiver may stop or restart the capture, or select another microphone,
    // all of which take the buffer lock. Nothing of this object or of p_ioDevice (which a restart
    // deletes) is used after the signals.
    if (!block.isEmpty())
        processInputData(block, QDateTime::currentDateTime());
}

QByteArray DeviceAudioInput::takeBlock()
{
    // Whole frames only: a partial frame stays for the next block, so that the stream keeps its
    // sample alignment.
    QByteArray block;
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
    return block;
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
