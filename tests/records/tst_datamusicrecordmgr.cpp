#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

#include <csignal>
#include <sys/resource.h>

#include "datamusicrecordmgr.h"
#include "minutescript.h"
#include "resultbuilders.h"

namespace {

const double kNaN = std::nan("");

QDateTime at(int p_hour, int p_minute, int p_second, int p_ms = 0)
{
    return QDateTime(QDate(2025, 3, 5), QTime(p_hour, p_minute, p_second, p_ms));
}

MusicLevelResults results(const QDateTime &p_time, double p_LAeq60, double p_slowLAeq, double p_LCeq60,
                          double p_slowLCeq, double p_LZeq60, const QList<double> &p_mid)
{
    MusicLevelResults r = levelResults(p_time, p_LAeq60, p_slowLAeq, p_LCeq60, p_slowLCeq);
    r.LZeq60 = p_LZeq60;
    r.spectrumMid = p_mid;
    return r;
}

MusicLevelResults slowLevels(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq)
{
    return results(p_time, 80, p_slowLAeq, 90, p_slowLCeq, 95, QList<double>(10, 70));
}

QByteArray readAll(const QString &p_path)
{
    QFile file(p_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below p_dir.
QStringList entriesBelow(const QString &p_dir)
{
    QStringList entries;
    QDirIterator it(p_dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

QString dayFolder(const QDate &p_date)
{
    return QStringLiteral("%1/%2/%3/").arg(p_date.year()).arg(p_date.month()).arg(p_date.day());
}

// Compares line by line first, so that a failure names the first line that differs.
bool sameLines(const QByteArray &p_actual, const QByteArray &p_expected)
{
    const QList<QByteArray> actual = p_actual.split('\n');
    const QList<QByteArray> expected = p_expected.split('\n');
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        if (actual.at(i) != expected.at(i)) {
            qWarning("line %d differs:\n  actual:   %s\n  expected: %s", int(i + 1),
                     actual.at(i).toHex(' ').constData(), expected.at(i).toHex(' ').constData());
            qWarning("  actual:   %s\n  expected: %s", actual.at(i).constData(), expected.at(i).constData());
            return false;
        }
    }
    if (actual.size() != expected.size())
        qWarning("%d lines instead of %d", int(actual.size()), int(expected.size()));
    return p_actual == p_expected;
}

MusicCorrectionResults galaCorrection()
{
    MusicCorrectionResults c;
    c.establishment = QStringLiteral("Le Zénith");
    c.location = QStringLiteral("Salle 1");
    c.id = QStringLiteral("mic-1");
    c.name = QStringLiteral("musiccalibration_2025_03_05_13_00_00");
    c.date = at(13, 0, 7);
    // 89.994999 is written as 90.00: the table holds single-precision values.
    c.roomSpectrumA = {60.5, 70.25, 80.004, 85, 89.994999, 90, 91.2, 88.8, 80.1, 70.9};
    c.roomLAeq = 98.123;
    c.consoleSpectrumA = {58, 68, 78, 83, 88, 88.5, 89, 86, 78, 68};
    c.consoleLAeq = 95.5;
    c.correctionSpectrumA = {-1.5, -0.04, 0, 1.25, 2.5, 3.006, -2.75, 0.5, 1, -3.2};
    c.correctionLAeq = 2.623;
    c.roomSpectrumC = {75, 78, 80, 85, 89.994, 90, 91, 89, 82, 72.346};
    c.roomLCeq = 105.5;
    c.correctionSpectrumC = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    c.correctionLCeq = -1.0;
    return c;
}

} // namespace

// Record files are checked byte for byte against hand-written files for the locale the process
// runs in (VESKARO_RECORD_STYLE: "en" for ',' and '.', "fr" for ';' and ',').
class TestDataMusicRecordMgr : public QObject
{
    Q_OBJECT

    QString m_style;
    QChar m_sep;
    QChar m_decimal;
    std::unique_ptr<QTemporaryDir> m_tmp;
    bool m_opened = false;

    std::unique_ptr<DataMusicRecordMgr> makeMgr(const QString &p_dataDir = QString())
    {
        std::unique_ptr<DataMusicRecordMgr> mgr(new DataMusicRecordMgr);
        mgr->m_dataDir = QDir(p_dataDir.isEmpty() ? dataPath() : p_dataDir);
        mgr->m_maxdBA = 102;
        mgr->m_maxdBC = 118;
        mgr->setIntegrationTimes(60, 900);
        return mgr;
    }

    QString dataPath() const { return m_tmp->path() + QStringLiteral("/data"); }

    QString eventFile(const QString &p_event, const QDate &p_date) const
    {
        return dataPath() + QStringLiteral("/VESKARO/events/") + dayFolder(p_date) + p_event +
               QStringLiteral("/Measurements_") + p_date.toString(QStringLiteral("yyyyMMdd")) +
               QLatin1Char('_') + p_event + QStringLiteral(".txt");
    }

    QString continuousFile(const QDate &p_date) const
    {
        return dataPath() + QStringLiteral("/VESKARO/continuous/") + dayFolder(p_date) +
               p_date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
    }

    QByteArray golden(const QString &p_name) const
    {
        const QByteArray content =
            readAll(QStringLiteral(RECORDS_GOLDEN_DIR "/%1_%2.txt").arg(p_name, m_style));
        if (content.isEmpty())
            qWarning("golden file %s_%s.txt missing", qPrintable(p_name), qPrintable(m_style));
        return content;
    }

    QByteArray fields(const QStringList &p_fields) const { return p_fields.join(m_sep).toLatin1(); }

    QString level(double p_value) const
    {
        return QString::number(p_value, 'f', 2).replace(QLatin1Char('.'), m_decimal);
    }

    // A record started now, with its start moved to a known time; returns its file name and keeps
    // what start() returned in m_opened.
    QString startAt(DataMusicRecordMgr &p_mgr, const QDateTime &p_start)
    {
        const QDate today = QDate::currentDate();
        m_opened = p_mgr.start();
        p_mgr.m_startDateTime = p_start;
        return p_mgr.m_eventName.isEmpty() ? continuousFile(today) : eventFile(p_mgr.m_eventName, today);
    }

    // A data line as it should be written (flag 0).
    QByteArray lineOf(const MusicLevelResults &p_r) const
    {
        QStringList columns = {p_r.time.toString(QStringLiteral("hh:mm:ss.zzz")),
                               QStringLiteral("0"),
                               level(p_r.LAeq60),
                               level(p_r.slowLAeq),
                               level(p_r.LCeq60),
                               level(p_r.slowLCeq),
                               level(p_r.LZeq60),
                               QString()};
        for (double v : p_r.spectrumMid)
            columns << level(v);
        return fields(columns) + '\n';
    }

    void tick(DataMusicRecordMgr &p_mgr, const MusicLevelResults &p_results)
    {
        p_mgr.onMusicLevelResultsReady(p_results);
        p_mgr.onRecordTimerTimeout();
    }

    // Runs a small event record with one line; returns its file.
    QString earlierRecord()
    {
        auto mgr = makeMgr();
        mgr->m_eventName = QStringLiteral("Gala");
        const QString file = startAt(*mgr, at(14, 0, 0));
        tick(*mgr, slowLevels(at(14, 1, 0), 80, 90));
        mgr->stop();
        if (!m_opened || !QFileInfo::exists(file))
            qWarning("the earlier record has no file");
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        QCOMPARE(QLocale::system().name(), qEnvironmentVariable("VESKARO_EXPECT_LOCALE"));
        m_style = qEnvironmentVariable("VESKARO_RECORD_STYLE");
        QVERIFY(m_style == QStringLiteral("en") || m_style == QStringLiteral("fr"));
        m_sep = m_style == QStringLiteral("fr") ? QLatin1Char(';') : QLatin1Char(',');
        m_decimal = m_style == QStringLiteral("fr") ? QLatin1Char(',') : QLatin1Char('.');
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    // Header with the correction table, minute lines with the overrun flag, summary.
    void eventRecord()
    {
        auto mgr = makeMgr();
        mgr->onMusicCorrectionResultsReady(galaCorrection());
        mgr->m_eventName = QStringLiteral("Gala Zoë €");
        const QString file = startAt(*mgr, at(14, 0, 0));
        QVERIFY(m_opened);
        QCOMPARE(mgr->m_recordDir.absolutePath(), QFileInfo(file).absolutePath());

        tick(*mgr, results(at(14, 1, 0, 250), 90.123, 89.5, 100, 99.994, 101.5,
                           {70.004, 71.006, 72.0151, 73.12, 80, 85.5551, 90, 95.5, 99.999, 60}));
        tick(*mgr, results(at(14, 2, 0, 250), 91, 90, 101, 100, 102, QList<double>(10, 80)));
        // 899 whole seconds after the start: too early to count, whatever the level.
        tick(*mgr, results(at(14, 14, 59, 999), 110, 120, 125, 130, 126, QList<double>(10, 99.5)));
        tick(*mgr, results(at(14, 15, 0), 104, 103, 111, 110, 112, QList<double>(10, 90)));
        // LAeq exactly at the maximum + 0.5 ends its overrun; LCeq starts one.
        tick(*mgr, results(at(14, 15, 1), 101, 102.5, 119, 118.6, 120, QList<double>(10, 85)));
        tick(*mgr, results(at(14, 15, 2), 102.7, 102.6, 117, 118.5, 118, QList<double>(10, 88.25)));
        QCOMPARE(mgr->lAeqOverrunCount(), 2);
        QCOMPARE(mgr->lCeqOverrunCount(), 1);
        mgr->stop();

        QVERIFY(sameLines(readAll(file), golden(QStringLiteral("event"))));
        QVERIFY(!mgr->m_startDateTime.isValid());
    }

    // A continuous record appends to the day's file; the latest summary comes first.
    void continuousRecordTwiceADay()
    {
        auto mgr = makeMgr();
        mgr->m_maxdBA = 94;
        mgr->m_maxdBC = 104;
        const QString file = startAt(*mgr, at(9, 0, 0));
        tick(*mgr, results(at(9, 1, 0), 70.5, 70.5, 80.25, 80.25, 85, QList<double>(10, 60.1)));
        mgr->stop();

        // A file that exists keeps its header.
        mgr->onMusicCorrectionResultsReady(galaCorrection());
        QCOMPARE(startAt(*mgr, at(10, 0, 0)), file);
        tick(*mgr, results(at(10, 1, 0, 500), 71, 71, 81, 81, 86, QList<double>(10, 61)));
        tick(*mgr, results(at(10, 2, 0, 500), 72, 72, 82, 82, 87, QList<double>(10, 62)));
        mgr->stop();

        QVERIFY(sameLines(readAll(file), golden(QStringLiteral("continuous"))));
        QVERIFY(!QFileInfo::exists(dataPath() + QStringLiteral("/VESKARO/events")));
    }

    void emptyFileIsNew_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("continuous") << QString();
        QTest::newRow("event") << QStringLiteral("Gala");
    }

    // A day file that exists but is empty (the program was stopped before the header was written)
    // gets the header as a new file does, so that its summaries can be written later.
    void emptyFileIsNew()
    {
        QFETCH(QString, event);
        const auto record = [&] {
            auto mgr = makeMgr();
            mgr->onMusicCorrectionResultsReady(galaCorrection());
            mgr->m_eventName = event;
            const QString file = startAt(*mgr, at(14, 0, 0));
            tick(*mgr, slowLevels(at(14, 1, 0), 80, 90));
            tick(*mgr, slowLevels(at(14, 2, 0), 81, 91));
            mgr->stop();
            return file;
        };
        const QString file = record();
        QVERIFY(m_opened);
        const QByteArray fresh = readAll(file);
        QVERIFY(fresh.contains("\n"));

        QVERIFY(QDir(dataPath()).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QCOMPARE(record(), file);
        QVERIFY(m_opened);
        QVERIFY(sameLines(readAll(file), fresh));
    }

    void correctionResults()
    {
        auto mgr = makeMgr();
        QSignalSpy names(mgr.get(), &DataMusicRecordMgr::correctionNameChanged);
        QSignalSpy dates(mgr.get(), &DataMusicRecordMgr::correctionDateTimeChanged);
        mgr->onMusicCorrectionResultsReady(galaCorrection());
        mgr->onMusicCorrectionResultsReady(galaCorrection());
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.at(1).at(0).toString(), QStringLiteral("musiccalibration_2025_03_05_13_00_00"));
        QCOMPARE(dates.size(), 2);
        QCOMPARE(mgr->correctionName(), QStringLiteral("musiccalibration_2025_03_05_13_00_00"));
        QCOMPARE(mgr->correctionDateTime(), at(13, 0, 7));

        // Results without console data: the console rows hold their label only.
        MusicCorrectionResults c = galaCorrection();
        c.consoleSpectrumA.clear();
        c.consoleSpectrumC.clear();
        mgr->onMusicCorrectionResultsReady(c);
        const QString file = startAt(*mgr, at(9, 0, 0));
        mgr->stop();
        const QList<QByteArray> lines = readAll(file).split('\n');
        const qsizetype table =
            lines.indexOf(fields({"Octave ( Hz )", "31", "63", "125", "250", "500", "1000", "2000", "4000",
                                  "8000", "16000", "LAeq", "LCeq", ""}));
        QVERIFY(table > 0);
        QCOMPARE(lines.at(table + 2), QByteArray("Mesures console ( dBA )") + m_sep.toLatin1());
        QCOMPARE(lines.at(table + 5), QByteArray("Mesures console ( dBC )") + m_sep.toLatin1());
        QVERIFY(lines.at(table + 1).startsWith(fields({"Mesures salle ( dBA )", level(60.5)})));
    }

    // The column titles and the integration time follow the settings, in whole minutes.
    void integrationTimes_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("slow");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("l");
        QTest::newRow("defaults") << 60 << 900 << 1 << 15;
        QTest::newRow("two and thirty minutes") << 120 << 1800 << 2 << 30;
        QTest::newRow("truncated") << 119 << 959 << 1 << 15;
    }

    void integrationTimes()
    {
        QFETCH(int, record);
        QFETCH(int, slow);
        QFETCH(int, r);
        QFETCH(int, l);
        auto mgr = makeMgr();
        mgr->setIntegrationTimes(record, slow);
        const QString file = startAt(*mgr, at(9, 0, 0));
        mgr->stop();
        const QList<QByteArray> lines = readAll(file).split('\n');
        QVERIFY(lines.contains(fields({"TempsIntegration(min)", QString::number(l)})));
        QStringList titles = {"Heure",
                              "Depassement",
                              QStringLiteral("LAeq%1min").arg(r),
                              QStringLiteral("LAeq%1min").arg(l),
                              QStringLiteral("LCeq%1min").arg(r),
                              QStringLiteral("LCeq%1min").arg(l),
                              QStringLiteral("Leq%1min").arg(r),
                              QString()};
        for (const char *band :
             {"31Hz", "63Hz", "125Hz", "250Hz", "500Hz", "1Khz", "2kHz", "4kHz", "8kHz", "16kHz"})
            titles << QStringLiteral("Leq%1min(%2)").arg(r).arg(QLatin1String(band));
        QVERIFY(lines.contains(fields(titles)));
    }

    // Levels relative to the maximum, one result a second from the slow integration time on.
    void overruns_data()
    {
        QTest::addColumn<bool>("lCeq");
        QTest::addColumn<int>("firstSecond");
        QTest::addColumn<QList<double>>("aboveMax");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("timeSignals");
        for (bool c : {false, true}) {
            const char *ch = c ? "LCeq " : "LAeq ";
            QTest::addRow("%srise, fall at the threshold, second rise", ch)
                << c << 900 << QList<double>{0.4, 0.6, 0.6, 0.5, 1.0} << QList<int>{1, 2} << 3;
            QTest::addRow("%sexactly at the threshold", ch)
                << c << 900 << QList<double>{0.5, 0.5, 0.5} << QList<int>{} << 0;
            QTest::addRow("%sbefore the slow integration time", ch)
                << c << 0 << QList<double>(899, 20.0) << QList<int>{} << 0;
            QTest::addRow("%sthe last second before, then after", ch)
                << c << 899 << QList<double>{20, 20} << QList<int>{1} << 1;
            QTest::addRow("%sNaN never counts and ends an overrun", ch)
                << c << 900 << QList<double>{kNaN, 1, kNaN, 1} << QList<int>{1, 2} << 2;
        }
    }

    void overruns()
    {
        QFETCH(bool, lCeq);
        QFETCH(int, firstSecond);
        QFETCH(QList<double>, aboveMax);
        QFETCH(QList<int>, counts);
        QFETCH(int, timeSignals);
        auto mgr = makeMgr();
        const QDateTime start = at(14, 0, 0);
        startAt(*mgr, start);
        QSignalSpy aCounts(mgr.get(), &DataMusicRecordMgr::lAeqOverrunCountChanged);
        QSignalSpy aTimes(mgr.get(), &DataMusicRecordMgr::lAeqOverrunTimeChanged);
        QSignalSpy cCounts(mgr.get(), &DataMusicRecordMgr::lCeqOverrunCountChanged);
        QSignalSpy cTimes(mgr.get(), &DataMusicRecordMgr::lCeqOverrunTimeChanged);
        for (int i = 0; i < aboveMax.size(); ++i) {
            const QDateTime t = start.addSecs(firstSecond + i);
            // The other level stays far below its maximum.
            mgr->onMusicLevelResultsReady(lCeq ? slowLevels(t, 60, 118 + aboveMax.at(i))
                                               : slowLevels(t, 102 + aboveMax.at(i), 60));
        }
        QSignalSpy &spyCounts = lCeq ? cCounts : aCounts;
        QList<int> seen;
        for (const QList<QVariant> &args : std::as_const(spyCounts))
            seen << args.at(0).toInt();
        QCOMPARE(seen, counts);
        QCOMPARE((lCeq ? cTimes : aTimes).size(), timeSignals);
        QCOMPARE((lCeq ? aCounts : cCounts).size(), 0);
        QCOMPARE((lCeq ? aTimes : cTimes).size(), 0);
        QCOMPARE(lCeq ? mgr->lCeqOverrunCount() : mgr->lAeqOverrunCount(),
                 counts.isEmpty() ? 0 : counts.last());
    }

    // Durations run from the first result above to the first one at or below, in real time.
    void overrunDuration()
    {
        auto mgr = makeMgr();
        const QDateTime start = at(14, 0, 0);
        startAt(*mgr, start);
        QSignalSpy times(mgr.get(), &DataMusicRecordMgr::lAeqOverrunTimeChanged);
        QElapsedTimer wall;
        wall.start();
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(900), 110, 60));
        QThread::msleep(300);
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(901), 110, 60));
        QVERIFY(times.last().at(0).toLongLong() >= 300);
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(902), 90, 60));
        QElapsedTimer gap;
        gap.start();
        QThread::msleep(200);
        const qint64 firstOverrun = mgr->lAeqOverrunTime();
        QVERIFY(firstOverrun >= 300);
        QVERIFY(firstOverrun <= wall.elapsed() - gap.elapsed());
        const qint64 gapMs = gap.elapsed();
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(903), 110, 60));
        QThread::msleep(100);
        const qint64 total = mgr->lAeqOverrunTime();
        QVERIFY2(total >= firstOverrun + 100 && total <= wall.elapsed() - gapMs,
                 qPrintable(QString::number(total)));
        QCOMPARE(mgr->lAeqOverrunCount(), 2);
        QCOMPARE(mgr->lCeqOverrunTime(), 0);
    }

    // The summary writes the overrun time as a time of day: empty from 24 hours on.
    void summaryDuration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00:00");
        QTest::newRow("1 h 2 min 3.999 s") << qint64(3723999) << QStringLiteral("01:02:03");
        QTest::newRow("last second of a day") << qint64(86399999) << QStringLiteral("23:59:59");
        QTest::newRow("24 hours") << qint64(86400000) << QString();
        QTest::newRow("more") << qint64(90000000) << QString();
    }

    void summaryDuration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        auto mgr = makeMgr();
        const QString file = startAt(*mgr, at(9, 0, 0));
        mgr->m_lAeqOverrun.total = ms;
        mgr->m_lCeqOverrun.total = ms;
        mgr->stop();
        const QList<QByteArray> lines = readAll(file).split('\n');
        QCOMPARE(lines.count(fields({QString(), "Duree", text})), 2);
    }

    // A record shorter than a minute has no line, and no end time of an earlier record.
    void recordWithoutLine()
    {
        auto mgr = makeMgr();
        const QString file = startAt(*mgr, at(9, 0, 0));
        tick(*mgr, slowLevels(at(9, 1, 0), 70, 80));
        mgr->stop();
        startAt(*mgr, at(10, 0, 0));
        mgr->onMusicLevelResultsReady(slowLevels(at(10, 0, 30), 70, 80));
        mgr->stop();
        const QList<QByteArray> lines = readAll(file).split('\n');
        const qsizetype latest = lines.indexOf("Resultats");
        QVERIFY(latest > 0);
        QCOMPARE(lines.at(latest + 3), fields({"Debut", "10:00:00"}));
        QCOMPARE(lines.at(latest + 4), fields({"Fin", ""}));
        QCOMPARE(lines.at(latest + 13), fields({"NbLignes", "0"}));
        QCOMPARE(lines.at(latest + 17), fields({"Debut", "09:00:00"}));
        QCOMPARE(lines.at(latest + 18), fields({"Fin", "09:01:00"}));
        QCOMPARE(lines.at(latest + 27), fields({"NbLignes", "1"}));
    }

    // A minute with at least half of its seconds measured is written with the levels of those
    // (the level module gives them); one with fewer is a line with its time and empty fields, as
    // is one whose values are no numbers. The summary counts the lines in the file.
    void gapMinutes()
    {
        auto mgr = makeMgr();
        const QString file = startAt(*mgr, at(20, 0, 0));
        QVERIFY(m_opened);
        const MusicLevelResults measured = slowLevels(at(20, 1, 0), 80, 90);
        MusicLevelResults silent = slowLevels(at(20, 2, 0), 79, 89);
        silent.measured = false;
        const MusicLevelResults sunk = results(at(20, 5, 0), -INFINITY, 80, kNaN, 90, 95, QList<double>(10, 70));
        MusicLevelResults lowBand = slowLevels(at(20, 6, 0), 80, 90);
        lowBand.spectrumMid[3] = -INFINITY;
        const auto minute = [&](int p_measured, int p_unmeasured, const MusicLevelResults &p_last) {
            for (int i = 0; i < p_measured; ++i)
                mgr->onMusicLevelResultsReady(measured);
            for (int i = 0; i < p_unmeasured; ++i)
                mgr->onMusicLevelResultsReady(p_last);
            mgr->onRecordTimerTimeout();
        };

        tick(*mgr, measured);         // measured throughout
        minute(30, 30, silent);       // half of it measured: its levels, as the last second gives them
        minute(29, 31, silent);       // fewer
        mgr->onRecordTimerTimeout();  // nothing arrived
        tick(*mgr, sunk);             // values that are no numbers
        tick(*mgr, lowBand);
        tick(*mgr, slowLevels(at(20, 8, 0), 81, 91));
        mgr->stop();

        const QList<QByteArray> all = readAll(file).split('\n');
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
        QList<QByteArray> lines;
        for (const QByteArray &line : all)
            if (time.match(QString::fromLatin1(line.split(m_sep.toLatin1()).first())).hasMatch())
                lines << line;
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(0) + '\n', lineOf(measured));
        QCOMPARE(lines.at(1) + '\n', lineOf(silent));
        QCOMPARE(lines.at(6) + '\n', lineOf(slowLevels(at(20, 8, 0), 81, 91)));
        for (int i = 2; i <= 5; ++i) {
            const QList<QByteArray> columns = lines.at(i).split(m_sep.toLatin1());
            QCOMPARE(columns.size(), 18);
            QCOMPARE(columns.mid(1), QList<QByteArray>(17));
        }
        QCOMPARE(all.count(fields({"NbLignes", "7"})), 1);
    }

    // An unmeasured second is no overrun second: a running overrun pauses over a ten-minute gap,
    // neither its count nor its duration grows, and it goes on when the first measured second
    // after the gap is still above; one that is not ends it.
    void overrunPausesOverUnmeasuredSeconds_data()
    {
        QTest::addColumn<double>("afterGap"); // slow LAeq of the first measured second after the gap
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("running");
        QTest::newRow("still above") << 110.0 << 1 << true;
        QTest::newRow("below") << 90.0 << 1 << false;
    }

    void overrunPausesOverUnmeasuredSeconds()
    {
        QFETCH(double, afterGap);
        QFETCH(int, count);
        QFETCH(bool, running);
        auto mgr = makeMgr();
        const QDateTime start = at(14, 0, 0);
        startAt(*mgr, start);
        QSignalSpy counts(mgr.get(), &DataMusicRecordMgr::lAeqOverrunCountChanged);
        QSignalSpy times(mgr.get(), &DataMusicRecordMgr::lAeqOverrunTimeChanged);
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(900), 110, 60));
        QCOMPARE(counts.size(), 1);
        // Some time of the overrun passes before the gap.
        QElapsedTimer wall;
        wall.start();
        QTRY_VERIFY(wall.elapsed() >= 20);
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(901), 110, 60));
        // The gap: the slow level of the measured seconds before it stays above the maximum.
        for (int i = 0; i < 600; ++i) {
            MusicLevelResults unmeasured = slowLevels(start.addSecs(902 + i), 110, 60);
            unmeasured.measured = false;
            mgr->onMusicLevelResultsReady(unmeasured);
        }
        const qint64 beforeGap = mgr->lAeqOverrunTime();
        QVERIFY(beforeGap >= 20);
        const int timeSignals = int(times.size());
        // However long the gap lasts, the duration stands still.
        wall.restart();
        QTRY_VERIFY(wall.elapsed() >= 50);
        QCOMPARE(mgr->lAeqOverrunTime(), beforeGap);
        QCOMPARE(times.size(), timeSignals);
        QCOMPARE(counts.size(), 1);

        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(1502), afterGap, 60));
        QCOMPARE(mgr->lAeqOverrunCount(), count);
        QCOMPARE(counts.size(), 1);
        wall.restart();
        QTRY_VERIFY(wall.elapsed() >= 20);
        if (running)
            QVERIFY(mgr->lAeqOverrunTime() >= beforeGap + 20);
        else
            QCOMPARE(mgr->lAeqOverrunTime(), beforeGap);
        // A later rise is a new overrun.
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(1503), 90, 60));
        mgr->onMusicLevelResultsReady(slowLevels(start.addSecs(1504), 110, 60));
        QCOMPARE(mgr->lAeqOverrunCount(), 2);
    }

    // A header that cannot be written is a record that cannot start; a line that cannot be
    // written leaves no part of itself and is not counted.
    void writeFailures()
    {
        auto mgr = makeMgr();
        mgr->m_eventName = QStringLiteral("Plein");
        const QString full = eventFile(mgr->m_eventName, QDate::currentDate());
        QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
        // Qt's own remark on appending to a device, then ours.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QIODevice::seek .*sequential device"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Record runs without a file: cannot write the header"));
        startAt(*mgr, at(14, 0, 0));
        QVERIFY(!m_opened);
        mgr->stop();
        QVERIFY(QFile::remove(full));

        mgr->m_eventName = QStringLiteral("Limite");
        const QString file = startAt(*mgr, at(15, 0, 0));
        QVERIFY(m_opened);
        tick(*mgr, slowLevels(at(15, 1, 0), 80, 90));
        const QByteArray before = readAll(file);
        {
            // The file may grow by less than a line: the write fails midway.
            struct rlimit saved;
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto previous = ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = saved;
            limit.rlim_cur = rlim_t(before.size() + 20);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write a line to"));
            tick(*mgr, slowLevels(at(15, 2, 0), 81, 91));
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
            ::signal(SIGXFSZ, previous);
        }
        QCOMPARE(readAll(file), before);
        tick(*mgr, slowLevels(at(15, 3, 0), 82, 92));
        mgr->stop();
        const QByteArray after = readAll(file);
        QVERIFY(after.contains('\n' + lineOf(slowLevels(at(15, 1, 0), 80, 90)) + lineOf(slowLevels(at(15, 3, 0), 82, 92))));
        QCOMPARE(after.split('\n').count(fields({"NbLignes", "2"})), 1);
    }

    // The summary goes to the placeholder line only, whatever the names hold.
    void summaryPlaceholderOnly_data()
    {
        QTest::addColumn<QString>("establishment");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("headerLines");
        QTest::newRow("names holding the word")
            << "Resultats SA"
            << "Resultats"
            << "Resultats"
            << "Resultats"
            << QStringList{"Etablissement%1Resultats SA", "Configuration%1Resultats", "DeviceId%1Resultats",
                           "Concert%1Resultats"};
        QTest::newRow("names with line breaks")
            << "A\nResultats\nB"
            << "Salle\r\n1"
            << "mic\t1"
            << "Bal\nResultats"
            << QStringList{"Etablissement%1A Resultats B", "Configuration%1Salle  1", "DeviceId%1mic 1",
                           "Concert%1Bal Resultats"};
    }

    void summaryPlaceholderOnly()
    {
        QFETCH(QString, establishment);
        QFETCH(QString, location);
        QFETCH(QString, device);
        QFETCH(QString, event);
        QFETCH(QStringList, headerLines);
        auto mgr = makeMgr();
        MusicCorrectionResults c;
        c.establishment = establishment;
        c.location = location;
        c.id = device;
        mgr->onMusicCorrectionResultsReady(c);
        mgr->m_eventName = event;
        const QString file = startAt(*mgr, at(14, 0, 0));
        tick(*mgr, slowLevels(at(14, 1, 0), 80, 90));
        mgr->stop();
        startAt(*mgr, at(15, 0, 0));
        mgr->stop();

        const QList<QByteArray> lines = readAll(file).split('\n');
        QCOMPARE(lines.at(0), QByteArray("Reglages"));
        for (int i = 0; i < headerLines.size(); ++i)
            QCOMPARE(lines.at(1 + i), headerLines.at(i).arg(m_sep).toLatin1());
        QCOMPARE(lines.at(5), fields({"TempsIntegration(min)", "15"}));
        QCOMPARE(lines.at(6), QByteArray());
        QCOMPARE(lines.at(7), QByteArray("Resultats"));
        QCOMPARE(lines.at(8), fields({"Date", "05/03/2025"}));
        QCOMPARE(lines.at(10), fields({"Debut", "15:00:00"}));
        QCOMPARE(lines.count(fields({"NbLignes", "0"})), 1);
        QCOMPARE(lines.count(fields({"NbLignes", "1"})), 1);
        QCOMPARE(lines.count("Resultats"), 1);
    }

    // A name that is not a single file-name component gives a record without a file: nothing is
    // created and the earlier record's file and folder are not reused.
    void badEventName_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("parent path") << QStringLiteral("../x");
        QTest::newRow("absolute") << QStringLiteral("/tmp/x");
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3);
    }

    void badEventName()
    {
        QFETCH(QString, event);
        const QString earlier = earlierRecord();
        const QByteArray earlierContent = readAll(earlier);
        const QStringList before = entriesBelow(m_tmp->path());

        auto mgr = makeMgr();
        mgr->m_eventName = event;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Record runs without a file: the event name"));
        startAt(*mgr, at(14, 0, 0));
        QVERIFY(!m_opened);
        QVERIFY(mgr->m_startDateTime.isValid());
        QCOMPARE(mgr->m_recordDir.path(), QStringLiteral("."));
        // The record itself runs: it counts overruns and ticks without writing.
        mgr->onMusicLevelResultsReady(slowLevels(at(14, 15, 0), 110, 60));
        QCOMPARE(mgr->lAeqOverrunCount(), 1);
        QVERIFY(mgr->findChild<QTimer *>()->isActive());
        mgr->onRecordTimerTimeout();
        mgr->stop();

        QCOMPARE(entriesBelow(m_tmp->path()), before);
        QCOMPARE(readAll(earlier), earlierContent);
    }

    // The folder or the file cannot be made: a warning, no file, and nothing of the earlier record.
    void noRecordFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("warning");
        QTest::newRow("data folder below a file") << "file"
                                                  << "cannot create the folder";
        QTest::newRow("record file is a folder") << "folder"
                                                 << "cannot open";
    }

    void noRecordFile()
    {
        QFETCH(QString, setup);
        QFETCH(QString, warning);
        const QString earlier = earlierRecord();
        const QByteArray earlierContent = readAll(earlier);

        auto mgr = makeMgr();
        mgr->m_eventName = QStringLiteral("Bal");
        if (setup == QStringLiteral("file")) {
            QFile plain(m_tmp->path() + QStringLiteral("/plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            mgr->m_dataDir = QDir(plain.fileName() + QStringLiteral("/data"));
        } else {
            QVERIFY(QDir().mkpath(eventFile(QStringLiteral("Bal"), QDate::currentDate())));
        }
        const QStringList before = entriesBelow(m_tmp->path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Record runs without a file: " + warning));
        startAt(*mgr, at(14, 0, 0));
        QVERIFY(!m_opened);
        if (setup == QStringLiteral("file"))
            QCOMPARE(mgr->m_recordDir.path(), QStringLiteral("."));
        tick(*mgr, slowLevels(at(14, 1, 0), 80, 90));
        mgr->stop();
        QCOMPARE(entriesBelow(m_tmp->path()), before);
        QCOMPARE(readAll(earlier), earlierContent);
    }

    // A second start leaves the running record as it is.
    void secondStart()
    {
        auto mgr = makeMgr();
        const QString file = startAt(*mgr, at(14, 0, 0));
        tick(*mgr, slowLevels(at(14, 15, 0), 110, 60));
        QSignalSpy counts(mgr.get(), &DataMusicRecordMgr::lAeqOverrunCountChanged);
        QVERIFY(mgr->start());
        QCOMPARE(counts.size(), 0);
        QCOMPARE(mgr->m_startDateTime, at(14, 0, 0));
        QCOMPARE(mgr->lAeqOverrunCount(), 1);
        QVERIFY(mgr->findChild<QTimer *>()->isActive());
        tick(*mgr, slowLevels(at(14, 16, 0), 110, 60));
        mgr->stop();
        const QList<QByteArray> lines = readAll(file).split('\n');
        QCOMPARE(lines.count(fields({"NbLignes", "2"})), 1);
        QCOMPARE(lines.count(fields({"Depassement", "Nombre", "1"})), 1);
        QCOMPARE(lines.count("Reglages"), 1);
    }

    // reset() clears the counters with their signals in a fixed order; the minute timer runs
    // only while recording and writes a line at each timeout.
    void recordLifecycle()
    {
        auto mgr = makeMgr();
        QStringList order;
        connect(mgr.get(), &DataMusicRecordMgr::lAeqOverrunCountChanged, this,
                [&](int v) { order << QStringLiteral("aCount%1").arg(v); });
        connect(mgr.get(), &DataMusicRecordMgr::lAeqOverrunTimeChanged, this,
                [&](qlonglong v) { order << QStringLiteral("aTime%1").arg(v); });
        connect(mgr.get(), &DataMusicRecordMgr::lCeqOverrunCountChanged, this,
                [&](int v) { order << QStringLiteral("cCount%1").arg(v); });
        connect(mgr.get(), &DataMusicRecordMgr::lCeqOverrunTimeChanged, this,
                [&](qlonglong v) { order << QStringLiteral("cTime%1").arg(v); });
        connect(mgr.get(), &DataMusicRecordMgr::recordTimeChanged, this,
                [&] { order << QStringLiteral("time"); });
        const QStringList resetOrder = {"aCount0", "aTime0", "cCount0", "cTime0", "time"};

        QCOMPARE(mgr->recordTime(), QTime(0, 0));
        auto *timer = mgr->findChild<QTimer *>();
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        const QString file = startAt(*mgr, at(14, 0, 0));
        QCOMPARE(order, resetOrder);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(!timer->isSingleShot());
        QVERIFY(mgr->recordTime().isValid());

        mgr->onMusicLevelResultsReady(slowLevels(at(14, 0, 30), 80, 90));
        timer->setInterval(20);
        // The second measured, then minutes that got no second: gap lines.
        const QByteArray gap = QByteArray(17, m_sep.toLatin1()) + '\n';
        QTRY_VERIFY(readAll(file).count(gap) >= 2);
        QCOMPARE(readAll(file).count("14:00:30.000"), 1);
        order.clear();
        mgr->stop();
        QCOMPARE(order, resetOrder);
        QVERIFY(!timer->isActive());
        QCOMPARE(mgr->recordTime(), QTime(0, 0));
        QVERIFY(!mgr->m_startDateTime.isValid());
        QCOMPARE(mgr->m_lastResults.time, at(14, 0, 30));
    }

    // A recording process killed outright keeps every minute line it completed.
    void killedRecording()
    {
        const QString event = QStringLiteral("Nuit blanche");
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QStringLiteral(RECORD_WRITER), {dataPath(), event});
        QVERIFY(writer.waitForStarted());
        QByteArray reported;
        QElapsedTimer wait;
        wait.start();
        while (reported.count('\n') < 25 && wait.elapsed() < 60000) {
            writer.waitForReadyRead(1000);
            reported += writer.readAllStandardOutput();
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        reported += writer.readAllStandardOutput();
        const QList<QByteArray> numbers = reported.trimmed().split('\n');
        const int completed = numbers.last().toInt();
        QVERIFY2(completed >= 25, reported.constData());

        const QString file = eventFile(event, QDate::currentDate());
        const QByteArray content = readAll(file);
        const QByteArray titlesEnd = "(16kHz)\n";
        const qsizetype body = content.indexOf(titlesEnd) + titlesEnd.size();
        QVERIFY(body > titlesEnd.size());
        QVERIFY(content.startsWith("Reglages\n"));
        QVERIFY(content.contains("\n\nResultats\nCorrection\n"));
        QVERIFY(content.size() > body);
        QVERIFY(content.endsWith('\n'));
        const QList<QByteArray> lines = content.mid(body).chopped(1).split('\n');
        QVERIFY2(lines.size() >= completed, qPrintable(QString::number(lines.size())));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i) + '\n', lineOf(minuteScript(i)));

        // The same event on the same day appends to the file and puts its summary in place.
        auto mgr = makeMgr();
        mgr->m_eventName = event;
        QCOMPARE(startAt(*mgr, at(21, 0, 0)), file);
        const MusicLevelResults more = slowLevels(at(21, 1, 0), 80, 90);
        tick(*mgr, more);
        mgr->stop();
        const QByteArray after = readAll(file);
        QVERIFY(after.startsWith("Reglages\n"));
        QCOMPARE(after.count("Reglages\n"), 1);
        QVERIFY(after.contains(fields({"\n\nResultats\nDate", "05/03/2025\n\nDebut", "21:00:00\n"})));
        QVERIFY(after.endsWith(content.mid(body) + lineOf(more)));
    }
};

QTEST_GUILESS_MAIN(TestDataMusicRecordMgr)
#include "tst_datamusicrecordmgr.moc"
