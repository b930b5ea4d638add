#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "musiccalibrationfile.h"
#include "musiccorrectionresults.h"
#include "musiclevelresults.h"
#include "processingresults.h"

class FilterBankProcessingModule;

// State machine of the room and console correction and of measuring. In the correction phases
// every one-second result becomes a row of the correction file; while measuring, the correction
// is added per band and the levels are integrated into fast, one-minute and slow energy means.
class MusicLevelProcessingModule : public QObject
{
    Q_OBJECT

public:
    enum State {
        Undefined = -1,
        Idle = 0,
        RoomCorrection = 1,
        RoomCorrectionPaused = 2,
        RoomCorrectionDone = 3,
        RoomCorrectionValidated = 4,
        ConsoleCorrection = 5,
        ConsoleCorrectionDone = 6,
        ReadyForMeasurement = 7,
        Measurement = 8,
    };
    Q_ENUM(State)

    explicit MusicLevelProcessingModule(QObject *p_parent = nullptr);

    State state() const { return m_state; }

    // Attaches the filter-bank module (not owned): one-second results, delivered queued. Null
    // detaches the current one.
    void setProcessingModule(FilterBankProcessingModule *p_module);
    // Length of the fast window in one-second results (at least 1).
    void setFastAverageDuration(int p_duration);

    void startRoomCorrection(const QString &p_id, QString p_etb, QString p_loc);
    void pauseRoomCorrection();
    void resumeRoomCorrection();
    void stop();
    void validateRoomCorrection();
    void startConsoleCorrection();
    void validateConsoleCorrection();
    void cancelCorrection();
    void startMeasurement(QString p_etb, QString p_loc);
    // Loads the newest complete correction of the room and microphone.
    void loadLastCorrectionFile(QString p_loc, QString p_etb, QString p_id);

public Q_SLOTS:
    void onProcessingResultsReady(ProcessingResults p_results);

Q_SIGNALS:
    void stateChanged(State p_newState);
    void error(QString p_error);
    void correctionMeasureAdded(QList<QDateTime> p_dateTimes, QList<double> p_LAeqs, QList<double> p_LCeqs);
    void musicLevelResultsReady(MusicLevelResults p_results);
    void musicCorrectionResultsReady(MusicCorrectionResults p_results);

private:
    void setState(State p_state);
    void refuse(const QString &p_text);
    void appendToWindows(double p_z, double p_a, double p_c, const QList<double> &p_spectrumZ);
    void clearHistories();
    void processMeasurementResult(const ProcessingResults &p_results);
    QString unusableBandsText() const;
    // The correction's steps, on the correction file opened for reading. The room rows and the
    // selection of the loudest ones give the room spectra, the console rows their band means; both
    // return the number of rows read.
    qsizetype readRoomSpectra(MusicCorrectionResults &p_r);
    qsizetype readConsoleSpectra(MusicCorrectionResults &p_r);
    // Room minus console, band by band, over the bands that both hold.
    static void computeCorrectionSpectra(MusicCorrectionResults &p_r);
    // Whether the room spectra have a level in every band; the others are kept for the message.
    bool validateRoomSpectra(const MusicCorrectionResults &p_r);
    // Checks the whole correction, writes the results section and applies it; false when it is
    // not usable or cannot be written.
    bool validateAndWriteCorrection(const MusicCorrectionResults &p_r, qsizetype p_roomRows,
                                    qsizetype p_consoleRows);
    bool processCorrection(bool p_validate);
    // Tells the user once per correction phase that its rows cannot be written.
    void reportWriteFailure();

    // Attached module; reads null once it is deleted.
    QPointer<FilterBankProcessingModule> m_processingModule;
    State m_state = Undefined;

    int m_fastAverageDuration = 3;
    static constexpr int m_minuteAverageDuration = 60;
    static constexpr int m_slowAverageDuration = 900;
    int m_capacity = m_slowAverageDuration;
    // One entry a second, measured or not: NaN levels and an empty spectrum where not measured.
    QList<double> m_windowZ;
    QList<double> m_windowA;
    QList<double> m_windowC;
    QList<QList<double>> m_windowSpectrum; // unweighted spectra, uncorrected

    // The two most recent one-second levels.
    QList<double> m_lastZ;
    QList<double> m_lastA;
    QList<double> m_lastC;

    MusicCalibrationFile m_file;
    QString m_id;
    QString m_etb;
    QString m_loc;
    bool m_writeFailureShown = false;
    bool m_resultsWriteFailed = false;
    QStringList m_unusableBands; // bands without a level at the last validation

    // The correction added to every measured band.
    QList<double> m_correctionZ;
    QList<double> m_correctionA;
    QList<double> m_correctionC;
};
