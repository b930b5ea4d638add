#pragma once

#include <QAudioDevice>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QTimer>

#include <functional>

#include "deviceaudioinput.h"
#include "musiccorrectionresults.h"
#include "musiclevelresults.h"
#include "processingresults.h"
#include "qmlaudioinputmodel.h"
#include "qmlcorrectionmodel.h"
#include "qmlcorrectionresultmodel.h"
#include "qmlrealtimemodel.h"
#include "rep_qmlaudiointerface_source.h"

class AdvancedAudioDevice;
class CalibrationProcessingModule;
class FilterBankProcessingModule;
class MusicLevelProcessingModule;

// What the controller takes from the system. The defaults are the real ones; tests replace any of
// them before the controller is made.
struct ControllerEnvironment
{
    // One audio input as the system lists it. A null device stands for an input known only by its
    // identifier and description.
    struct AudioInput
    {
        QString id;
        QString description;
        QAudioDevice device;
    };

    std::function<QList<AudioInput>()> audioInputs;
    // Calls the function, in the context object's thread, whenever the list of inputs changes.
    std::function<void(QObject *, std::function<void()>)> watchAudioInputs;
    // Milliseconds of a monotonic clock (trigger, console deadline, calibration stability).
    std::function<qint64()> monotonicMs;
    // Wall clock (time of day of the record timer).
    std::function<QDateTime()> now;
    // Picture series of the main window: every page, into the folder, with or without message.
    std::function<void(bool, QString, bool)> takeScreenshot;

    static ControllerEnvironment system();
};

// The central controller: owns the engine objects and the four models, follows the microphones
// being plugged and unplugged, turns record state and record mode requests into engine calls and
// publishes the live levels. GUI thread only; the two processing modules run in worker threads.
class QMLAudioInterface : public QMLAudioInterfaceSimpleSource
{
    Q_OBJECT
    Q_PROPERTY(bool calibrationStarted READ calibrationStarted NOTIFY calibrationStartedChanged)
    Q_PROPERTY(int calibrationElapsedTimer READ calibrationElapsedTimer NOTIFY calibrationElapsedTimerChanged)
    Q_PROPERTY(double newSensitivity READ newSensitivity NOTIFY correctionResultsChanged)
    Q_PROPERTY(QDate eventDate READ eventDate CONSTANT)
    Q_PROPERTY(QMLAudioInputModel *audioInputModel READ audioInputModel NOTIFY audioInputModelChanged)
    Q_PROPERTY(QMLCorrectionModel *correctionModel READ correctionModel NOTIFY correctionModelChanged)
    Q_PROPERTY(QMLCorrectionResultModel *correctionResultModel READ correctionResultModel NOTIFY
                   correctionResultModelChanged)
    Q_PROPERTY(QMLRealTimeModel *realTimeModel READ realTimeModel NOTIFY realTimeModelChanged)
    // The selected microphone, still listed by the system, delivers exact zeros while measuring or
    // calibrating: its seconds are not measured until the signal is back.
    Q_PROPERTY(bool noSignal READ noSignal NOTIFY noSignalChanged)

public:
    static QMLAudioInterface *instance();

    explicit QMLAudioInterface(QObject *p_parent = nullptr,
                               ControllerEnvironment p_environment = ControllerEnvironment::system());
    ~QMLAudioInterface() override;

    // Ends what must not outlive the application object: a running record (its summary written),
    // the capture and the worker threads. Once the event loop has ended; later calls do nothing.
    void shutDown();

    Q_INVOKABLE void refresh();
    bool noSignal() const { return m_noSignal; }
    Q_INVOKABLE QTime msToTime(qlonglong p_time);

signals:
    void calibrationStartedChanged();
    void calibrationElapsedTimerChanged();
    void correctionResultsChanged();
    void audioInputModelChanged();
    void correctionModelChanged();
    void correctionResultModelChanged();
    void realTimeModelChanged();
    void noSignalChanged();

public slots:
    void setRecordMode(QMLAudioInterfaceSource::RecordMode p_mode) override;
    void setRecordState(QMLAudioInterfaceSource::RecordState p_recordState) override;
    void setAudioMeasuring(bool p_audioMesauring) override;
    void setAudioRecording(bool p_audioRecording) override;
    void setEventName(QString p_eventName) override;
    qlonglong refreshElapsedTime();
    DeviceAudioInput *audioInput();
    void setDeviceIndex(int p_deviceIndex) override;
    bool calibrationStarted();
    int calibrationElapsedTimer();
    bool startCalibration();
    void cancelCalibration();
    double newSensitivity();
    QList<double> getRange(int p_sampleSize, double p_sensitivity);
    QDate eventDate();
    QMLAudioInputModel *audioInputModel();
    void refreshCorrection();
    QMLCorrectionModel *correctionModel();
    QMLCorrectionResultModel *correctionResultModel();
    QMLRealTimeModel *realTimeModel();
    void onCorrectionMeasureAdded(QList<QDateTime> p_dateTimes, QList<double> p_LAeq, QList<double> p_LCeq);
    void onCalibrationProcessingResultsReady(ProcessingResults p_results);
    void onMusicCorrectionResultsReady(MusicCorrectionResults p_results);
    void onMusicLevelResultsReady(MusicLevelResults p_results);
    void onTimeout();

private:
    friend class TestQMLAudioInterface;

    using SimpleSource = QMLAudioInterfaceSimpleSource;

    // What QML and replicas only read. A write that reaches these (a property write through the
    // meta-object, a replica's push) is logged and refused; the program's own code sets the values
    // through the simple source's setters.
    void setCorrectionName(QString) override;
    void setElapsedTime(qint64) override;
    void setOctaveFrequencies(QList<double>) override;
    void setOctaveASpectrums(QList<double>) override;
    void setOctaveCSpectrums(QList<double>) override;
    void setRawLAeq(double) override;
    void setFastLAeq(double) override;
    void setFastLAeqThemeIndex(int) override;
    void setSlowLAeq(double) override;
    void setSlowMaxLAeq(double) override;
    void setSlowLAeqThemeIndex(int) override;
    void setRawLCeq(double) override;
    void setFastLCeq(double) override;
    void setFastLCeqThemeIndex(int) override;
    void setSlowLCeq(double) override;
    void setSlowMaxLCeq(double) override;
    void setSlowLCeqThemeIndex(int) override;
    void setLAeqOverrunCount(int) override;
    void setLAeqOverrunTime(qint64) override;
    void setLCeqOverrunCount(int) override;
    void setLCeqOverrunTime(qint64) override;

    // Elapsed time on the environment's monotonic clock; invalid until started.
    struct Stopwatch
    {
        qint64 startMs = -1;
        bool isValid() const { return startMs >= 0; }
        void invalidate() { startMs = -1; }
    };

    static QList<double> octaveBandList();
    qint64 nowMs() const;
    void startStopwatch(Stopwatch &p_watch) const;
    qint64 elapsedMs(const Stopwatch &p_watch) const;
    void showMessage(const QString &p_text);

    void onDeviceIndexChanged(int p_index);
    void onCaptureLost();
    void onSilenceStarted();
    void onSilenceEnded(qint64 p_durationMs);
    void onAudioInputsChanged();
    bool isListed(const QString &p_id) const;
    // Selects a row; p_keepStored keeps the stored choice when no row is selected (a microphone
    // that went away is selected again when it comes back, and no other one in its place).
    void selectRow(int p_row, bool p_keepStored = false);
    QString recordFailureReason() const;
    // The maxima and integration times in force, for the record manager's next start or stop.
    void handOverRecordSettings();
    void endRecording();
    void restoreCalibrationDevice();
    // What ending a calibration run does beyond stopping the module and its stable-reading timer.
    enum CalibrationEndFlag {
        RestoreDevice = 0x1,  // the microphone gets back what it held before the run
        AnnounceDevice = 0x2, // its row and the selection are announced again
        StopCapture = 0x4,    // the capture stops, unless a measurement uses it
    };
    Q_DECLARE_FLAGS(CalibrationEnd, CalibrationEndFlag)
    void endCalibration(CalibrationEnd p_end);
    void stopAfterDeviceLoss();
    void resetDisplayedValues();
    void updateElapsedTime();
    void publishLevelState();
    QString selectedRoomName(bool *p_ok) const;
    void continuousModeTrigger(double p_slowLAeq);
    void onRecordStartTimeout();
    void onRecordEndTimeout();
    void onFilterBankResult();
    void captureEveryPage();
    // Sets a level that differs from p_shown (a NaN always does), then its colour class against
    // p_max; true when the level was set.
    bool setLevel(double p_value, double p_shown, int p_max, const std::function<void(double)> &p_set,
                  const std::function<void(int)> &p_setClass);
    AdvancedAudioDevice *selectedDevice();

    ControllerEnvironment m_environment;
    QDate m_eventDate;
    DeviceAudioInput *m_audioInput = nullptr;
    CalibrationProcessingModule *m_calibrationModule = nullptr;
    double m_newSensitivity = 0.0;
    FilterBankProcessingModule *m_filterBankModule = nullptr;
    MusicLevelProcessingModule *m_levelModule = nullptr;
    QMLAudioInputModel *m_audioInputModel = nullptr;
    QMLCorrectionModel *m_correctionModel = nullptr;
    QMLCorrectionResultModel *m_correctionResultModel = nullptr;
    QMLRealTimeModel *m_realTimeModel = nullptr;
    QDateTime m_lastRealTimeDateTime;
    qint64 m_consoleCorrectionDeadlineMs = 0; // on the monotonic clock; expired at start
    Stopwatch m_triggerAboveTimer;
    Stopwatch m_triggerBelowTimer;
    Stopwatch m_calibrationStableTimer;
    QTimer m_recordStartTimer;
    QTimer m_recordEndTimer;
    QTimer m_elapsedRefreshTimer;
    bool m_capturingPages = false;
    bool m_noSignal = false;
    bool m_keepStoredInput = false;
    bool m_changingMode = false;
    // The microphone being calibrated and what it held when the calibration started.
    QPointer<AdvancedAudioDevice> m_calibrationDevice;
    double m_savedSensitivity = 0.0;
    bool m_savedCustomSensitivity = false;
    bool m_sensitivityReplaced = false;
};
