#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

#include "processingresults.h"

// A room/console correction file: "musiccalibration_<yyyy_MM_dd_hh_mm_ss>.txt" in the
// "corrections" folder of the configuration directory. It holds, in this order, the information
// section, the room rows, the console rows and, once validated, the results section (a file is
// complete when it has the results section). Lines end with CR LF; rows use the locale's field
// separator (';' for French, ',' otherwise), the results section always ','.
class MusicCalibrationFile
{
public:
    // Bands of every list of a results section: the octave bands 31.5 Hz to 16 kHz.
    static constexpr qsizetype octaveBandCount = 10;

    MusicCalibrationFile();

    MusicCalibrationFile(const MusicCalibrationFile &) = delete;
    MusicCalibrationFile &operator=(const MusicCalibrationFile &) = delete;

    // Deletes the current file if it is unfinished, then starts an empty file named by the time.
    // False (logged) when the file cannot be created.
    bool create();
    // Deletes the current file, if the object names one.
    void remove();
    bool open();
    void close();

    // Reopen the file read-only and look for the section title.
    bool containsRoomCorrectionData();
    bool containsConsoleCorrectionData();
    // In the open file: position the reading on the section's first data row.
    bool goToRoomCorrection();
    bool goToConsoleCorrection();

    // Each write appends whole lines or, when the file cannot be written (logged), nothing: false
    // then, and the file is left as it was.
    bool writeMainHeader(const QString &p_id, QString p_etb, QString p_loc);
    bool writeRoomCorrectionHeader();
    bool writeConsoleCorrectionHeader();
    bool writeResults(const ProcessingResults &p_results, double p_zAvg, double p_aAvg, double p_cAvg);
    // Adds the results section, then closes the file. The complete file replaces the unfinished
    // one in one step, so a failed write (false, logged) leaves the unfinished file as it was.
    bool writeCorrectionResults(const QList<double> &p_roomZ, const QList<double> &p_roomA,
                                const QList<double> &p_roomC, const QList<double> &p_consoleZ,
                                const QList<double> &p_consoleA, const QList<double> &p_consoleC,
                                const QList<double> &p_correctionZ, const QList<double> &p_correctionA,
                                const QList<double> &p_correctionC);

    // Next data row of the positioned section; false past its last row. The time is not set.
    bool readResults(ProcessingResults &p_results, double &p_zAvg, double &p_aAvg, double &p_cAvg);
    // Time, dBA and dBC of every room and console row.
    bool readCorrectionMeasures(QList<QDateTime> &p_dates, QList<double> &p_LAeqs, QList<double> &p_LCeqs);
    // The nine lists of the results section, in the order of the file. False unless all nine
    // lines are there, every value parses and all lists have the same, non-zero length.
    bool readCorrectionResults(QList<double> &p_roomZ, QList<double> &p_roomA, QList<double> &p_roomC,
                               QList<double> &p_consoleZ, QList<double> &p_consoleA,
                               QList<double> &p_consoleC, QList<double> &p_correctionZ,
                               QList<double> &p_correctionA, QList<double> &p_correctionC);

    // Keeps only the newest complete file per establishment, location and microphone and the
    // newest unfinished file (by modification time), then finds the newest complete file for
    // p_id and p_loc (compared in their normalized form). On success p_etb and p_date hold that file's values
    // and the object names it.
    bool loadLast(QString &p_id, QString &p_etb, QString &p_loc, QDateTime &p_date);

    QString fileName() const { return m_file.fileName(); }
    char separator() const { return m_separator; }
    // Clock of the current time that names a new file and dates its information section; an empty
    // function restores the system clock.
    void setClock(std::function<QDateTime()> p_now) { m_now = std::move(p_now); }

    // A name as it is written to the information section: control characters and line or
    // paragraph separators become blanks, so a name always stays on its own line.
    static QString sanitizedName(const QString &p_name);
    // The form in which names are compared: sanitized, without blanks at either end, as a name
    // reads back from the file whatever blanks it was written with.
    static QString normalizedName(const QString &p_name);

private:
    struct Information
    {
        QByteArray key; // the information lines, '\n'-joined; empty for other files
        QString etb;
        QString loc;
        QString id;
        QDateTime date;
        bool complete = false; // has both the information and the results sections
    };

    bool findSection(const QByteArray &p_key);
    bool goToSection(const QByteArray &p_key);
    bool reopenReadOnly();
    void openForWriting();
    bool writeLine(const QString &p_line);
    QString columnRow() const;
    bool readResultsSection(QList<double> *p_lists[9]);
    Information readInformation(const QString &p_path);

    static QString doubleToString(const QList<double> &p_values, char p_separator);
    static QList<double> stringToDouble(const QByteArray &p_text, char p_separator, bool *p_ok = nullptr);
    static QString folder();
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    QFile m_file;
    char m_separator;
    std::function<QDateTime()> m_now;
};
