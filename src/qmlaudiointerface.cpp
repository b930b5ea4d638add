#include "qmlaudiointerface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMediaDevices>
#include <QScopedValueRollback>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "acquisitionmgr.h"
#include "advancedaudiodevice.h"
#include "appdirectories.h"
#include "applicationsettings.h"
#include "appmgr.h"
#include "calibrationprocessingmodule.h"
#include "datamusicrecordmgr.h"
#include "filterbankprocessingmodule.h"
#include "musiclevelprocessingmodule.h"
#include "signalprocessingtoolbox.h"
#include "timeofday.h"

namespace {

constexpr qint64 kConsoleCorrectionMs = 30000;
constexpr qint64 kCalibrationStableMs = 10000;
constexpr double kCalibratorLevel = 94.0;
const QString kMicrophoneFilter = QStringLiteral("UMM");

using State = MusicLevelProcessingModule::State;

// The states in which the capture runs for the level state machine.
bool isMeasuringState(QMLAudioInterfaceSource::RecordState p_state)
{
    return p_state == QMLAudioInterfaceSource::StateRoomCorrection ||
           p_state == QMLAudioInterfaceSource::StateConsoleCorrection ||
           p_state == QMLAudioInterfaceSource::StateMeasurement;
}

bool isCorrectionState(QMLAudioInterfaceSource::RecordState p_state)
{
    return p_state >= QMLAudioInterfaceSource::StateRoomCorrection &&
           p_state <= QMLAudioInterfaceSource::StateConsoleCorrectionDone;
}

// Colour class of a level against an integer maximum; 0 keeps the current class.
int colourClass(double p_value, int p_max)
{
    const double low = double(p_max - 3);
    if (p_value < low)
        return 1;
    if (p_value > low && p_value < double(p_max))
        return 2;
    if (p_value > double(p_max))
        return 3;
    return 0;
}

// A write of what only the program sets, arriving through the meta-object or a push slot.
void refuseWrite(const char *p_property)
{
    qWarning().noquote() << QStringLiteral("Refused remote write of %1 : read-only for clients")
                                .arg(QLatin1String(p_property));
}

ApplicationSettings *settings()
{
    return ApplicationSettings::instance();
}
DataMusicRecordMgr *recordMgr()
{
    return DataMusicRecordMgr::instance();
}

} // namespace

ControllerEnvironment ControllerEnvironment::system()
{
    ControllerEnvironment environment;
    environment.audioInputs = [] {
        QList<AudioInput> inputs;
        const QList<QAudioDevice> devices = QMediaDevices::audioInputs();
        for (const QAudioDevice &device : devices)
            inputs.append({QString::fromUtf8(device.id()), device.description(), device});
        return inputs;
    };
    environment.watchAudioInputs = [](QObject *p_context, std::function<void()> p_changed) {
        auto *devices = new QMediaDevices(p_context);
        QObject::connect(devices, &QMediaDevices::audioInputsChanged, p_context, std::move(p_changed));
    };
    environment.monotonicMs = [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.takeScreenshot = [](bool p_all, QString p_folder, bool p_showMessage) {
        AcquisitionMgr::instance()->takeScreenshot(p_all, p_folder, p_showMessage);
    };
    return environment;
}

QMLAudioInterface *QMLAudioInterface::instance()
{
    static QMLAudioInterface controller;
    return &controller;
}

QMLAudioInterface::QMLAudioInterface(QObject *p_parent, ControllerEnvironment p_environment)
    : QMLAudioInterfaceSimpleSource(p_parent), m_environment(std::move(p_environment))
{
    qRegisterMetaType<ProcessingResults>("ProcessingResults");

    m_calibrationModule = new CalibrationProcessingModule();
    connect(m_calibrationModule, &CalibrationProcessingModule::processingResultsReady, this,
            &QMLAudioInterface::onCalibrationProcessingResultsReady);

    m_filterBankModule = new FilterBankProcessingModule();
    connect(m_filterBankModule, &FilterBankProcessingModule::processingResultsReady, this,
            [this](const ProcessingResults &p_result) {
                if (m_filterBankModule->isCurrent(p_result))
                    onFilterBankResult();
            });

    m_levelModule = new MusicLevelProcessingModule(nullptr);
    m_levelModule->setProcessingModule(m_filterBankModule);

    DataMusicRecordMgr *records = recordMgr();
    // A record started without an event name must still land in the data folder.
    records->m_dataDir = dataDir();

    // The controller's level handler runs before the record manager's.
    connect(m_levelModule, &MusicLevelProcessingModule::musicLevelResultsReady, this,
            &QMLAudioInterface::onMusicLevelResultsReady);
    connect(m_levelModule, &MusicLevelProcessingModule::error, AppMgr::instance(), &AppMgr::showMessage);
    connect(m_levelModule, &MusicLevelProcessingModule::stateChanged, this,
            [this](State p_state) { QMLAudioInterfaceSimpleSource::setRecordState(RecordState(p_state)); });
    connect(settings(), &ApplicationSettings::roomIndexChanged, this, [this] { refreshCorrection(); });
    connect(this, &QMLAudioInterface::deviceIndexChanged, this, &QMLAudioInterface::onDeviceIndexChanged);
    connect(m_levelModule, &MusicLevelProcessingModule::correctionMeasureAdded, this,
            &QMLAudioInterface::onCorrectionMeasureAdded);
    connect(m_levelModule, &MusicLevelProcessingModule::musicCorrectionResultsReady, this,
            &QMLAudioInterface::onMusicCorrectionResultsReady);
    connect(m_levelModule, &MusicLevelProcessingModule::musicLevelResultsReady, records,
            &DataMusicRecordMgr::onMusicLevelResultsReady);
    connect(m_levelModule, &MusicLevelProcessingModule::musicCorrectionResultsReady, records,
            &DataMusicRecordMgr::onMusicCorrectionResultsReady);
    connect(records, &DataMusicRecordMgr::correctionNameChanged, this,
            [this](const QString &p_name) { SimpleSource::setCorrectionName(p_name); });
    connect(records, &DataMusicRecordMgr::lAeqOverrunCountChanged, this,
            [this](int p_count) { SimpleSource::setLAeqOverrunCount(p_count); });
    connect(records, &DataMusicRecordMgr::lAeqOverrunTimeChanged, this,
            [this](qlonglong p_time) { SimpleSource::setLAeqOverrunTime(p_time); });
    connect(records, &DataMusicRecordMgr::lCeqOverrunCountChanged, this,
            [this](int p_count) { SimpleSource::setLCeqOverrunCount(p_count); });
    connect(records, &DataMusicRecordMgr::lCeqOverrunTimeChanged, this,
            [this](qlonglong p_time) { SimpleSource::setLCeqOverrunTime(p_time); });

    m_recordStartTimer.setSingleShot(true);
    m_recordEndTimer.setSingleShot(true);
    // Hours ahead: a coarse timer could start or end a concert minutes late.
    m_recordStartTimer.setTimerType(Qt::PreciseTimer);
    m_recordEndTimer.setTimerType(Qt::PreciseTimer);
    m_elapsedRefreshTimer.setInterval(500);
    m_elapsedRefreshTimer.start();
    connect(&m_recordStartTimer, &QTimer::timeout, this, &QMLAudioInterface::onRecordStartTimeout);
    connect(&m_recordEndTimer, &QTimer::timeout, this, &QMLAudioInterface::onRecordEndTimeout);
    connect(&m_elapsedRefreshTimer, &QTimer::timeout, this, &QMLAudioInterface::updateElapsedTime);

    m_audioInput = new DeviceAudioInput(nullptr);
    m_audioInputModel = new QMLAudioInputModel(nullptr);

    SimpleSource::setOctaveASpectrums(QList<double>(10, 0.0));
    SimpleSource::setOctaveCSpectrums(QList<double>(10, 0.0));
    SimpleSource::setOctaveFrequencies(octaveBandList());

    m_correctionModel = new QMLCorrectionModel();
    m_correctionResultModel = new QMLCorrectionResultModel();
    m_correctionResultModel->appendRow(0, octaveBandList());
    connect(AppMgr::instance(), &AppMgr::localeChanged, m_correctionResultModel,
            &QMLCorrectionResultModel::retranslate);

    m_realTimeModel = new QMLRealTimeModel(nullptr);

    // A microphone unplugged or plugged while the program runs is noticed as the refresh
    // button would notice it; a capture that dies under a listed microphone as well.
    connect(m_audioInput, &DeviceAudioInput::captureLost, this, &QMLAudioInterface::onCaptureLost);
    connect(m_audioInput, &DeviceAudioInput::silenceStarted, this, &QMLAudioInterface::onSilenceStarted);
    connect(m_audioInput, &DeviceAudioInput::silenceEnded, this, &QMLAudioInterface::onSilenceEnded);
    if (m_environment.watchAudioInputs)
        m_environment.watchAudioInputs(this, [this] { onAudioInputsChanged(); });
    refresh();
}

QMLAudioInterface::~QMLAudioInterface()
{
    shutDown();
    delete m_levelModule;
    delete m_audioInputModel;
    delete m_correctionModel;
    delete m_correctionResultModel;
    delete m_realTimeModel;
}

void QMLAudioInterface::shutDown()
{
    if (!m_audioInput)
        return;
    if (calibrationStarted())
        restoreCalibrationDevice();
    // A record ends as Stop ends it, with the maxima and integration times in force: its summary
    // is written; the minutes already on disk stay.
    if (audioRecording()) {
        handOverRecordSettings();
        recordMgr()->stop();
        QMLAudioInterfaceSimpleSource::setAudioRecording(false);
    }
    m_recordStartTimer.stop();
    m_recordEndTimer.stop();
    m_elapsedRefreshTimer.stop();
    // The system's device list is watched no longer; each module quits and joins its worker
    // thread; the capture lets go of its device.
    qDeleteAll(findChildren<QMediaDevices *>(Qt::FindDirectChildrenOnly));
    // The level module outlives the filter bank: it lets go of it first.
    m_levelModule->setProcessingModule(nullptr);
    delete m_filterBankModule;
    m_filterBankModule = nullptr;
    delete m_calibrationModule;
    m_calibrationModule = nullptr;
    delete m_audioInput;
    m_audioInput = nullptr;
}

QList<double> QMLAudioInterface::octaveBandList()
{
    // Whole hertz, as the bands are labelled: 31 for 31.5 Hz.
    QList<double> bands = SignalProcessingToolbox::octaveNominalFrequencies();
    for (double &band : bands)
        band = std::floor(band);
    return bands;
}

qint64 QMLAudioInterface::nowMs() const
{
    return m_environment.monotonicMs();
}

void QMLAudioInterface::startStopwatch(Stopwatch &p_watch) const
{
    p_watch.startMs = nowMs();
}

qint64 QMLAudioInterface::elapsedMs(const Stopwatch &p_watch) const
{
    return p_watch.isValid() ? nowMs() - p_watch.startMs : 0;
}

void QMLAudioInterface::showMessage(const QString &p_text)
{
    emit AppMgr::instance()->messageChanged(p_text);
}

DeviceAudioInput *QMLAudioInterface::audioInput()
{
    return m_audioInput;
}
QMLAudioInputModel *QMLAudioInterface::audioInputModel()
{
    return m_audioInputModel;
}
QMLCorrectionModel *QMLAudioInterface::correctionModel()
{
    return m_correctionModel;
}
QMLCorrectionResultModel *QMLAudioInterface::correctionResultModel()
{
    return m_correctionResultModel;
}
QMLRealTimeModel *QMLAudioInterface::realTimeModel()
{
    return m_realTimeModel;
}
QDate QMLAudioInterface::eventDate()
{
    return m_eventDate;
}
double QMLAudioInterface::newSensitivity()
{
    return m_newSensitivity;
}
void QMLAudioInterface::onTimeout()
{
}

AdvancedAudioDevice *QMLAudioInterface::selectedDevice()
{
    return m_audioInputModel->deviceFromId(settings()->inputDeviceId());
}

// ---------------------------------------------------------------------------------------------
// Microphones

void QMLAudioInterface::refresh()
{
    const QList<ControllerEnvironment::AudioInput> inputs = m_environment.audioInputs();
    QStringList gone = m_audioInputModel->deviceIdList();
    for (const ControllerEnvironment::AudioInput &input : inputs) {
        if (m_audioInputModel->deviceFromId(input.id)) {
            gone.removeOne(input.id);
            continue;
        }
        if (!input.description.contains(kMicrophoneFilter, Qt::CaseSensitive))
            continue;
        const QAudioDevice &device = input.device;
        const QAudioFormat preferred = device.preferredFormat();
        qDebug() << "New device : " << input.id << " : " << input.description;
        qDebug() << "Supported formats : " << device.supportedSampleFormats();
        qDebug() << "Minimum channel counts : " << device.minimumChannelCount();
        qDebug() << "Maximum channel counts : " << device.maximumChannelCount();
        qDebug() << "Minimum sample rate : " << device.minimumSampleRate();
        qDebug() << "Maximum sample rate : " << device.maximumSampleRate();
        qDebug() << "Preferred sample format : " << preferred.sampleFormat();
        qDebug() << "Preferred channel count : " << preferred.channelCount();
        qDebug() << "Preferred sample rate : " << preferred.sampleRate();
        auto *microphone = device.isNull() ? new AdvancedAudioDevice(this, input.id, input.description)
                                           : new AdvancedAudioDevice(this, device);
        m_audioInputModel->addDevice(microphone);
    }
    for (const QString &id : std::as_const(gone)) {
        qDebug() << "Remove device : " << id;
        m_audioInputModel->removeDevice(id);
    }

    const QStringList ids = m_audioInputModel->deviceIdList();
    const QString stored = settings()->inputDeviceId();
    if (stored.isEmpty() && !ids.isEmpty()) {
        settings()->setInputDeviceId(ids.first());
        selectRow(m_audioInputModel->indexFromId(ids.first()));
    } else {
        // The stored microphone while it is listed; none while it is not, never another one.
        selectRow(m_audioInputModel->indexFromId(stored), true);
    }
}

bool QMLAudioInterface::isListed(const QString &p_id) const
{
    const QList<ControllerEnvironment::AudioInput> inputs = m_environment.audioInputs();
    return std::any_of(inputs.cbegin(), inputs.cend(),
                       [&p_id](const auto &p_input) { return p_input.id == p_id; });
}

void QMLAudioInterface::onAudioInputsChanged()
{
    refresh();
    // Where a source taken away looks like a muted one (PulseAudio moves the capture to another
    // source, which delivers zeros), a silent capture starts again on the microphone as the system
    // now lists it: one that came back is captured again.
    if (m_noSignal && (audioMeasuring() || calibrationStarted()) && selectedDevice()) {
        qInfo() << "Audio inputs changed while the microphone brings no signal: capture started again";
        m_audioInput->start();
    }
}

void QMLAudioInterface::onCaptureLost()
{
    AdvancedAudioDevice *device = selectedDevice();
    if (!device || !(audioMeasuring() || calibrationStarted()))
        return;
    qWarning() << "Microphone" << device->id() << "lost while capturing";
    if (calibrationStarted())
        cancelCalibration();
    if (audioMeasuring() || audioRecording())
        stopAfterDeviceLoss();
    // A microphone that the system no longer lists leaves the list, and the header shows it
    // missing; the stored choice stays, so that it is selected again once it is back.
    refresh();
}

void QMLAudioInterface::onSilenceStarted()
{
    AdvancedAudioDevice *device = selectedDevice();
    if (!device || !(audioMeasuring() || calibrationStarted()))
        return;
    if (!isListed(device->id())) {
        qWarning() << "Microphone" << device->id() << "no longer listed by the system";
        onCaptureLost();
        return;
    }
    // Muted, its level at 0, or on some backends its source taken away: nothing tells these apart.
    qWarning().noquote() << "No signal from microphone" << device->id()
                         << "(exact zeros): its seconds are not measured; measuring and recording go on";
    m_noSignal = true;
    emit noSignalChanged();
}

void QMLAudioInterface::onSilenceEnded(qint64 p_durationMs)
{
    if (!m_noSignal)
        return;
    qInfo().noquote() << QStringLiteral("No signal from microphone %1 for %2 s")
                             .arg(settings()->inputDeviceId())
                             .arg(double(p_durationMs) / 1000.0, 0, 'f', 1);
    m_noSignal = false;
    emit noSignalChanged();
}

void QMLAudioInterface::setDeviceIndex(int p_deviceIndex)
{
    // Only a row of the list, or none while nothing depends on the microphone: the loss of the
    // microphone is what the list itself reports.
    const int count = m_audioInputModel->rowCount();
    const bool busy = audioMeasuring() || audioRecording() || calibrationStarted();
    if (p_deviceIndex < -1 || p_deviceIndex >= count || (p_deviceIndex == -1 && busy)) {
        qWarning() << "Refused microphone row" << p_deviceIndex << "of" << count
                   << (busy ? "while in use" : "");
        return;
    }
    // A running measurement or record keeps its microphone (its calibration, correction and record
    // header), as the window keeps it; a row that still names that microphone is no change.
    if ((audioMeasuring() || audioRecording()) && p_deviceIndex >= 0 &&
        m_audioInputModel->data(m_audioInputModel->index(p_deviceIndex), QMLAudioInputModel::IdRole)
                .toString() != settings()->inputDeviceId()) {
        qWarning() << "Refused microphone row" << p_deviceIndex << "of" << count
                   << "while measuring or recording: the running measurement keeps its microphone";
        return;
    }
    selectRow(p_deviceIndex);
}

void QMLAudioInterface::selectRow(int p_row, bool p_keepStored)
{
    const QScopedValueRollback<bool> keep(m_keepStoredInput, p_keepStored);
    QMLAudioInterfaceSimpleSource::setDeviceIndex(std::max(-1, p_row));
}

void QMLAudioInterface::onDeviceIndexChanged(int p_index)
{
    const int count = m_audioInputModel->rowCount();
    AdvancedAudioDevice *device = nullptr;
    if (p_index >= 0 && p_index < count)
        device = m_audioInputModel->deviceFromId(
            m_audioInputModel->data(m_audioInputModel->index(p_index), QMLAudioInputModel::IdRole)
                .toString());

    if (device) {
        // A calibration belongs to its microphone: another one starts from nothing.
        if (calibrationStarted() && m_calibrationDevice && m_calibrationDevice != device)
            endCalibration(CalibrationEnd(RestoreDevice) | StopCapture);
        const bool capturing = audioMeasuring() || calibrationStarted();
        const bool otherDevice = settings()->inputDeviceId() != device->id();
        settings()->setInputDeviceId(device->id());
        m_audioInput->setAudioDevice(device);
        // A new microphone gets a capture source of its own: keep a running capture running.
        if (capturing && otherDevice)
            m_audioInput->start();
        emit audioInputModelChanged();
        m_calibrationModule->setAudioInput(m_audioInput);
        m_filterBankModule->setAudioInput(m_audioInput);
        refreshCorrection();
        qDebug() << "Listening on input : " << p_index << " : "
                 << (device->description().isEmpty() ? device->id() : device->description());
        return;
    }

    // The selected microphone is gone: nothing may go on measuring or recording without it.
    if (audioMeasuring() || audioRecording())
        stopAfterDeviceLoss();
    if (calibrationStarted())
        endCalibration(CalibrationEnd(RestoreDevice) | StopCapture);
    m_calibrationModule->stop();
    m_calibrationModule->setAudioInput(nullptr);
    m_filterBankModule->stop();
    m_filterBankModule->setAudioInput(nullptr);
    if (p_index < 0) {
        if (!m_keepStoredInput)
            settings()->setInputDeviceId(QString());
    } else if (p_index >= count) {
        settings()->setInputDeviceId(QString());
        selectRow(count - 1);
    }
}

void QMLAudioInterface::stopAfterDeviceLoss()
{
    // Leaving the mode stops measuring and recording the way the operator would.
    if (recordMode() != ModeUndefined)
        setRecordMode(ModeUndefined);
    switch (m_levelModule->state()) {
    case MusicLevelProcessingModule::Measurement:
    case MusicLevelProcessingModule::ConsoleCorrection:
        m_levelModule->stop();
        break;
    case MusicLevelProcessingModule::RoomCorrection:
        m_levelModule->pauseRoomCorrection();
        break;
    default:
        break;
    }
    setAudioRecording(false);
    setAudioMeasuring(false);
    m_audioInput->stop();
    publishLevelState();
    updateElapsedTime();
    showMessage(tr("Device disconnected : measuring and recording stopped."));
}

// ---------------------------------------------------------------------------------------------
// Measuring, recording, event

void QMLAudioInterface::resetDisplayedValues()
{
    SimpleSource::setOctaveFrequencies(octaveBandList());
    SimpleSource::setOctaveASpectrums(QList<double>(10, 0.0));
    SimpleSource::setOctaveCSpectrums(QList<double>(10, 0.0));
    SimpleSource::setRawLAeq(0);
    SimpleSource::setFastLAeq(0);
    SimpleSource::setFastLAeqThemeIndex(0);
    SimpleSource::setSlowLAeq(0);
    SimpleSource::setSlowLAeqThemeIndex(0);
    SimpleSource::setSlowMaxLAeq(0);
    SimpleSource::setRawLCeq(0);
    SimpleSource::setFastLCeq(0);
    SimpleSource::setFastLCeqThemeIndex(0);
    SimpleSource::setSlowLCeq(0);
    SimpleSource::setSlowLCeqThemeIndex(0);
    SimpleSource::setSlowMaxLCeq(0);
}

void QMLAudioInterface::setAudioMeasuring(bool p_audioMesauring)
{
    if (p_audioMesauring == audioMeasuring())
        return;
    // No record outlives its measurement; leaving the mode may already switch measuring off.
    if (!p_audioMesauring && audioRecording()) {
        endRecording();
        if (!audioMeasuring())
            return;
    }
    // Switching off is always possible; only switching on needs a usable, calibrated microphone.
    if (p_audioMesauring) {
        AdvancedAudioDevice *device = selectedDevice();
        if (!device) {
            showMessage(tr("No Device Found."));
            return;
        }
        if (!isListed(device->id())) {
            showMessage(tr("Device not valid : Ensure that the device is properly connected."));
            return;
        }
        // A microphone being calibrated has no valid sensitivity yet.
        if (!device->calibrated() || calibrationStarted()) {
            showMessage(tr("Device not calibrated : Ensure that the device is calibrated."));
            return;
        }
    }
    resetDisplayedValues();
    if (p_audioMesauring) {
        m_audioInput->start();
        m_filterBankModule->start();
    } else {
        m_audioInput->stop();
        m_filterBankModule->stop();
    }
    QMLAudioInterfaceSimpleSource::setAudioMeasuring(p_audioMesauring);
}

void QMLAudioInterface::setAudioRecording(bool p_audioRecording)
{
    if (p_audioRecording == audioRecording())
        return;
    // Every record line stands for a measured minute.
    if (p_audioRecording && !(audioMeasuring() && recordState() == StateMeasurement)) {
        qWarning() << "Recording refused: no measurement runs";
        return;
    }
    DataMusicRecordMgr *records = recordMgr();
    handOverRecordSettings();
    if (!p_audioRecording) {
        records->stop();
    } else if (!records->start()) {
        // A record without its file is no record: nothing may count or run on behind the user.
        const QString reason = recordFailureReason();
        records->stop();
        qWarning().noquote() << "Recording could not start:" << reason;
        showMessage(tr("Recording could not start: %1").arg(reason));
        return;
    }
    QMLAudioInterfaceSimpleSource::setAudioRecording(p_audioRecording);
}

void QMLAudioInterface::handOverRecordSettings()
{
    DataMusicRecordMgr *records = recordMgr();
    records->m_maxdBA = double(settings()->maxdBA());
    records->m_maxdBC = double(settings()->maxdBC());
    records->setIntegrationTimes(settings()->recordIntegrationTime(), settings()->slowIntegrationTime());
}

QString QMLAudioInterface::recordFailureReason() const
{
    const DataMusicRecordMgr *records = recordMgr();
    const QString name = records->m_eventName;
    const bool control = std::any_of(name.cbegin(), name.cend(),
                                     [](QChar p_c) { return p_c.category() == QChar::Other_Control; });
    if (control || name.toUtf8().size() > 255)
        return tr("the event name cannot name a folder (control characters or more than 255 bytes).");
    if (records->m_recordDir.path().isEmpty() || !records->m_recordDir.isAbsolute())
        return tr("the records folder in %1 cannot be created.").arg(records->m_dataDir.absolutePath());
    return tr("the record file in %1 cannot be opened.").arg(records->m_recordDir.absolutePath());
}

void QMLAudioInterface::endRecording()
{
    if (!audioRecording())
        return;
    // Outside a mode change the record ends as leaving the mode ends it (a concert with its pictures).
    if (!m_changingMode && recordMode() != ModeUndefined)
        setRecordMode(ModeUndefined);
    if (audioRecording())
        setAudioRecording(false);
}

void QMLAudioInterface::setEventName(QString p_eventName)
{
    if (p_eventName.contains(QLatin1Char('/')) || p_eventName.contains(QLatin1Char('\\')) ||
        p_eventName == QLatin1String(".") || p_eventName == QLatin1String(".."))
        return;
    // The running record keeps the name it was started with.
    if (audioRecording() && p_eventName != eventName())
        return;
    QMLAudioInterfaceSimpleSource::setEventName(p_eventName);
    DataMusicRecordMgr *records = recordMgr();
    records->m_eventName = eventName();
    m_eventDate = records->m_startDateTime.date();
    records->m_dataDir = dataDir();
}

QList<double> QMLAudioInterface::getRange(int p_sampleSize, double p_sensitivity)
{
    AdvancedAudioDevice *device = selectedDevice();
    return device ? device->range(p_sampleSize, p_sensitivity) : QList<double>{0.0, 0.0};
}

QString QMLAudioInterface::selectedRoomName(bool *p_ok) const
{
    const QStringList rooms = settings()->roomModel()->stringList();
    const int index = settings()->roomIndex();
    *p_ok = index >= 0 && index < rooms.size();
    return *p_ok ? rooms.at(index) : QString();
}

void QMLAudioInterface::refreshCorrection()
{
    // A correction being made, or the measurement that uses one, is never reloaded away.
    const State state = m_levelModule->state();
    if (state != MusicLevelProcessingModule::Undefined && state != MusicLevelProcessingModule::Idle &&
        state != MusicLevelProcessingModule::ReadyForMeasurement)
        return;
    m_correctionModel->clear();
    m_correctionResultModel->init();
    bool ok = false;
    const QString room = selectedRoomName(&ok);
    if (!ok)
        return;
    m_levelModule->loadLastCorrectionFile(room, settings()->establishment(), settings()->inputDeviceId());
    // A load that finds no file leaves the machine in Idle without a signal.
    publishLevelState();
}

// ---------------------------------------------------------------------------------------------
// Record state and record mode

void QMLAudioInterface::publishLevelState()
{
    QMLAudioInterfaceSimpleSource::setRecordState(RecordState(m_levelModule->state()));
}

void QMLAudioInterface::updateElapsedTime()
{
    SimpleSource::setElapsedTime(refreshElapsedTime());
}

void QMLAudioInterface::setRecordState(QMLAudioInterfaceSource::RecordState p_recordState)
{
    // A remote peer can push any number: only the states of the enumeration are requests.
    if (p_recordState < StateUndefined || p_recordState > StateMeasurement) {
        qWarning() << "Refused unknown record state" << int(p_recordState);
        return;
    }
    if (p_recordState == recordState())
        return;
    // Recording runs in the measurement only.
    if (p_recordState != StateMeasurement && audioRecording()) {
        endRecording();
        if (p_recordState == recordState())
            return;
    }
    const RecordState current = recordState();
    setAudioMeasuring(isMeasuringState(p_recordState));

    const auto cancelRunningCorrection = [this, current] {
        if (!isCorrectionState(current))
            return;
        m_levelModule->cancelCorrection();
        SimpleSource::setCorrectionName(QString());
        refreshCorrection();
    };
    bool roomOk = false;
    const QString room = selectedRoomName(&roomOk);

    switch (p_recordState) {
    case StateIdle:
        cancelRunningCorrection();
        m_filterBankModule->reset();
        break;
    case StateRoomCorrection:
        if (current == StateRoomCorrectionPaused) {
            m_levelModule->resumeRoomCorrection();
            break;
        }
        cancelRunningCorrection();
        m_filterBankModule->reset();
        m_correctionModel->clear();
        m_correctionResultModel->init();
        if (roomOk)
            m_levelModule->startRoomCorrection(settings()->inputDeviceId(), settings()->establishment(),
                                               room);
        else
            showMessage(tr("No room selected."));
        break;
    case StateRoomCorrectionPaused:
        m_levelModule->pauseRoomCorrection();
        break;
    case StateRoomCorrectionDone:
    case StateConsoleCorrectionDone:
        m_levelModule->stop();
        m_filterBankModule->reset();
        break;
    case StateRoomCorrectionValidated:
        m_levelModule->validateRoomCorrection();
        m_filterBankModule->reset();
        break;
    case StateConsoleCorrection:
        emit correctionResultModelChanged();
        m_levelModule->startConsoleCorrection();
        m_consoleCorrectionDeadlineMs = nowMs() + kConsoleCorrectionMs;
        m_filterBankModule->reset();
        break;
    case StateReadyForMeasurement:
        if (current == StateMeasurement)
            m_levelModule->stop();
        else if (current == StateConsoleCorrectionDone)
            m_levelModule->validateConsoleCorrection();
        m_realTimeModel->clear();
        emit realTimeModelChanged();
        m_filterBankModule->reset();
        break;
    case StateMeasurement:
        m_levelModule->setFastAverageDuration(settings()->fastIntegrationTime());
        if (roomOk)
            m_levelModule->startMeasurement(settings()->establishment(), room);
        else
            showMessage(tr("No room selected."));
        emit realTimeModelChanged();
        break;
    default:
        break;
    }

    updateElapsedTime();
    publishLevelState();

    // Measuring follows the state that was really reached, also when the request was refused.
    const bool measuring = isMeasuringState(recordState());
    if (audioMeasuring() != measuring)
        setAudioMeasuring(measuring);
    if (audioRecording() && recordState() != StateMeasurement)
        endRecording();
}

void QMLAudioInterface::onFilterBankResult()
{
    if (recordState() == StateConsoleCorrection && nowMs() >= m_consoleCorrectionDeadlineMs) {
        setRecordState(StateConsoleCorrectionDone);
        return;
    }
    updateElapsedTime();
}

void QMLAudioInterface::captureEveryPage()
{
    // The series processes events for seconds: a request arriving meanwhile must not start another.
    if (m_capturingPages)
        return;
    // Without a record folder (no record could start) the pages have nowhere to go.
    const QDir folder = recordMgr()->m_recordDir;
    if (folder.path().isEmpty() || !folder.isAbsolute()) {
        qWarning() << "The pages of the concert are not captured: no record folder";
        return;
    }
    m_capturingPages = true;
    m_environment.takeScreenshot(true, folder.absolutePath(), settings()->recordTimerEnabled());
    m_capturingPages = false;
}

void QMLAudioInterface::setRecordMode(QMLAudioInterfaceSource::RecordMode p_mode)
{
    if (p_mode < ModeUndefined || p_mode > ModeRehearsals) {
        qWarning() << "Refused unknown record mode" << int(p_mode);
        return;
    }
    const RecordMode previous = recordMode();
    if (p_mode == previous)
        return;
    const QScopedValueRollback<bool> changing(m_changingMode, true);
    if (previous == ModeConcert) {
        m_recordStartTimer.stop();
        m_recordEndTimer.stop();
        captureEveryPage();
        // A request handled during the capture has already left concert mode: it is the later one.
        if (recordMode() != previous)
            return;
    }

    const auto measuringAccepted = [this] { return audioMeasuring() && recordState() == StateMeasurement; };
    switch (p_mode) {
    case ModeAutomatic:
        setAudioRecording(false);
        setEventName(QString());
        // A new automatic period waits the whole trigger time before it records.
        m_triggerAboveTimer.invalidate();
        m_triggerBelowTimer.invalidate();
        setRecordState(StateMeasurement);
        break;
    case ModeConcert:
        setAudioRecording(false);
        if (settings()->recordTimerEnabled()) {
            const QTime now = m_environment.now().time();
            const QTime start = QTime::fromString(settings()->recordTimerStartTime(), Qt::TextDate);
            const QTime end = QTime::fromString(settings()->recordTimerEndTime(), Qt::TextDate);
            qint64 startDelay = start.isValid() ? now.msecsTo(start) : 0;
            qint64 endDelay = end.isValid() ? now.msecsTo(end) : 0;
            // An end before the start is on the next day: 22:00 to 01:00 lasts three hours.
            if (start.isValid() && end.isValid() && end < start)
                endDelay += kDayMs;
            // A time already past today starts or ends at once.
            if (startDelay < 0)
                startDelay = 1;
            if (endDelay < 0)
                endDelay = 1;
            m_recordStartTimer.start(int(startDelay));
            m_recordEndTimer.start(int(std::max(endDelay, startDelay)));
        } else {
            setRecordState(StateMeasurement);
            setAudioRecording(measuringAccepted());
        }
        break;
    case ModeRehearsals:
        setAudioRecording(false);
        setRecordState(StateMeasurement);
        break;
    case ModeUndefined:
        setRecordState(StateReadyForMeasurement);
        setAudioRecording(false);
        break;
    default:
        setAudioRecording(false);
        break;
    }
    QMLAudioInterfaceSimpleSource::setRecordMode(p_mode);
}

void QMLAudioInterface::onRecordStartTimeout()
{
    if (recordMode() != ModeConcert)
        return;
    settings()->setRecordTimerEnabled(false);
    setRecordState(StateMeasurement);
    setAudioRecording(audioMeasuring() && recordState() == StateMeasurement);
}

void QMLAudioInterface::onRecordEndTimeout()
{
    setRecordMode(ModeUndefined);
}

void QMLAudioInterface::continuousModeTrigger(double p_slowLAeq)
{
    const double trigger = double(settings()->continuousModeTriggerValue());
    const qint64 hold = qint64(settings()->continuousModeTriggerTime()) * 1000;
    if (p_slowLAeq > trigger) {
        m_triggerBelowTimer.invalidate();
        if (!m_triggerAboveTimer.isValid())
            startStopwatch(m_triggerAboveTimer);
        else if (elapsedMs(m_triggerAboveTimer) > hold && !audioRecording())
            setAudioRecording(true);
    } else {
        m_triggerAboveTimer.invalidate();
        if (!m_triggerBelowTimer.isValid())
            startStopwatch(m_triggerBelowTimer);
        else if (elapsedMs(m_triggerBelowTimer) > hold && audioRecording())
            setAudioRecording(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Results

void QMLAudioInterface::setCorrectionName(QString)
{
    refuseWrite("correctionName");
}
void QMLAudioInterface::setElapsedTime(qint64)
{
    refuseWrite("elapsedTime");
}
void QMLAudioInterface::setOctaveFrequencies(QList<double>)
{
    refuseWrite("octaveFrequencies");
}
void QMLAudioInterface::setOctaveASpectrums(QList<double>)
{
    refuseWrite("octaveASpectrums");
}
void QMLAudioInterface::setOctaveCSpectrums(QList<double>)
{
    refuseWrite("octaveCSpectrums");
}
void QMLAudioInterface::setRawLAeq(double)
{
    refuseWrite("rawLAeq");
}
void QMLAudioInterface::setFastLAeq(double)
{
    refuseWrite("fastLAeq");
}
void QMLAudioInterface::setFastLAeqThemeIndex(int)
{
    refuseWrite("fastLAeqThemeIndex");
}
void QMLAudioInterface::setSlowLAeq(double)
{
    refuseWrite("slowLAeq");
}
void QMLAudioInterface::setSlowMaxLAeq(double)
{
    refuseWrite("slowMaxLAeq");
}
void QMLAudioInterface::setSlowLAeqThemeIndex(int)
{
    refuseWrite("slowLAeqThemeIndex");
}
void QMLAudioInterface::setRawLCeq(double)
{
    refuseWrite("rawLCeq");
}
void QMLAudioInterface::setFastLCeq(double)
{
    refuseWrite("fastLCeq");
}
void QMLAudioInterface::setFastLCeqThemeIndex(int)
{
    refuseWrite("fastLCeqThemeIndex");
}
void QMLAudioInterface::setSlowLCeq(double)
{
    refuseWrite("slowLCeq");
}
void QMLAudioInterface::setSlowMaxLCeq(double)
{
    refuseWrite("slowMaxLCeq");
}
void QMLAudioInterface::setSlowLCeqThemeIndex(int)
{
    refuseWrite("slowLCeqThemeIndex");
}
void QMLAudioInterface::setLAeqOverrunCount(int)
{
    refuseWrite("lAeqOverrunCount");
}
void QMLAudioInterface::setLAeqOverrunTime(qint64)
{
    refuseWrite("lAeqOverrunTime");
}
void QMLAudioInterface::setLCeqOverrunCount(int)
{
    refuseWrite("lCeqOverrunCount");
}
void QMLAudioInterface::setLCeqOverrunTime(qint64)
{
    refuseWrite("lCeqOverrunTime");
}

bool QMLAudioInterface::setLevel(double p_value, double p_shown, int p_max,
                                 const std::function<void(double)> &p_set,
                                 const std::function<void(int)> &p_setClass)
{
    if (!(p_value != p_shown))
        return false;
    p_set(p_value);
    const int colour = colourClass(p_value, p_max);
    if (colour != 0)
        p_setClass(colour);
    return true;
}

void QMLAudioInterface::onMusicLevelResultsReady(MusicLevelResults p_results)
{
    const RecordMode mode = recordMode();
    if (mode == ModeAutomatic)
        continuousModeTrigger(p_results.slowLAeq);

    if (mode == ModeAutomatic || mode == ModeConcert || mode == ModeRehearsals) {
        if (!m_lastRealTimeDateTime.isValid())
            m_lastRealTimeDateTime = p_results.time;
        if (m_lastRealTimeDateTime.secsTo(p_results.time) >= 60) {
            m_realTimeModel->appendData(p_results.time, p_results.slowLAeq, p_results.slowLCeq,
                                        p_results.LAeq60, p_results.LCeq60);
            emit realTimeModelChanged();
            m_lastRealTimeDateTime = p_results.time;
        }

        const int maxA = settings()->maxdBA();
        const int maxC = settings()->maxdBC();
        // The record manager still holds the previous second here.
        const DataMusicRecordMgr *records = recordMgr();
        const bool pastSlowWindow =
            records->m_startDateTime.isValid() &&
            records->m_startDateTime.secsTo(records->m_lastResults.time) >= records->m_slowIntegrationTime;

        setLevel(
            p_results.fastLAeq, fastLAeq(), maxA, [this](double p_v) { SimpleSource::setFastLAeq(p_v); },
            [this](int p_c) { SimpleSource::setFastLAeqThemeIndex(p_c); });
        if (setLevel(
                p_results.slowLAeq, slowLAeq(), maxA, [this](double p_v) { SimpleSource::setSlowLAeq(p_v); },
                [this](int p_c) { SimpleSource::setSlowLAeqThemeIndex(p_c); }) &&
            pastSlowWindow && slowLAeq() > slowMaxLAeq())
            SimpleSource::setSlowMaxLAeq(slowLAeq());
        setLevel(
            p_results.fastLCeq, fastLCeq(), maxC, [this](double p_v) { SimpleSource::setFastLCeq(p_v); },
            [this](int p_c) { SimpleSource::setFastLCeqThemeIndex(p_c); });
        if (setLevel(
                p_results.slowLCeq, slowLCeq(), maxC, [this](double p_v) { SimpleSource::setSlowLCeq(p_v); },
                [this](int p_c) { SimpleSource::setSlowLCeqThemeIndex(p_c); }) &&
            pastSlowWindow && slowLCeq() > slowMaxLCeq())
            SimpleSource::setSlowMaxLCeq(slowLCeq());
    }

    SimpleSource::setOctaveASpectrums(p_results.spectrumA);
    SimpleSource::setOctaveCSpectrums(p_results.spectrumC);
    SimpleSource::setRawLAeq(p_results.rawLAeq);
    SimpleSource::setRawLCeq(p_results.rawLCeq);
}

void QMLAudioInterface::onMusicCorrectionResultsReady(MusicCorrectionResults p_results)
{
    const QList<double> *rows[] = {&p_results.roomSpectrumA,       &p_results.consoleSpectrumA,
                                   &p_results.correctionSpectrumA, &p_results.roomSpectrumC,
                                   &p_results.consoleSpectrumC,    &p_results.correctionSpectrumC};
    for (int row = 1; row <= 6; ++row)
        if (!rows[row - 1]->isEmpty())
            m_correctionResultModel->appendRow(row, *rows[row - 1]);
    emit correctionResultModelChanged();
}

void QMLAudioInterface::onCorrectionMeasureAdded(QList<QDateTime> p_dateTimes, QList<double> p_LAeq,
                                                 QList<double> p_LCeq)
{
    m_correctionModel->appendRows(p_dateTimes, p_LAeq, p_LCeq);
    emit correctionResultModelChanged();
}

// ---------------------------------------------------------------------------------------------
// Calibration
//
// The microphone keeps its stored calibration while the calibrator is measured: only a success
// writes, so that a cancelled calibration loses nothing. A stored sensitivity that is no usable
// number is replaced by 0 dBFS for the run and put back unless it succeeds.

bool QMLAudioInterface::calibrationStarted()
{
    return m_calibrationModule && m_calibrationModule->isRunning();
}

int QMLAudioInterface::calibrationElapsedTimer()
{
    return int(elapsedMs(m_calibrationStableTimer));
}

bool QMLAudioInterface::startCalibration()
{
    if (calibrationStarted())
        return true;
    // The levels of a running measurement or record must not change their sensitivity under them,
    // and a correction being made would be reloaded away by the new binding below.
    if (audioMeasuring() || audioRecording() || isCorrectionState(recordState()))
        return false;
    if (deviceIndex() < 0 || deviceIndex() >= m_audioInputModel->rowCount())
        return false;
    AdvancedAudioDevice *device = selectedDevice();
    if (!device)
        return false;
    // A sensitivity that gives no number measures nothing: the run starts from 0 dBFS instead, and
    // whatever was stored comes back when it does not succeed.
    m_calibrationDevice = device;
    m_savedSensitivity = device->sensitivity();
    m_savedCustomSensitivity = device->isCustomSensitivity();
    m_sensitivityReplaced = !QMLAudioInputModel::isUsableSensitivity(m_savedSensitivity);
    if (m_sensitivityReplaced)
        device->setSensitivity(0.0, m_savedCustomSensitivity);
    emit audioInputModelChanged();
    emit deviceIndexChanged(deviceIndex());
    m_calibrationStableTimer.invalidate();
    m_audioInput->start();
    m_calibrationModule->start();
    emit calibrationStartedChanged();
    if (!calibrationStarted()) {
        m_audioInput->stop();
        restoreCalibrationDevice();
    }
    return calibrationStarted();
}

void QMLAudioInterface::restoreCalibrationDevice()
{
    if (m_calibrationDevice && m_sensitivityReplaced)
        m_calibrationDevice->setSensitivity(m_savedSensitivity, m_savedCustomSensitivity);
    m_calibrationDevice.clear();
    m_sensitivityReplaced = false;
}

void QMLAudioInterface::endCalibration(CalibrationEnd p_end)
{
    if (p_end.testFlag(RestoreDevice)) {
        restoreCalibrationDevice();
    } else {
        m_calibrationDevice.clear();
        m_sensitivityReplaced = false;
    }
    if (p_end.testFlag(AnnounceDevice)) {
        emit audioInputModelChanged();
        emit deviceIndexChanged(deviceIndex());
    }
    // The capture belongs to a measurement when one runs.
    if (p_end.testFlag(StopCapture) && !audioMeasuring())
        m_audioInput->stop();
    m_calibrationModule->stop();
    m_calibrationStableTimer.invalidate();
    emit calibrationElapsedTimerChanged();
    emit calibrationStartedChanged();
}

void QMLAudioInterface::cancelCalibration()
{
    // Outside a run there is nothing to restore and no capture of its own to stop.
    if (calibrationStarted())
        endCalibration(CalibrationEnd(RestoreDevice) | AnnounceDevice | StopCapture);
    else
        endCalibration(AnnounceDevice);
}

void QMLAudioInterface::onCalibrationProcessingResultsReady(ProcessingResults p_results)
{
    // A second measured before the calibration (re)started.
    if (!m_calibrationModule->isCurrent(p_results))
        return;
    AdvancedAudioDevice *device = selectedDevice();
    if (!device || !calibrationStarted()) {
        m_calibrationStableTimer.invalidate();
        emit calibrationElapsedTimerChanged();
        return;
    }
    const double sensitivity = device->sensitivity();
    m_newSensitivity = sensitivity + (p_results.dB - kCalibratorLevel);
    // The A-weighted level that the new sensitivity gives.
    const double check = std::round(p_results.dBA + sensitivity - m_newSensitivity);
    if (!(check == kCalibratorLevel)) {
        m_calibrationStableTimer.invalidate();
    } else if (!m_calibrationStableTimer.isValid()) {
        startStopwatch(m_calibrationStableTimer);
    } else if (elapsedMs(m_calibrationStableTimer) > kCalibrationStableMs &&
               !QMLAudioInputModel::isUsableSensitivity(m_newSensitivity)) {
        // The calibrator reads as no microphone can: keep measuring, change nothing.
        qWarning() << "Calibration gives an unusable sensitivity" << m_newSensitivity;
        m_calibrationStableTimer.invalidate();
    } else if (elapsedMs(m_calibrationStableTimer) > kCalibrationStableMs) {
        const QModelIndex row = m_audioInputModel->index(deviceIndex());
        m_audioInputModel->setData(row, true, QMLAudioInputModel::CalibratedRole);
        m_audioInputModel->setData(row, m_newSensitivity, QMLAudioInputModel::SensitivityRole);
        // The capture goes on; only the module stops.
        endCalibration(AnnounceDevice);
        showMessage(tr("Calibration OK"));
        return;
    }
    emit calibrationElapsedTimerChanged();
}

// ---------------------------------------------------------------------------------------------
// Elapsed time

qlonglong QMLAudioInterface::refreshElapsedTime()
{
    if (recordMode() == ModeConcert) {
        if (!audioRecording() && settings()->recordTimerEnabled())
            return m_recordStartTimer.remainingTime();
        const QDateTime start = recordMgr()->m_startDateTime;
        return start.isValid() ? start.msecsTo(m_environment.now()) : 0;
    }
    if (recordState() == StateConsoleCorrection)
        return std::max<qint64>(0, m_consoleCorrectionDeadlineMs - nowMs());
    if (recordState() == StateRoomCorrectionValidated)
        return kConsoleCorrectionMs;
    if (audioMeasuring())
        return m_filterBankModule->elapsed();
    return 0;
}

QTime QMLAudioInterface::msToTime(qlonglong p_time)
{
    return timeOfDay(p_time);
}
