/*
 * Keeps a text record of measured sound levels: a header, a line for each minute, and a summary
 * put into the header's results section when the record stops. start() sets the start time, from
 * which openRecordFile() derives the path, and then the minute timer runs. Incoming level results
 * refresh the last result, the per-minute counters and the two overrun counters; the timer slot
 * turns the first two into a line and clears the minute counters. stop() has to write the summary
 * before reset() wipes the counts and times it reports.
 */
#include "datamusicrecordmgr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include "signalprocessingtoolbox.h"
#include "timeofday.h"

namespace {

// headerText() writes this word alone on a line and writeSummary() looks for that line.
// summaryText() starts with the same word, so the line is still there for a later record appended
// to the same file.
const QString kPlaceholder = QStringLiteral("Resultats");

// Pushes what was written to the device itself, so that a crash or a power cut keeps it.
bool syncToDisk(QFileDevice &p_file)
{
    // fsync covers only what the system has already received, so Qt's own buffer has to go out
    // first.
    if (!p_file.flush())
        return false;
    const int fd = p_file.handle();
    if (fd < 0)
        return false;
#ifdef F_FULLFSYNC
    // On macOS a plain fsync may leave the data in the drive's cache. Where this stronger call is
    // refused, the fsync below is the fallback.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return true;
#endif
    return ::fsync(fd) == 0;
}

// Makes a file's creation or replacement in p_dir durable.
void syncFolder(const QString &p_dir)
{
    // Syncing a file does not cover its entry in the folder, so the folder is opened and synced
    // itself. This is best effort: a failure is not reported to the caller.
    const int fd = ::open(QFile::encodeName(p_dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A header field stays on its own line: line breaks and other control characters become blanks.
QString singleLine(QString p_text)
{
    // The text is taken by value, so the caller's string stays as it is. A name "A\nResultats"
    // becomes "A Resultats" and cannot pass for the results line.
    for (QChar &c : p_text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return p_text;
}

// Empty, or a single file-name component that can be joined into a path.
bool isAcceptableEventName(const QString &p_eventName)
{
    // The name is used both as a folder and inside the file name, so a separator or ".." would
    // move the record out of its day folder.
    return !p_eventName.contains(QLatin1Char('/')) && !p_eventName.contains(QLatin1Char('\\')) &&
           !p_eventName.contains(QChar(0)) && p_eventName != QStringLiteral(".") &&
           p_eventName != QStringLiteral("..");
}

QString duration(qint64 p_ms)
{
    // Empty from 24 hours on: no time of day holds it.
    return timeOfDay(p_ms).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

DataMusicRecordMgr *DataMusicRecordMgr::instance()
{
    // Built at the first call, which is also when the system locale, and with it the field
    // separator, is fixed for the life of the program.
    static DataMusicRecordMgr s_instance;
    return &s_instance;
}

// recordTick is both a member and a child of this object. Members are destroyed before the QObject
// base deletes its children, and the timer then leaves the child list, so it is not deleted twice.
DataMusicRecordMgr::DataMusicRecordMgr()
    : QObject(nullptr), m_recordFile(new QFile), recordTick(this), m_locale(QLocale::system())
{
    // A comma decimal mark would make the comma separator ambiguous.
    const bool semicolon =
        m_locale.language() == QLocale::French || m_locale.decimalPoint() == QStringLiteral(",");
    // With a decimal comma, 85,30 between comma separators would read as two fields.
    m_separator = semicolon ? QLatin1Char(';') : QLatin1Char(',');

    // The keys are shared with m_correctionTable: headerText() looks up the values of a title by
    // its key, so both must keep the same numbering. Key 0 is the row of column names.
    m_rowTitles.insert(0, QStringLiteral("Octave ( Hz )"));
    m_rowTitles.insert(1, QStringLiteral("Mesures salle ( dBA )"));
    m_rowTitles.insert(2, QStringLiteral("Mesures console ( dBA )"));
    m_rowTitles.insert(3, QStringLiteral("Correction appliquee ( dBA )"));
    m_rowTitles.insert(4, QStringLiteral("Mesures salle ( dBC )"));
    m_rowTitles.insert(5, QStringLiteral("Mesures console ( dBC )"));
    m_rowTitles.insert(6, QStringLiteral("Correction appliquee ( dBC )"));

    connect(&recordTick, &QTimer::timeout, this, &DataMusicRecordMgr::onRecordTimerTimeout);
    reset();
}

DataMusicRecordMgr::~DataMusicRecordMgr()
{
    // A record still running keeps its bare placeholder: its lines are already on disk.
    m_recordFile->close();
    delete m_recordFile;
}

QTime DataMusicRecordMgr::recordTime() const
{
    // The elapsed time of an invalid timer is undefined, so an idle manager reports 00:00 instead.
    if (!m_recordElapsed.isValid())
        return QTime(0, 0);
    return timeOfDay(m_recordElapsed.elapsed());
}

qlonglong DataMusicRecordMgr::lAeqOverrunTime() const
{
    return m_lAeqOverrun.time();
}

qlonglong DataMusicRecordMgr::lCeqOverrunTime() const
{
    return m_lCeqOverrun.time();
}

void DataMusicRecordMgr::setIntegrationTimes(int p_recordIntegrationTime, int p_slowIntegrationTime)
{
    // The record time is used only in column titles, while the slow time also sets when overruns
    // start to count. A header that is already written does not follow a change.
    m_recordIntegrationTime = p_recordIntegrationTime;
    m_slowIntegrationTime = p_slowIntegrationTime;
}

void DataMusicRecordMgr::reset()
{
    // An invalid start time is the mark that no record runs: start() and pastSlowIntegration()
    // both test it. Each value below is cleared before its signal goes out, so a directly
    // connected receiver reads the new one.
    m_startDateTime = QDateTime();
    m_lAeqOverrun.reset();
    m_lCeqOverrun.reset();
    emit lAeqOverrunCountChanged(0);
    emit lAeqOverrunTimeChanged(0);
    emit lCeqOverrunCountChanged(0);
    emit lCeqOverrunTimeChanged(0);
    m_recordElapsed.invalidate();
    emit recordTimeChanged();
    recordTick.stop();
    m_lineCount = 0;
    m_measuredSinceLine = 0;
    m_unmeasuredSinceLine = 0;
}

bool DataMusicRecordMgr::start()
{
    // For a record that already runs, the answer still tells whether it has a file.
    if (m_startDateTime.isValid())
        return m_recordFile->isOpen();
    reset();

    // Must be set before openRecordFile(), which takes the folder and file names from this date.
    m_startDateTime = QDateTime::currentDateTime();
    m_recordElapsed.start();
    m_endDateTime = QDateTime();

    const bool opened = openRecordFile();

    recordTick.setSingleShot(false);
    // A line is due every 60 s, whatever setIntegrationTimes() was given. The timer also runs
    // without a file, so that the minute counters are still cleared at each tick.
    recordTick.setInterval(60000);
    recordTick.start();
    return opened;
}

bool DataMusicRecordMgr::openRecordFile()
{
    // Nothing of an earlier record may be reused by this one.
    m_recordFile->setFileName(QString());
    m_recordDir = QDir(QString());

    if (!isAcceptableEventName(m_eventName)) {
        qWarning() << "Record runs without a file: the event name" << m_eventName
                   << "is not a single file-name component";
        return false;
    }

    const QDate date = m_startDateTime.date();
    // Month and day have no leading zeros in the folders (3/7) but do have them in the file name's
    // stamp (0307).
    const QString day = QStringLiteral("%1/%2/%3/").arg(date.year()).arg(date.month()).arg(date.day());
    const QString dayStamp = date.toString(QStringLiteral("yyyyMMdd"));
    const QString base = m_dataDir.path() + QLatin1Char('/') + QCoreApplication::applicationName();
    QString folder;
    QString fileName;
    // The names depend only on the day and the event, so a second start on the same day appends to
    // the same file.
    if (m_eventName.isEmpty()) {
        folder = base + QStringLiteral("/continuous/") + day;
        fileName = folder + dayStamp + QStringLiteral(".txt");
    } else {
        folder = base + QStringLiteral("/events/") + day + m_eventName + QLatin1Char('/');
        fileName = folder + QStringLiteral("Measurements_") + dayStamp + QLatin1Char('_') + m_eventName +
                   QStringLiteral(".txt");
    }

    if (!QDir(QStringLiteral(".")).mkpath(folder)) {
        qWarning() << "Record runs without a file: cannot create the folder" << folder;
        return false;
    }
    m_recordDir = QDir(folder);
    m_recordFile->setFileName(fileName);

    // An empty file is one whose header was never written (the program stopped right after making
    // it): it is new, or it would stay without a header and every later summary would be lost.
    const bool isNew = !m_recordFile->exists() || m_recordFile->size() == 0;
    // Whether the file is new has to be settled before open(), which creates it. The text is
    // written as Latin-1, one byte per character.
    const QByteArray header = isNew ? headerText().toLatin1() : QByteArray();
    // Unbuffered: a write that fails leaves nothing behind to reach the file at a later flush.
    if (!m_recordFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        qWarning() << "Record runs without a file: cannot open" << fileName << ":"
                   << m_recordFile->errorString();
        return false;
    }
    if (!header.isEmpty()) {
        if (m_recordFile->write(header) != header.size() || !syncToDisk(*m_recordFile)) {
            // Lines without their header could never get a summary: no record in this file. What
            // part of the header got through goes, so that the next start writes it whole.
            qWarning() << "Record runs without a file: cannot write the header of" << fileName << ":"
                       << m_recordFile->errorString();
            // A sequential target such as a pipe cannot be truncated.
            if (!m_recordFile->isSequential())
                m_recordFile->resize(0);
            m_recordFile->close();
            return false;
        }
    }
    if (isNew)
        syncFolder(folder);
    return true;
}

// With 30 measured and 30 unmeasured seconds the minute passes, with 29 and 31 it does not. The
// test for zero is needed because 0 against 0 would pass the comparison. One infinite or NaN
// value, in the levels or in a band, also makes it a gap.
bool DataMusicRecordMgr::minuteMeasured() const
{
    // At least half of the minute's seconds measured: the line gives the levels of those.
    if (m_measuredSinceLine == 0 || m_measuredSinceLine < m_unmeasuredSinceLine)
        return false;
    const MusicLevelResults &r = m_lastResults;
    bool finite = std::isfinite(r.LAeq60) && std::isfinite(r.slowLAeq) && std::isfinite(r.LCeq60) &&
                  std::isfinite(r.slowLCeq) && std::isfinite(r.LZeq60);
    for (double value : r.spectrumMid)
        finite = finite && std::isfinite(value);
    return finite;
}

void DataMusicRecordMgr::onRecordTimerTimeout()
{
    // This becomes the end time in the summary: the time of the last result known at a tick, not
    // the moment of stop(). It stays invalid, and prints as empty, if stop() comes before the
    // first tick.
    m_endDateTime = m_lastResults.time;
    // Has to be evaluated before the counters are cleared. They are cleared even without an open
    // file, so that they always cover one minute.
    const bool measured = minuteMeasured();
    m_measuredSinceLine = 0;
    m_unmeasuredSinceLine = 0;
    if (!m_recordFile->isOpen())
        return;
    const QByteArray line = (measured ? dataLine() : gapLine()).toLatin1();
    // The length to go back to if the write or the sync fails.
    const qint64 before = m_recordFile->isSequential() ? 0 : m_recordFile->size();
    if (m_recordFile->write(line) != line.size() || !syncToDisk(*m_recordFile)) {
        qWarning() << "Cannot write a line to" << m_recordFile->fileName() << ":"
                   << m_recordFile->errorString();
        // No part of a line stays: the next one starts on a line of its own.
        if (!m_recordFile->isSequential())
            m_recordFile->resize(before);
        return;
    }
    // Gap lines count too, failed ones do not. The count starts at zero with each record, even
    // when the file holds earlier lines of the same day.
    ++m_lineCount;
}

bool DataMusicRecordMgr::pastSlowIntegration(const QDateTime &p_time) const
{
    // With a slow time of 900 s, a result 899 s after the start is refused and one at 900 s is
    // accepted.
    return m_startDateTime.isValid() && p_time.isValid() &&
           m_startDateTime.secsTo(p_time) >= m_slowIntegrationTime;
}

bool DataMusicRecordMgr::isOverrun(const MusicLevelResults &p_results) const
{
    // Uses the same margin of 0.5 as Overrun::take(), and the two must change together or the flag
    // in the lines would disagree with the counts. With a maximum of 102, a level of 102.5 is no
    // overrun and 102.6 is.
    return pastSlowIntegration(p_results.time) &&
           (p_results.slowLAeq > m_maxdBA + 0.5 || p_results.slowLCeq > m_maxdBC + 0.5);
}

void DataMusicRecordMgr::Overrun::reset()
{
    count = 0;
    total = 0;
    timer.invalidate();
    paused = false;
}

// Feeds one result into the overrun state. With a maximum of 100, the levels 101, 101, unmeasured,
// 101, 99 give Began, Above, Below, Above, Below and a count of 1. The duration comes from the
// running timer, not from the number of calls.
DataMusicRecordMgr::Overrun::Second DataMusicRecordMgr::Overrun::take(bool p_measured, double p_level,
                                                                      double p_max)
{
    // An unmeasured second is no overrun second: a running overrun pauses, and goes on without
    // counting again when the first measured second after it is still above.
    if (!p_measured) {
        // Further unmeasured seconds find the timer invalid and change nothing, so the pause lasts
        // until a measured second comes.
        if (timer.isValid()) {
            total += timer.elapsed();
            timer.invalidate();
            paused = true;
        }
        return Below;
    }
    if (p_level > p_max + 0.5) {
        Second second = Above;
        if (!timer.isValid()) {
            if (!paused) {
                ++count;
                second = Began;
            }
            paused = false;
            timer.start();
        }
        return second;
    }
    // A measured second at or below the limit also ends a paused overrun, so the next rise counts
    // as a new one.
    paused = false;
    if (timer.isValid()) {
        total += timer.elapsed();
        timer.invalidate();
    }
    return Below;
}

void DataMusicRecordMgr::onMusicLevelResultsReady(MusicLevelResults p_results)
{
    emit recordTimeChanged();
    // Stored before the early return below, because minute lines are written from it during the
    // slow integration time as well.
    m_lastResults = p_results;
    if (p_results.measured)
        ++m_measuredSinceLine;
    else
        ++m_unmeasuredSinceLine;
    // Also returns when no record runs, so results that arrive between records leave the overruns
    // at zero.
    if (!pastSlowIntegration(p_results.time))
        return;
    const Overrun::Second a = m_lAeqOverrun.take(p_results.measured, p_results.slowLAeq, m_maxdBA);
    if (a == Overrun::Began)
        emit lAeqOverrunCountChanged(m_lAeqOverrun.count);
    if (a != Overrun::Below)
        emit lAeqOverrunTimeChanged(m_lAeqOverrun.time());
    const Overrun::Second c = m_lCeqOverrun.take(p_results.measured, p_results.slowLCeq, m_maxdBC);
    if (c == Overrun::Began)
        emit lCeqOverrunCountChanged(m_lCeqOverrun.count);
    if (c != Overrun::Below)
        emit lCeqOverrunTimeChanged(m_lCeqOverrun.time());
}

void DataMusicRecordMgr::onMusicCorrectionResultsReady(MusicCorrectionResults p_results)
{
    // Built anew from each correction, but read only by headerText(), so it reaches a file only
    // when that file's header is written.
    m_correctionTable.clear();

    CorrectionResult octaves;
    octaves.title = tr("Octave ( Hz )");
    // Whole hertz, as the columns name them: 31 for 31.5 Hz.
    for (double band : SignalProcessingToolbox::octaveNominalFrequencies())
        octaves.values.append(int(band));
    octaves.values << QStringLiteral("LAeq") << QStringLiteral("LCeq");
    m_correctionTable.insert(0, octaves);

    struct Row
    {
        // Refers into p_results, which is a by-value parameter and outlives the rows.
        const QList<double> &spectrum;
        double lAeq;
        double lCeq;
        bool lAeqColumn;
    };
    // The order must match titles[] below and the keys 1 to 6 of m_rowTitles, since key - 1 is the
    // index into both arrays.
    const Row rows[] = {
        {p_results.roomSpectrumA, p_results.roomLAeq, 0, true},
        {p_results.consoleSpectrumA, p_results.consoleLAeq, 0, true},
        {p_results.correctionSpectrumA, p_results.correctionLAeq, 0, true},
        {p_results.roomSpectrumC, 0, p_results.roomLCeq, false},
        {p_results.consoleSpectrumC, 0, p_results.consoleLCeq, false},
        {p_results.correctionSpectrumC, 0, p_results.correctionLCeq, false},
    };
    const char *const titles[] = {
        QT_TR_NOOP("Mesures salle ( dBA )"),        QT_TR_NOOP("Mesures console ( dBA )"),
        QT_TR_NOOP("Correction appliquee ( dBA )"), QT_TR_NOOP("Mesures salle ( dBC )"),
        QT_TR_NOOP("Mesures console ( dBC )"),      QT_TR_NOOP("Correction appliquee ( dBC )"),
    };
    for (int key = 1; key <= 6; ++key) {
        const Row &row = rows[key - 1];
        // The key stays absent, and the header then shows that row's title without values.
        if (row.spectrum.isEmpty())
            continue;
        CorrectionResult result;
        result.title = tr(titles[key - 1]);
        for (double value : row.spectrum)
            result.values.append(value);
        // The column that does not apply holds the integer 0.
        result.values.append(row.lAeqColumn ? QVariant(row.lAeq) : QVariant(0));
        result.values.append(row.lAeqColumn ? QVariant(0) : QVariant(row.lCeq));
        m_correctionTable.insert(key, result);
    }

    m_establishment = p_results.establishment;
    m_configuration = p_results.location;
    m_deviceId = p_results.id;
    m_correctionName = p_results.name;
    m_correctionDateTime = p_results.date;
    // Emitted last, so that a receiver finds all the correction fields already updated.
    emit correctionNameChanged(m_correctionName);
    emit correctionDateTimeChanged();
}

void DataMusicRecordMgr::stop()
{
    // Must come before reset(), which clears the start time, counts and durations the summary
    // prints. It also closes the file, which leaves m_recordFile free for the next name.
    if (m_recordFile->isOpen())
        writeSummary();
    reset();
}

QString DataMusicRecordMgr::level(double p_value) const
{
    // Two decimals in the locale that also chose the separator: 85.304 gives 85,30 or 85.30.
    return m_locale.toString(p_value, 'f', 2);
}

QString DataMusicRecordMgr::headerText() const
{
    const QString s = m_separator;
    QString text = QStringLiteral("Reglages\n");
    text += QStringLiteral("Etablissement%1%2\n").arg(s, singleLine(m_establishment));
    text += QStringLiteral("Configuration%1%2\n").arg(s, singleLine(m_configuration));
    text += QStringLiteral("DeviceId%1%2\n").arg(s, singleLine(m_deviceId));
    if (!m_eventName.isEmpty())
        text += QStringLiteral("Concert%1%2\n").arg(s, singleLine(m_eventName));
    // arg() fills the lowest marker left, so after the separator has taken %1 the minutes go into
    // %3. 900 s gives 15.
    text += QStringLiteral("TempsIntegration(min)%1%3\n\n").arg(s).arg(m_slowIntegrationTime / 60);
    text += kPlaceholder + QLatin1Char('\n');
    text += QStringLiteral("Correction\n");
    // Without a correction the date is invalid and the field stays empty.
    text += QStringLiteral("Date%1%2\n").arg(s, m_correctionDateTime.toString(QStringLiteral("dd/MM/yyyy")));
    text += QStringLiteral("Heure%1%2\n").arg(s, m_correctionDateTime.toString(QStringLiteral("hh:mm:ss")));
    // QMap iterates in key order, so the column names come first. A key missing from the table
    // yields an empty value list and leaves only the title.
    for (auto title = m_rowTitles.cbegin(); title != m_rowTitles.cend(); ++title) {
        text += title.value() + s;
        const QList<QVariant> values = m_correctionTable.value(title.key()).values;
        for (const QVariant &value : values)
            text += (title.key() == 0 ? value.toString() : level(value.toFloat())) + s;
        text += QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    text += QStringLiteral("Mesures%1%1Valeurs%1globales%1avec%1correction%1%1%1Valeurs%1spectrales%1sans%1"
                           "correction\n")
                .arg(s);
    const int r = m_recordIntegrationTime / 60;
    // For 60 s and 900 s the titles read LAeq1min and LAeq15min. This part ends with a separator
    // and the next begins with one, which makes an empty eighth column. With seven titles before
    // it and ten bands after it, there are 18 columns, as in dataLine() and gapLine().
    text += QStringLiteral("Heure%1Depassement%1LAeq%2min%1LAeq%3min%1LCeq%2min%1LCeq%3min%1Leq%2min%1")
                .arg(s)
                .arg(r)
                .arg(m_slowIntegrationTime / 60);
    text +=
        QStringLiteral("%1Leq%2min(31Hz)%1Leq%2min(63Hz)%1Leq%2min(125Hz)%1Leq%2min(250Hz)%1Leq%2min(500Hz)"
                       "%1Leq%2min(1Khz)")
            .arg(s)
            .arg(r);
    text +=
        QStringLiteral("%1Leq%2min(2kHz)%1Leq%2min(4kHz)%1Leq%2min(8kHz)%1Leq%2min(16kHz)\n").arg(s).arg(r);
    return text;
}

QString DataMusicRecordMgr::dataLine() const
{
    const MusicLevelResults &r = m_lastResults;
    QStringList columns;
    // The empty string at the end is the blank eighth column of the header; without it the bands
    // would shift one column to the left.
    columns << r.time.toString(QStringLiteral("hh:mm:ss.zzz"))
            << (isOverrun(r) ? QStringLiteral("1") : QStringLiteral("0")) << level(r.LAeq60)
            << level(r.slowLAeq) << level(r.LCeq60) << level(r.slowLCeq) << level(r.LZeq60) << QString();
    for (double value : r.spectrumMid)
        columns << level(value);
    return columns.join(m_separator) + QLatin1Char('\n');
}

QString DataMusicRecordMgr::gapLine() const
{
    // The time of the minute and empty fields: no value stands for what was not measured.
    QStringList columns(18);
    // The clock is used because the last result may be old or may not exist. The line is this time
    // followed by 17 separators.
    columns[0] = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    return columns.join(m_separator) + QLatin1Char('\n');
}

QString DataMusicRecordMgr::summaryText() const
{
    const QString s = m_separator;
    QString text = kPlaceholder;
    text += QStringLiteral("\nDate%1%2\n").arg(s, m_startDateTime.toString(QStringLiteral("dd/MM/yyyy")));
    text += QStringLiteral("\nDebut%1%2\n").arg(s, m_startDateTime.toString(QStringLiteral("hh:mm:ss")));
    text += QStringLiteral("Fin%1%2\n").arg(s, m_endDateTime.toString(QStringLiteral("hh:mm:ss")));
    const struct
    {
        const char *label;
        double max;
        int count;
        // time() includes an overrun that is still running, so a record stopped in the middle of
        // one reports its full length.
        qint64 time;
    } parts[] = {{"LAeq", m_maxdBA, m_lAeqOverrun.count, m_lAeqOverrun.time()},
                 {"LCeq", m_maxdBC, m_lCeqOverrun.count, m_lCeqOverrun.time()}};
    for (const auto &part : parts) {
        text += QLatin1String(part.label) + s + QLatin1Char('\n');
        text += QStringLiteral("%1Seuil%1%2\n").arg(s).arg(part.max);
        text += QStringLiteral("Depassement%1Nombre%1%2\n").arg(s).arg(part.count);
        text += QStringLiteral("%1Duree%1%2\n").arg(s, duration(part.time));
    }
    text += QStringLiteral("NbLignes%1%2\n").arg(s).arg(m_lineCount);
    return text;
}

void DataMusicRecordMgr::writeSummary()
{
    const QString fileName = m_recordFile->fileName();
    // Closed before the swap: a handle left open would still point at the replaced file.
    m_recordFile->close();

    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "Record summary lost: cannot read" << fileName << ":" << in.errorString();
        return;
    }
    QByteArray content = in.readAll();
    in.close();

    // The placeholder is the first line that holds nothing else; names in the header never form one.
    const QByteArray line = kPlaceholder.toLatin1() + '\n';
    qsizetype at = 0;
    // A placeholder at the very start has no line break before it, so the search below would miss
    // it. Otherwise the match begins at that line break, and the increment moves on to the first
    // letter.
    if (!content.startsWith(line)) {
        at = content.indexOf('\n' + line);
        if (at < 0) {
            qWarning() << "Record summary lost: no results section in" << fileName;
            return;
        }
        ++at;
    }
    // Only the word is replaced; its line break stays and leaves a blank line after the summary.
    // With several records in one file, the newest summary therefore stands above the earlier
    // ones.
    content.replace(at, kPlaceholder.size(), summaryText().toLatin1());

    // Written beside and swapped in whole, so that the record survives a crash midway.
    QSaveFile out(fileName);
    // The order matters: the new content is on the disk before commit() renames it over the
    // record. If any step fails, commit() is not reached or fails, and the old file stays in place
    // without a summary.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !syncToDisk(out) ||
        !out.commit()) {
        qWarning() << "Record summary lost: cannot rewrite" << fileName << ":" << out.errorString();
        return;
    }
    // The rename changes the folder, so it needs a sync of its own to last.
    syncFolder(QFileInfo(fileName).absolutePath());
}
