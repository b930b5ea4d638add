#pragma once

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include "musiccorrectionresults.h"
#include "musiclevelresults.h"

class QFile;

// One row of the correction table written into the header of a new record file: a title and
// twelve values (ten octave bands from 31.5 Hz to 16 kHz, then the LAeq and LCeq columns).
struct CorrectionResult
{
    Q_GADGET

public:
    QString title;
    QList<QVariant> values;
};

Q_DECLARE_METATYPE(CorrectionResult)

// Writes the record files: one per event, or one per day of continuous recording, with a line every
// minute while a record runs and a summary in the results section when it stops. Counts the rises
// of the slow LAeq/LCeq above the maxima. GUI thread only.
class DataMusicRecordMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString correctionName READ correctionName NOTIFY correctionNameChanged)
    Q_PROPERTY(QDateTime correctionDateTime READ correctionDateTime NOTIFY correctionDateTimeChanged)
    Q_PROPERTY(QTime recordTime READ recordTime NOTIFY recordTimeChanged)
    Q_PROPERTY(qlonglong lAeqOverrunTime READ lAeqOverrunTime NOTIFY lAeqOverrunTimeChanged)
    Q_PROPERTY(int lAeqOverrunCount READ lAeqOverrunCount NOTIFY lAeqOverrunCountChanged)
    Q_PROPERTY(qlonglong lCeqOverrunTime READ lCeqOverrunTime NOTIFY lCeqOverrunTimeChanged)
    Q_PROPERTY(int lCeqOverrunCount READ lCeqOverrunCount NOTIFY lCeqOverrunCountChanged)

public:
    static DataMusicRecordMgr *instance();
    ~DataMusicRecordMgr() override;

    QString correctionName() const { return m_correctionName; }
    QDateTime correctionDateTime() const { return m_correctionDateTime; }
    QTime recordTime() const;
    qlonglong lAeqOverrunTime() const;
    int lAeqOverrunCount() const { return m_lAeqOverrun.count; }
    qlonglong lCeqOverrunTime() const;
    int lCeqOverrunCount() const { return m_lCeqOverrun.count; }

    // Record and slow integration times in seconds (used for the titles and the overrun delay).
    void setIntegrationTimes(int p_recordIntegrationTime, int p_slowIntegrationTime);

    // Starts a record. Returns true when its file is open; without a file (bad event name, folder
    // or file that cannot be made) the record still runs and counts, and a warning is logged.
    // A record that already runs is left untouched.
    bool start();
    void stop();
    void reset();

    QString m_eventName; // empty: continuous recording
    QDir m_dataDir;
    QDir m_recordDir; // folder of the latest record started
    QDateTime m_startDateTime;
    MusicLevelResults m_lastResults;
    int m_slowIntegrationTime = 900;
    double m_maxdBA = 0.0;
    double m_maxdBC = 0.0;

signals:
    void correctionNameChanged(QString correctionName);
    void correctionDateTimeChanged();
    void recordTimeChanged();
    void lAeqOverrunTimeChanged(qlonglong lAeqOverrunTime);
    void lAeqOverrunCountChanged(int lAeqOverrunCount);
    void lCeqOverrunTimeChanged(qlonglong lCeqOverrunTime);
    void lCeqOverrunCountChanged(int lCeqOverrunCount);

public slots:
    void onMusicLevelResultsReady(MusicLevelResults p_results);
    void onRecordTimerTimeout();
    void onMusicCorrectionResultsReady(MusicCorrectionResults p_results);

private:
    friend class TestDataMusicRecordMgr;

    // One weighting's overruns of the slow level above its maximum in the running record.
    struct Overrun
    {
        enum Second { Below, Above, Began };

        int count = 0;
        QElapsedTimer timer; // valid while an overrun lasts
        qint64 total = 0;    // ms of the finished overruns
        bool paused = false; // an overrun was running when unmeasured seconds came

        // The finished overruns and the running one, in ms.
        qint64 time() const { return total + (timer.isValid() ? timer.elapsed() : 0); }
        void reset();
        // Takes one second past the slow integration time: Began when it starts a new overrun,
        // Above when it is above the maximum otherwise.
        Second take(bool p_measured, double p_level, double p_max);
    };

    DataMusicRecordMgr();

    bool openRecordFile();
    bool isOverrun(const MusicLevelResults &p_results) const;
    bool pastSlowIntegration(const QDateTime &p_time) const;
    QString level(double p_value) const;
    QString headerText() const;
    QString dataLine() const;
    // Whether at least half of the seconds since the previous line were measured and the values
    // to write are numbers; otherwise the minute is written as a gap line.
    bool minuteMeasured() const;
    QString gapLine() const;
    QString summaryText() const;
    void writeSummary();

    QFile *m_recordFile = nullptr;
    QElapsedTimer m_recordElapsed;
    QDateTime m_endDateTime;
    QString m_correctionName;
    QDateTime m_correctionDateTime;
    QMap<int, CorrectionResult> m_correctionTable;
    QMap<int, QString> m_rowTitles;
    Overrun m_lAeqOverrun;
    Overrun m_lCeqOverrun;
    QTimer recordTick;
    int m_lineCount = 0; // lines written into the file
    int m_measuredSinceLine = 0;
    int m_unmeasuredSinceLine = 0;
    QString m_establishment;
    QString m_configuration;
    QString m_deviceId;
    int m_recordIntegrationTime = 60;
    QLocale m_locale;
    QChar m_separator;
};
