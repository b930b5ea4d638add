#include "abstractprocessingmodule.h"

#include <QMutexLocker>
#include <QThread>

#include <chrono>

#include "abstractaudioinput.h"

AbstractProcessingModule::AbstractProcessingModule()
    : QObject(nullptr), m_clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      })
{
    // Results travel by value through queued connections.
    qRegisterMetaType<ProcessingResults>("ProcessingResults");

    m_workerThread = new QThread;
    m_workerThread->setObjectName(QStringLiteral("processing worker"));
    moveToThread(m_workerThread);
    m_workerThread->start(QThread::InheritPriority);
}

AbstractProcessingModule::~AbstractProcessingModule()
{
    stopWorker();
    delete m_workerThread;
}

void AbstractProcessingModule::stopWorker()
{
    {
        QMutexLocker locker(&m_mutex);
        disconnectInput();
    }
    m_workerThread->quit();
    m_workerThread->wait();
}

void AbstractProcessingModule::setAudioInput(AbstractAudioInput *p_input)
{
    QMutexLocker locker(&m_mutex);
    if (p_input == m_audioInput)
        return;
    // A running module keeps receiving from its current input only, so that stop() can end it.
    disconnectInput();
    m_audioInput = p_input;
    if (m_running)
        connectInput();
}

void AbstractProcessingModule::setClock(std::function<qint64()> p_clock)
{
    QMutexLocker locker(&m_mutex);
    m_clock = std::move(p_clock);
}

qint64 AbstractProcessingModule::elapsed() const
{
    QMutexLocker locker(&m_mutex);
    return m_accumulatedElapsedMs + runTimeLocked();
}

qint64 AbstractProcessingModule::runTimeLocked() const
{
    return m_runStartMs >= 0 && !m_runTimeHeld ? m_clock() - m_runStartMs : 0;
}

void AbstractProcessingModule::holdRunTime()
{
    QMutexLocker locker(&m_mutex);
    if (m_running)
        m_runTimeHeld = true;
}

void AbstractProcessingModule::startRunTime()
{
    QMutexLocker locker(&m_mutex);
    if (!m_runTimeHeld)
        return;
    m_runTimeHeld = false;
    if (m_runStartMs >= 0)
        m_runStartMs = m_clock();
}

bool AbstractProcessingModule::isRunning() const
{
    QMutexLocker locker(&m_mutex);
    return m_running;
}

void AbstractProcessingModule::start()
{
    QMutexLocker locker(&m_mutex);
    if (!m_audioInput)
        return;
    // A restart while running keeps the run time so far.
    m_accumulatedElapsedMs += runTimeLocked();
    m_runTimeHeld = false;
    m_running = true;
    m_runStartMs = m_clock();
    m_sampleCount = 0;
    connectInput();
    ++m_generation;
}

void AbstractProcessingModule::stop()
{
    QMutexLocker locker(&m_mutex);
    if (!m_audioInput)
        return;
    disconnectInput();
    m_running = false;
    m_accumulatedElapsedMs += runTimeLocked();
    m_runStartMs = -1;
    m_runTimeHeld = false;
    ++m_generation;
}

void AbstractProcessingModule::reset()
{
    QMutexLocker locker(&m_mutex);
    if (m_audioInput)
        m_accumulatedElapsedMs = 0;
    ++m_generation;
}

void AbstractProcessingModule::onInputDataReady(QList<double> p_data)
{
    // Before the block is looked at: a reset that comes later finds its results stale, and a
    // reset that came earlier has already marked the module for a new start.
    m_blockGeneration = m_generation.load();
    qint64 samples;
    {
        QMutexLocker locker(&m_mutex);
        m_sampleCount += p_data.size();
        samples = m_sampleCount;
    }
    const qint64 rate = audioFormat().sampleRate();
    const qint64 elapsedMs = rate > 0 ? samples * 1000 / rate : 0;
    processInputData(std::move(p_data), elapsedMs, QDateTime::currentDateTime());
}

double AbstractProcessingModule::dBOffsetFStoSPL() const
{
    AbstractAudioInput *in = input();
    return in ? in->dBOffsetFStoSPL() : 0.0;
}

QAudioFormat AbstractProcessingModule::audioFormat() const
{
    AbstractAudioInput *in = input();
    return in ? in->audioFormat() : QAudioFormat();
}

QList<std::pair<double, double>> AbstractProcessingModule::frequencyResponse() const
{
    AbstractAudioInput *in = input();
    if (!in || !in->hasFrequencyResponse())
        return {};
    return in->frequencyResponse();
}

AbstractAudioInput *AbstractProcessingModule::input() const
{
    QMutexLocker locker(&m_mutex);
    return m_audioInput;
}

// Both helpers run with m_mutex held.
void AbstractProcessingModule::connectInput()
{
    if (!m_audioInput || m_inputConnection)
        return;
    const quint64 run = ++m_run;
    m_inputConnection =
        connect(m_audioInput, &AbstractAudioInput::dataReady, this, [this, run](QList<double> p_data) {
            {
                QMutexLocker locker(&m_mutex);
                if (run != m_run || !m_running)
                    return;
            }
            onInputDataReady(std::move(p_data));
        });
}

void AbstractProcessingModule::disconnectInput()
{
    disconnect(m_inputConnection);
    m_inputConnection = {};
}
