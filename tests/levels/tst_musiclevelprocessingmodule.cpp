#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

#include "appdirectories.h"
#include "filterbankprocessingmodule.h"
#include "musiccalibrationfile.h"
#include "musiclevelprocessingmodule.h"
#include "resultbuilders.h"

using State = MusicLevelProcessingModule::State;
using Rows = QList<std::pair<double, double>>; // (level, spectrum level) per second

namespace {

const QString etb = QStringLiteral("Club");
const QString loc = QStringLiteral("Salle 1");
const QString mic = QStringLiteral("mic-1");
const QString badState = QStringLiteral("bad state");
const QString noData = QStringLiteral("no calibration data found in calibration file");
const QString otherPlace = QStringLiteral("calibration location is not corresponding to measurement location");
const QString cannotLoad = QStringLiteral("Could Not Load Calibration File");
const double inf = std::numeric_limits<double>::infinity();

QString correctionsFolder() { return configDir().absolutePath() + QStringLiteral("/corrections"); }

QStringList correctionFiles()
{
    return QDir(correctionsFolder()).entryList({QStringLiteral("musiccalibration_*")}, QDir::Files, QDir::Name);
}

// Energy mean of counts[i] seconds at levels[i], written out independently of the code.
double energyMean(std::initializer_list<std::pair<double, double>> p_parts)
{
    double energy = 0, seconds = 0;
    for (const auto &[count, level] : p_parts) {
        energy += count * std::pow(10.0, level / 10.0);
        seconds += count;
    }
    return 10.0 * std::log10(energy / seconds);
}

bool near(double p_a, double p_b) { return std::abs(p_a - p_b) <= 1e-9 * std::max(1.0, std::abs(p_b)); }

QString mismatch(double p_actual, double p_expected)
{
    return QStringLiteral("%1 != %2").arg(p_actual, 0, 'g', 17).arg(p_expected, 0, 'g', 17);
}

#define COMPARE_NEAR(actual, expected) QVERIFY2(near(actual, expected), qPrintable(mismatch(actual, expected)))

// One second with ten bands; each spectrum band is 10 dB below its level, so the ten bands sum to it.
ProcessingResults second(double p_dB, double p_dBA, double p_dBC)
{
    ProcessingResults r = flatSecond(QDateTime::currentDateTime(), p_dB, p_dBA, p_dBC);
    r.elapsedMs = 1000;
    return r;
}

ProcessingResults withSpectra(ProcessingResults p_r, double p_z, double p_a, double p_c)
{
    p_r.spectrumZ = QList<double>(10, p_z);
    p_r.spectrumA = QList<double>(10, p_a);
    p_r.spectrumC = QList<double>(10, p_c);
    return p_r;
}

QByteArray crlf(const QByteArrayList &p_lines) { return p_lines.join("\r\n") + "\r\n"; }

// A complete correction file written by hand: correction Z +2, A +1, C +3 in every band.
QByteArray correctionFile(const QByteArray &p_etb, int p_bands = 10, const QByteArray &p_results = {})
{
    const auto values = [p_bands](const char *p_value) {
        QByteArrayList v;
        for (int i = 0; i < p_bands; ++i)
            v.append(p_value);
        return v.join(',');
    };
    QByteArray content = crlf({"CALIBRATION FILE INFORMATIONS", "Etb:" + p_etb, "Loc:Salle 1", "Id:mic-1",
                               "Date:2025-03-05T14:02:03", "ROOM CALIBRATION DATA", "Time",
                               "2025-03-05T14:02:04,90,90,85,85,95,95,80,80,80,80,80,80,80,80,80,80",
                               "CONSOLE CALIBRATION DATA", "Time",
                               "2025-03-05T14:03:04,90,90,75,75,96,96,80,80,80,80,80,80,80,80,80,80"});
    if (p_results.isNull())
        content += crlf({"CALIBRATION RESULTS", "dBMaxRoom:" + values("90"), "dBAMaxRoom:" + values("89"),
                         "dBCMaxRoom:" + values("88"), "dBMaxConsole:" + values("80"),
                         "dBAMaxConsole:" + values("79"), "dBCMaxConsole:" + values("78"),
                         "dBCorrection:" + values("2"), "dBACorrection:" + values("1"),
                         "dBCCorrection:" + values("3")});
    else
        content += p_results;
    return content;
}

// A complete correction of 0 dB in every band: the windows take the levels of the seconds.
QByteArray neutralCorrectionFile()
{
    const QByteArray zeros = "0,0,0,0,0,0,0,0,0,0";
    return correctionFile("Club", 10,
                          crlf({"CALIBRATION RESULTS", "dBMaxRoom:" + zeros, "dBAMaxRoom:" + zeros,
                                "dBCMaxRoom:" + zeros, "dBMaxConsole:" + zeros, "dBAMaxConsole:" + zeros,
                                "dBCMaxConsole:" + zeros, "dBCorrection:" + zeros, "dBACorrection:" + zeros,
                                "dBCCorrection:" + zeros}));
}

void storeCorrectionFile(const QByteArray &p_content)
{
    QDir().mkpath(correctionsFolder());
    QFile f(correctionsFolder() + QStringLiteral("/musiccalibration_2025_03_05_14_02_03.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(p_content);
}

// The descriptors of this process open on p_path, also once it is deleted (Linux).
QStringList descriptorsOn(const QString &p_path)
{
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (n <= 0)
            continue;
        const QString to = QFile::decodeName(QByteArray(target, n));
        if (to == p_path || to == p_path + QStringLiteral(" (deleted)"))
            found << fd;
    }
    return found;
}

// Each section of the correction file on disk as its title and the number of lines under it, read
// by a reader of its own; nothing when there is no file, and a last line without its end shows.
QStringList sectionsOnDisk(const QString &p_path)
{
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    const QByteArrayList titles = {"CALIBRATION FILE INFORMATIONS", "ROOM CALIBRATION DATA",
                                   "CONSOLE CALIBRATION DATA", "CALIBRATION RESULTS"};
    QStringList sections;
    int lines = 0;
    const auto endSection = [&] {
        if (!sections.isEmpty())
            sections.last() += QStringLiteral(" %1").arg(lines);
    };
    QByteArrayList all = content.split('\n');
    const QByteArray rest = all.takeLast();
    for (const QByteArray &line : std::as_const(all)) {
        if (titles.contains(line.chopped(line.endsWith('\r') ? 1 : 0))) {
            endSection();
            sections << QString::fromLatin1(line.trimmed());
            lines = 0;
        } else {
            ++lines;
        }
    }
    endSection();
    if (!rest.isEmpty())
        sections << QStringLiteral("unfinished line");
    return sections;
}

// Every signal of the module, in the order it came.
struct Recorder
{
    QStringList events;
    QList<MusicLevelResults> levels;
    QList<MusicCorrectionResults> corrections;
    QList<double> measuredA; // correctionMeasureAdded's A values
    QList<double> measuredC;

    explicit Recorder(MusicLevelProcessingModule &p_m)
    {
        QObject::connect(&p_m, &MusicLevelProcessingModule::stateChanged,
                         [this](State s) { events.append(QStringLiteral("state %1").arg(int(s))); });
        QObject::connect(&p_m, &MusicLevelProcessingModule::error,
                         [this](const QString &e) { events.append(QStringLiteral("error ") + e); });
        QObject::connect(&p_m, &MusicLevelProcessingModule::correctionMeasureAdded,
                         [this](const QList<QDateTime> &t, const QList<double> &a, const QList<double> &c) {
                             events.append(QStringLiteral("measures %1").arg(t.size()));
                             QCOMPARE(a.size(), t.size());
                             QCOMPARE(c.size(), t.size());
                             measuredA += a;
                             measuredC += c;
                         });
        QObject::connect(&p_m, &MusicLevelProcessingModule::musicLevelResultsReady,
                         [this](const MusicLevelResults &r) { levels.append(r); });
        QObject::connect(&p_m, &MusicLevelProcessingModule::musicCorrectionResultsReady,
                         [this](const MusicCorrectionResults &r) {
                             events.append(QStringLiteral("correction"));
                             corrections.append(r);
                         });
    }
    void clear()
    {
        events.clear();
        levels.clear();
        corrections.clear();
        measuredA.clear();
        measuredC.clear();
    }
};

// Drives a module from its start to the given state, through the usual sequence.
void reach(MusicLevelProcessingModule &p_m, State p_state)
{
    if (p_state == State::Undefined)
        return;
    p_m.loadLastCorrectionFile(loc, etb, mic); // no file yet: Idle
    if (p_state == State::Idle)
        return;
    p_m.startRoomCorrection(mic, etb, loc);
    if (p_state == State::RoomCorrection)
        return;
    if (p_state == State::RoomCorrectionPaused)
        return p_m.pauseRoomCorrection();
    p_m.onProcessingResultsReady(withSpectra(second(100, 90, 95), 90, 80, 85));
    p_m.stop();
    if (p_state == State::RoomCorrectionDone)
        return;
    p_m.validateRoomCorrection();
    if (p_state == State::RoomCorrectionValidated)
        return;
    p_m.startConsoleCorrection();
    if (p_state == State::ConsoleCorrection)
        return;
    p_m.onProcessingResultsReady(withSpectra(second(90, 80, 85), 80, 70, 75));
    p_m.stop();
    if (p_state == State::ConsoleCorrectionDone)
        return;
    p_m.validateConsoleCorrection();
    if (p_state == State::ReadyForMeasurement)
        return;
    p_m.startMeasurement(etb, loc);
}

} // namespace

class TestMusicLevelProcessingModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    }

    void init() { QDir(correctionsFolder()).removeRecursively(); }

    void defaults()
    {
        const MusicLevelResults r;
        QVERIFY(!r.time.isValid());
        for (double v : {r.rawLAeq, r.rawLCeq, r.fastLAeq, r.slowLAeq, r.fastLCeq, r.slowLCeq})
            QVERIFY(std::isnan(v));
        QVERIFY(r.bands.isEmpty() && r.spectrumA.isEmpty() && r.spectrumC.isEmpty() && r.spectrumMid.isEmpty());
        MusicLevelProcessingModule m;
        QCOMPARE(m.state(), State::Undefined);
        QCOMPARE(int(State::Undefined), -1);
        QCOMPARE(int(State::Measurement), 8);
    }

    // Results of the attached filter-bank module arrive queued from its worker thread.
    void attachedFilterBank()
    {
        FilterBankProcessingModule bank;
        MusicLevelProcessingModule m;
        m.setProcessingModule(&bank);
        storeCorrectionFile(neutralCorrectionFile());
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        QMetaObject::invokeMethod(&bank, [&bank] {
            ProcessingResults result = second(95, 90, 100);
            result.generation = bank.generation();
            emit bank.processingResultsReady(result);
        });
        QCOMPARE(rec.levels.size(), 0);
        QTRY_COMPARE(rec.levels.size(), 1);
        COMPARE_NEAR(rec.levels.first().fastLAeq, 90.0);
    }

    // Every state reached by the usual sequence, every request: the new state and the signals.
    void transitions_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("to");
        const char *names[] = {"startRoomCorrection", "pauseRoomCorrection", "resumeRoomCorrection", "stop",
                               "validateRoomCorrection", "startConsoleCorrection", "validateConsoleCorrection",
                               "cancelCorrection", "startMeasurement", "startMeasurement elsewhere",
                               "loadLastCorrectionFile"};
        const QStringList refused = {QStringLiteral("error ") + badState};
        const auto s = [](int p_state) { return QStringLiteral("state %1").arg(p_state); };
        for (int from = -1; from <= 8; ++from) {
            for (int op = 0; op < 11; ++op) {
                QStringList events = refused;
                int to = from;
                switch (op) {
                case 0:
                    if (from == 0 || from == 7)
                        events = {s(to = 1)};
                    break;
                case 1:
                    if (from == 1)
                        events = {s(to = 2)};
                    break;
                case 2:
                    if (from == 2)
                        events = {s(to = 1)};
                    break;
                case 3:
                    if (from == 8)
                        events = {s(to = 7)};
                    else if (from == 1)
                        events = {QStringLiteral("correction"), s(to = 3)};
                    else if (from == 5)
                        events = {QStringLiteral("correction"), s(to = 6)};
                    break;
                case 4:
                    if (from == 5)
                        events = {s(to = 4)};
                    else if (from == 3)
                        events = {QStringLiteral("correction"), s(to = 4)};
                    break;
                case 5:
                    if (from == 4 || from == 6)
                        events = {s(to = 5)};
                    break;
                case 6:
                    if (from == 6)
                        events = {QStringLiteral("correction"), s(to = 7)};
                    break;
                case 7:
                    if (from >= 1 && from <= 7)
                        events = {s(to = 0)};
                    break;
                case 8:
                    if (from == 7)
                        events = {s(to = 8)};
                    break;
                case 9:
                    if (from == 7)
                        events = {QStringLiteral("error ") + otherPlace};
                    break;
                case 10:
                    if (from == -1 || from == 0) // no complete file: Idle, silently
                    {
                        events = {};
                        to = 0;
                    }
                    else if (from == 7) // the file just validated
                        events = {s(0), QStringLiteral("measures 2"), QStringLiteral("correction"), s(to = 7)};
                    break;
                }
                QTest::addRow("%d %s", from, names[op]) << from << op << events << to;
            }
        }
    }

    void transitions()
    {
        QFETCH(int, from);
        QFETCH(int, operation);
        QFETCH(QStringList, events);
        QFETCH(int, to);
        MusicLevelProcessingModule m;
        reach(m, State(from));
        QCOMPARE(int(m.state()), from);
        Recorder rec(m);
        switch (operation) {
        case 0: m.startRoomCorrection(mic, etb, loc); break;
        case 1: m.pauseRoomCorrection(); break;
        case 2: m.resumeRoomCorrection(); break;
        case 3: m.stop(); break;
        case 4: m.validateRoomCorrection(); break;
        case 5: m.startConsoleCorrection(); break;
        case 6: m.validateConsoleCorrection(); break;
        case 7: m.cancelCorrection(); break;
        case 8: m.startMeasurement(etb, loc); break;
        case 9: m.startMeasurement(etb, QStringLiteral("Salle 2")); break;
        case 10: m.loadLastCorrectionFile(loc, etb, mic); break;
        }
        QCOMPARE(rec.events, events);
        QCOMPARE(int(m.state()), to);
    }

    // A constant level gives that level in every window, from the first second on.
    void constantLevel()
    {
        MusicLevelProcessingModule m;
        storeCorrectionFile(neutralCorrectionFile());
        m.loadLastCorrectionFile(loc, etb, mic);
        QCOMPARE(m.state(), State::ReadyForMeasurement);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        for (int i = 0; i < 1000; ++i)
            m.onProcessingResultsReady(second(95, 90, 100));
        QCOMPARE(rec.levels.size(), 1000);
        for (const MusicLevelResults &r : rec.levels) {
            QCOMPARE(r.rawLAeq, 90.0);
            QCOMPARE(r.rawLCeq, 100.0);
            COMPARE_NEAR(r.fastLAeq, 90);
            COMPARE_NEAR(r.slowLAeq, 90);
            COMPARE_NEAR(r.LAeq60, 90);
            COMPARE_NEAR(r.fastLCeq, 100);
            COMPARE_NEAR(r.slowLCeq, 100);
            COMPARE_NEAR(r.LCeq60, 100);
            COMPARE_NEAR(r.LZeq60, 95);
            QCOMPARE(r.spectrumA, QList<double>(10, 80));
            QCOMPARE(r.spectrumC, QList<double>(10, 90));
            QCOMPARE(r.spectrumMid.size(), 10);
            for (double band : r.spectrumMid)
                COMPARE_NEAR(band, 85);
            QCOMPARE(r.bands.size(), 10);
            QCOMPARE(r.elapsedMs, 1000);
        }
    }

    // 900 s at 80 dB, then 100 dB: the energy means after 1, 60 and 900 s of the louder level.
    void step_data()
    {
        QTest::addColumn<int>("loud");
        QTest::addColumn<double>("fast");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("slow");
        QTest::newRow("1 s") << 1 << energyMean({{1, 100}, {2, 80}}) << energyMean({{1, 100}, {59, 80}})
                             << energyMean({{1, 100}, {899, 80}});
        QTest::newRow("60 s") << 60 << 100.0 << 100.0 << energyMean({{60, 100}, {840, 80}});
        QTest::newRow("900 s") << 900 << 100.0 << 100.0 << 100.0;
    }

    void step()
    {
        QFETCH(int, loud);
        QFETCH(double, fast);
        QFETCH(double, minute);
        QFETCH(double, slow);
        MusicLevelProcessingModule m;
        storeCorrectionFile(neutralCorrectionFile());
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        for (int i = 0; i < 900; ++i)
            m.onProcessingResultsReady(second(80, 80, 80));
        for (int i = 0; i < loud; ++i)
            m.onProcessingResultsReady(second(100, 100, 100));
        const MusicLevelResults &r = rec.levels.last();
        COMPARE_NEAR(r.fastLAeq, fast);
        COMPARE_NEAR(r.fastLCeq, fast);
        COMPARE_NEAR(r.LAeq60, minute);
        COMPARE_NEAR(r.LZeq60, minute);
        COMPARE_NEAR(r.spectrumMid[3], minute - 10);
        COMPARE_NEAR(r.slowLAeq, slow);
        COMPARE_NEAR(r.slowLCeq, slow);
    }

    // Windows that are not yet full average what they hold; full ones drop the oldest seconds.
    // Windows span seconds of time: an unmeasured second (NaN in the list: digital silence) takes
    // its place in them without a level, so that after a gap no window reaches back further than
    // its length; a window without a measured second has no level.
    void windows_data()
    {
        QTest::addColumn<QList<double>>("levels"); // A levels, in order; NaN: digital silence
        QTest::addColumn<int>("fastDuration");
        QTest::addColumn<double>("fast");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("slow");
        const double two = 87.40362689494245;
        QTest::newRow("two seconds") << QList<double>{80, 90} << 3 << two << two << two;
        QTest::newRow("four seconds") << QList<double>{80, 90, 90, 90} << 3 << 90.0 << 88.8930170250631
                                      << 88.8930170250631;
        QList<double> first100(1, 100);
        first100 += QList<double>(900, 80);
        QTest::newRow("901 seconds") << first100 << 3 << 80.0 << 80.0 << 80.0;
        QList<double> long1200(300, 100);
        long1200 += QList<double>(900, 80);
        QTest::newRow("fast window of 1200") << long1200 << 1200 << energyMean({{300, 100}, {900, 80}}) << 80.0
                                             << 80.0;
        QList<double> long1201 = long1200;
        long1201.append(80);
        QTest::newRow("fast window of 1200, one more")
            << long1201 << 1200 << energyMean({{299, 100}, {901, 80}}) << 80.0 << 80.0;
        QTest::newRow("fast window below one second") << QList<double>{80, 90} << 0 << 90.0 << two << two;

        // Five minutes at 90, ten minutes of digital silence, five minutes at 80.
        const double nan = std::nan("");
        QList<double> gap = QList<double>(300, 90) + QList<double>(600, nan);
        QTest::newRow("ten-minute gap, at its end") << gap << 3 << nan << nan << 90.0;
        QTest::newRow("ten-minute gap, one second after")
            << gap + QList<double>{80} << 3 << 80.0 << 80.0 << energyMean({{299, 90}, {1, 80}});
        QTest::newRow("ten-minute gap, one minute after")
            << gap + QList<double>(60, 80) << 3 << 80.0 << 80.0 << energyMean({{240, 90}, {60, 80}});
        // Fifteen minutes after the last second at 90 the slow window holds none of them.
        QTest::newRow("ten-minute gap, five minutes after") << gap + QList<double>(300, 80) << 3 << 80.0 << 80.0
                                                            << 80.0;
        QTest::newRow("gap inside the fast window")
            << QList<double>{90, nan, 80} << 3 << energyMean({{1, 90}, {1, 80}}) << energyMean({{1, 90}, {1, 80}})
            << energyMean({{1, 90}, {1, 80}});
        QTest::newRow("gap longer than a minute")
            << QList<double>(10, 90) + QList<double>(60, nan) << 3 << nan << nan << 90.0;
    }

    void windows()
    {
        QFETCH(QList<double>, levels);
        QFETCH(int, fastDuration);
        QFETCH(double, fast);
        QFETCH(double, minute);
        QFETCH(double, slow);
        MusicLevelProcessingModule m;
        storeCorrectionFile(neutralCorrectionFile());
        m.loadLastCorrectionFile(loc, etb, mic);
        m.setFastAverageDuration(fastDuration);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        ProcessingResults silence = second(-336.82, -336.82, -336.82);
        silence.dBFS = -inf;
        for (double a : levels)
            m.onProcessingResultsReady(std::isnan(a) ? silence : second(a, a, a));
        QCOMPARE(rec.levels.size(), levels.size());
        const MusicLevelResults &last = rec.levels.last();
        QCOMPARE(last.measured, !std::isnan(levels.last()));
        const auto compare = [](double p_actual, double p_expected) {
            return std::isnan(p_expected) ? std::isnan(p_actual) : near(p_actual, p_expected);
        };
        QVERIFY2(compare(last.fastLAeq, fast), qPrintable(mismatch(last.fastLAeq, fast)));
        QVERIFY2(compare(last.fastLCeq, fast), qPrintable(mismatch(last.fastLCeq, fast)));
        QVERIFY2(compare(last.LAeq60, minute), qPrintable(mismatch(last.LAeq60, minute)));
        QVERIFY2(compare(last.LZeq60, minute), qPrintable(mismatch(last.LZeq60, minute)));
        QVERIFY2(compare(last.slowLAeq, slow), qPrintable(mismatch(last.slowLAeq, slow)));
        QVERIFY2(compare(last.slowLCeq, slow), qPrintable(mismatch(last.slowLCeq, slow)));
        // The one-minute spectrum: the bands 10 dB below the minute's level, or none.
        if (std::isnan(minute))
            QVERIFY(last.spectrumMid.isEmpty());
        else
            QVERIFY2(last.spectrumMid.size() == 10 && compare(last.spectrumMid.at(4), minute - 10),
                     qPrintable(QString::number(last.spectrumMid.value(4))));
    }

    // A second of digital silence, or one whose levels are no numbers, is no measurement: it is
    // passed on as such and gives no level to any window.
    void unmeasuredSeconds_data()
    {
        QTest::addColumn<ProcessingResults>("gap");
        ProcessingResults silence = second(-336.82, -336.82, -336.82);
        silence.dBFS = -inf;
        QTest::newRow("digital silence") << silence;
        QTest::newRow("no number") << second(std::nan(""), 80, 80);
        QTest::newRow("minus infinity") << second(80, -inf, 80);
    }

    void unmeasuredSeconds()
    {
        QFETCH(ProcessingResults, gap);
        MusicLevelProcessingModule m;
        storeCorrectionFile(neutralCorrectionFile());
        m.loadLastCorrectionFile(loc, etb, mic);
        m.setFastAverageDuration(3);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        m.onProcessingResultsReady(gap); // before any measured second: nothing to average
        for (double a : {80.0, 80.0})
            m.onProcessingResultsReady(second(a, a, a));
        m.onProcessingResultsReady(gap);
        m.onProcessingResultsReady(second(90, 90, 90));
        QCOMPARE(rec.levels.size(), 5);

        const MusicLevelResults &first = rec.levels.at(0);
        QVERIFY(!first.measured);
        for (double v : {first.rawLAeq, first.rawLCeq, first.fastLAeq, first.slowLAeq, first.LAeq60, first.LZeq60})
            QVERIFY(std::isnan(v));
        QVERIFY(first.spectrumMid.isEmpty());

        const MusicLevelResults &during = rec.levels.at(3);
        QVERIFY(!during.measured);
        QVERIFY(std::isnan(during.rawLAeq) && std::isnan(during.rawLCeq));
        // The corrected bands of the second: as many as ever, none of them a level.
        QCOMPARE(during.spectrumA.size(), 10);
        QCOMPARE(during.spectrumC.size(), 10);
        for (const QList<double> *bands : {&during.spectrumA, &during.spectrumC})
            QVERIFY(std::all_of(bands->cbegin(), bands->cend(), [](double p_v) { return std::isnan(p_v); }));
        COMPARE_NEAR(during.fastLAeq, 80);
        COMPARE_NEAR(during.slowLCeq, 80);
        COMPARE_NEAR(during.LAeq60, 80);
        COMPARE_NEAR(during.spectrumMid[0], 70);

        const MusicLevelResults &after = rec.levels.at(4);
        QVERIFY(after.measured);
        COMPARE_NEAR(after.fastLAeq, energyMean({{1, 80}, {1, 90}})); // the last three seconds
        COMPARE_NEAR(after.slowLAeq, energyMean({{2, 80}, {1, 90}}));
        COMPARE_NEAR(after.LZeq60, energyMean({{2, 80}, {1, 90}}));
    }

    // The loaded correction is added per band; the raw levels and the mid spectrum stay uncorrected.
    void correctionApplied()
    {
        storeCorrectionFile(correctionFile("Club"));
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        ProcessingResults r = withSpectra(second(95, 90, 100), 70, 80, 60);
        m.onProcessingResultsReady(r);
        const MusicLevelResults &l = rec.levels.last();
        QCOMPARE(l.rawLAeq, 90.0);
        QCOMPARE(l.rawLCeq, 100.0);
        COMPARE_NEAR(l.fastLAeq, 91.0); // ten bands at 80 + 1
        COMPARE_NEAR(l.LAeq60, 91.0);
        COMPARE_NEAR(l.LZeq60, 82.0); // ten bands at 70 + 2
        COMPARE_NEAR(l.slowLCeq, 73.0); // ten bands at 60 + 3
        QCOMPARE(l.spectrumA, QList<double>(10, 81));
        QCOMPARE(l.spectrumC, QList<double>(10, 63));
        QCOMPARE(l.spectrumMid.size(), 10);
        for (double band : l.spectrumMid)
            COMPARE_NEAR(band, 70);
    }

    // A nine-band correction could never apply to ten-band seconds: it is no correction, and
    // measuring cannot start on it.
    void correctionWithOtherBandCount()
    {
        storeCorrectionFile(correctionFile("Club", 9));
        MusicLevelProcessingModule m;
        Recorder rec(m);
        m.loadLastCorrectionFile(loc, etb, mic);
        QCOMPARE(rec.events, (QStringList{QStringLiteral("measures 2"), QStringLiteral("error ") + cannotLoad}));
        QVERIFY(rec.corrections.isEmpty());
        QCOMPARE(m.state(), State::Undefined);
        m.startMeasurement(etb, loc);
        QCOMPARE(m.state(), State::Undefined);
        QVERIFY(rec.levels.isEmpty());
    }

    // Stopping a measurement empties the windows: the next one starts afresh.
    void stopEmptiesWindows()
    {
        storeCorrectionFile(neutralCorrectionFile());
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startMeasurement(etb, loc);
        Recorder rec(m);
        m.onProcessingResultsReady(second(100, 100, 100));
        m.stop();
        m.startMeasurement(etb, loc);
        m.onProcessingResultsReady(second(80, 80, 80));
        COMPARE_NEAR(rec.levels.last().slowLAeq, 80.0);
        COMPARE_NEAR(rec.levels.last().LZeq60, 80.0);
    }

    // Two-second means of the room rows: over the last two seconds that were not paused.
    void roomRowMeans_data()
    {
        QTest::addColumn<QString>("script"); // numbers: seconds; letters: requests
        QTest::addColumn<QList<double>>("means");
        QTest::newRow("first row alone") << "R 80 90" << QList<double>{80, 87.40362689494245};
        QTest::newRow("second before the phase counts") << "70 R 90" << QList<double>{energyMean({{1, 70}, {1, 90}})};
        QTest::newRow("paused seconds are dropped") << "R 80 P 100 100 U 90" << QList<double>{80, 87.40362689494245};
        QTest::newRow("refused stop empties histories") << "R 80 P S U 90" << QList<double>{80, 90};
    }

    void roomRowMeans()
    {
        QFETCH(QString, script);
        QFETCH(QList<double>, means);
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        Recorder rec(m);
        for (const QString &step : script.split(QLatin1Char(' '))) {
            if (step == QLatin1String("R"))
                m.startRoomCorrection(mic, etb, loc);
            else if (step == QLatin1String("P"))
                m.pauseRoomCorrection();
            else if (step == QLatin1String("U"))
                m.resumeRoomCorrection();
            else if (step == QLatin1String("S"))
                m.stop();
            else
                m.onProcessingResultsReady(second(step.toDouble(), step.toDouble(), step.toDouble() + 10));
        }
        QCOMPARE(rec.measuredA.size(), means.size());
        for (qsizetype i = 0; i < means.size(); ++i) {
            COMPARE_NEAR(rec.measuredA[i], means[i]);
            COMPARE_NEAR(rec.measuredC[i], means[i] + 10);
        }
        // One row per second of the phase, nothing else.
        MusicCalibrationFile file;
        QString i = mic, e = etb, l = loc;
        QDateTime date;
        QVERIFY(!file.loadLast(i, e, l, date)); // names the unfinished file
        QList<QDateTime> dates;
        QList<double> la, lc;
        QVERIFY(file.readCorrectionMeasures(dates, la, lc));
        QCOMPARE(la.size(), means.size());
    }

    // keep = N/10 rounded, at least 1: the room spectrum is the energy mean of the keep loudest rows.
    void loudestTenth_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("keep");
        for (auto [rows, keep] : {std::pair{1, 1}, {9, 1}, {14, 1}, {15, 2}, {24, 2}, {25, 3}, {100, 10}})
            QTest::addRow("%d rows", rows) << rows << keep;
    }

    void loudestTenth()
    {
        QFETCH(int, rows);
        QFETCH(int, keep);
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, loc);
        // Row i at level 50 + i in every band, fed in a scrambled order (11 is coprime to every count).
        for (int k = 0; k < rows; ++k) {
            const double level = 50 + (k * 11) % rows;
            m.onProcessingResultsReady(withSpectra(second(level, level, level), level, level, level));
        }
        Recorder rec(m);
        m.stop();
        QCOMPARE(rec.corrections.size(), 1);
        double energy = 0;
        for (int i = rows - keep; i < rows; ++i)
            energy += std::pow(10.0, (50.0 + i) / 10.0);
        const double expected = 10 * std::log10(energy / keep);
        const MusicCorrectionResults &r = rec.corrections.first();
        QCOMPARE(r.roomSpectrumA.size(), 10);
        for (const QList<double> *spectrum : {&r.roomSpectrumZ, &r.roomSpectrumA, &r.roomSpectrumC})
            for (double band : *spectrum)
                COMPARE_NEAR(band, expected);
    }

    // Rows of equal level at the boundary: the earlier ones stay. 15 rows keep 2; each row is
    // (level, spectrum level), the rest of the 15 rows are (70, 40).
    void tieKeepsEarlierRows_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<double>("expected");
        QTest::newRow("tie when full") << Rows{{90, 60}, {85, 60}, {85, 50}} << 60.0;
        QTest::newRow("tie before full, then louder")
            << Rows{{85, 60}, {85, 50}, {90, 60}} << 60.0;
    }

    void tieKeepsEarlierRows()
    {
        QFETCH(Rows, rows);
        QFETCH(double, expected);
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, loc);
        for (const auto &[level, band] : rows)
            m.onProcessingResultsReady(withSpectra(second(level, level, level), band, band, band));
        for (qsizetype i = rows.size(); i < 15; ++i)
            m.onProcessingResultsReady(withSpectra(second(70, 70, 70), 40, 40, 40));
        Recorder rec(m);
        m.stop();
        QCOMPARE(rec.corrections.first().roomSpectrumA, QList<double>(10, expected));
        QCOMPARE(rec.corrections.first().roomSpectrumZ, QList<double>(10, expected));
    }

    // Each weighting selects its own loudest seconds.
    void separateSelections()
    {
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, loc);
        m.onProcessingResultsReady(withSpectra(second(60, 100, 50), 10, 77, 11));
        m.onProcessingResultsReady(withSpectra(second(99, 50, 100), 66, 22, 88));
        m.onProcessingResultsReady(withSpectra(second(70, 70, 70), 1, 2, 3));
        Recorder rec(m);
        m.stop();
        const MusicCorrectionResults &r = rec.corrections.first();
        QCOMPARE(r.roomSpectrumA, QList<double>(10, 77));
        QCOMPARE(r.roomSpectrumC, QList<double>(10, 88));
        QCOMPARE(r.roomSpectrumZ, QList<double>(10, 66));
    }

    // Previews: after the room phase only the room part; without any room second, nothing.
    void previews()
    {
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        Recorder rec(m);
        m.startRoomCorrection(mic, etb, loc);
        m.stop(); // no second at all
        QCOMPARE(rec.corrections.size(), 1);
        MusicCorrectionResults r = rec.corrections.last();
        QVERIFY(r.roomSpectrumA.isEmpty() && r.consoleSpectrumA.isEmpty() && r.correctionSpectrumA.isEmpty());
        QCOMPARE(r.roomLAeq, -inf);
        QCOMPARE(r.consoleLAeq, -inf);
        QVERIFY(std::isnan(r.correctionLAeq));
        QCOMPARE(r.id, mic);
        QCOMPARE(r.establishment, etb);
        QCOMPARE(r.location, loc);
        rec.clear();
        m.validateRoomCorrection();
        QCOMPARE(rec.events, QStringList{QStringLiteral("error ") + noData});
        QCOMPARE(m.state(), State::RoomCorrectionDone);

        m.cancelCorrection();
        m.startRoomCorrection(mic, etb, loc);
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
        rec.clear();
        m.stop();
        r = rec.corrections.last();
        QCOMPARE(r.roomSpectrumA, QList<double>(10, 90));
        QVERIFY(r.consoleSpectrumA.isEmpty() && r.correctionSpectrumA.isEmpty());
        QVERIFY(r.name.isEmpty());
        QVERIFY(!r.date.isValid());
        COMPARE_NEAR(r.roomLAeq, 100);
        QCOMPARE(r.consoleLAeq, -inf);
        QCOMPARE(r.correctionLAeq, inf);
    }

    // Room 90 / console 80 in every band: +10 per band, totals 100 and 90; applied, stored, reloaded.
    void correctionComputedStoredAndReloaded()
    {
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        Recorder rec(m);
        m.startRoomCorrection(mic, etb, loc);
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90.5, 91));
        m.stop();
        m.validateRoomCorrection();
        m.startConsoleCorrection();
        m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 80, 80.25, 80.5));
        m.stop();
        const MusicCorrectionResults preview = rec.corrections.last();
        QCOMPARE(preview.consoleSpectrumA, QList<double>(10, 80.25));
        QCOMPARE(preview.correctionSpectrumA, QList<double>(10, 10.25));
        QVERIFY(!preview.name.isEmpty());
        m.validateConsoleCorrection();
        QCOMPARE(m.state(), State::ReadyForMeasurement);
        const MusicCorrectionResults validated = rec.corrections.last();
        QCOMPARE(validated.roomSpectrumZ, QList<double>(10, 90));
        QCOMPARE(validated.consoleSpectrumZ, QList<double>(10, 80));
        QCOMPARE(validated.correctionSpectrumZ, QList<double>(10, 10));
        QCOMPARE(validated.correctionSpectrumC, QList<double>(10, 10.5));
        COMPARE_NEAR(validated.roomLZeq, 100);
        COMPARE_NEAR(validated.consoleLZeq, 90);
        COMPARE_NEAR(validated.correctionLZeq, 10);
        COMPARE_NEAR(validated.correctionLAeq, 10.25);
        QVERIFY(!validated.date.isValid());
        QCOMPARE(correctionFiles(), QStringList{validated.name + QStringLiteral(".txt")});

        // Applied to the next measurement.
        m.startMeasurement(etb, loc);
        m.onProcessingResultsReady(withSpectra(second(95, 90, 100), 70, 70, 70));
        COMPARE_NEAR(rec.levels.last().fastLAeq, 90.25);
        COMPARE_NEAR(rec.levels.last().LZeq60, 90);
        m.stop();

        // Loaded again by another module.
        MusicLevelProcessingModule other;
        Recorder loaded(other);
        other.loadLastCorrectionFile(loc, etb, mic);
        QCOMPARE(loaded.events, (QStringList{QStringLiteral("measures 2"), QStringLiteral("correction"),
                                             QStringLiteral("state 7")}));
        QCOMPARE(loaded.measuredA, QList<double>({100, 90})); // one-second dBA of each stored row
        const MusicCorrectionResults &r = loaded.corrections.first();
        QCOMPARE(r.roomSpectrumA, validated.roomSpectrumA);
        QCOMPARE(r.consoleSpectrumC, validated.consoleSpectrumC);
        QCOMPARE(r.correctionSpectrumA, validated.correctionSpectrumA);
        QCOMPARE(r.name, validated.name);
        QVERIFY(r.date.isValid());
        QVERIFY(std::abs(r.date.secsTo(QDateTime::currentDateTime())) < 60);
        other.startMeasurement(etb, loc);
        other.onProcessingResultsReady(withSpectra(second(95, 90, 100), 70, 70, 70));
        COMPARE_NEAR(loaded.levels.last().fastLAeq, 90.25);
    }

    void namesSurviveReload_data()
    {
        QTest::addColumn<QString>("establishment");
        QTest::addColumn<QString>("location");
        QTest::newRow("tab in the establishment")
            << QStringLiteral("Le\tZénith") << QStringLiteral("Salle 1");
        QTest::newRow("trailing blanks") << QStringLiteral("Club ") << QStringLiteral("Salle 1 ");
        QTest::newRow("leading tab, line break") << QStringLiteral("\tClub") << QStringLiteral("Salle\n1");
        QTest::newRow("no-break space at the end")
            << QStringLiteral("Club\u00a0") << QStringLiteral("Salle 1");
    }

    // Names written to the correction file and read back at the next start still match the
    // settings' names when measuring starts.
    void namesSurviveReload()
    {
        QFETCH(QString, establishment);
        QFETCH(QString, location);
        {
            MusicLevelProcessingModule m;
            m.loadLastCorrectionFile(location, establishment, mic);
            m.startRoomCorrection(mic, establishment, location);
            m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
            m.stop();
            m.validateRoomCorrection();
            m.startConsoleCorrection();
            m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 80, 80, 80));
            m.stop();
            m.validateConsoleCorrection();
            QCOMPARE(m.state(), State::ReadyForMeasurement);
        }
        MusicLevelProcessingModule restarted;
        Recorder rec(restarted);
        restarted.loadLastCorrectionFile(location, establishment, mic);
        QCOMPARE(restarted.state(), State::ReadyForMeasurement);
        restarted.startMeasurement(establishment, location);
        QCOMPARE(rec.events.filter(QStringLiteral("error")), QStringList());
        QCOMPARE(restarted.state(), State::Measurement);
    }

    // A correction file that cannot be written is reported to the user, once per phase, and never
    // left with part of a line or of the results: the file stays as it was and the validation
    // can be tried again.
    void writeFailuresReported()
    {
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
        });
        // Files may grow by a few bytes only, as on a full disk.
        const auto limitToGrowth = [&](const QString &p_file, rlim_t p_bytes) {
            rlimit limit = saved;
            limit.rlim_cur = rlim_t(QFileInfo(p_file).size()) + p_bytes;
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        };
        const auto unlimit = [&] { return ::setrlimit(RLIMIT_FSIZE, &saved) == 0; };
        const QString writeError = QStringLiteral("error calibration file could not be written");
        const auto content = [](const QString &p_file) {
            QFile file(p_file);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        Recorder rec(m);
        m.startRoomCorrection(mic, etb, loc);
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
        const QStringList files = correctionFiles();
        QCOMPARE(files.size(), 1);
        const QString file = correctionsFolder() + QLatin1Char('/') + files.first();
        const QByteArray oneRow = content(file);
        QVERIFY(oneRow.endsWith("\r\n"));

        QVERIFY(limitToGrowth(file, 10));
        rec.clear();
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
        QVERIFY(unlimit());
        QCOMPARE(rec.events.filter(QStringLiteral("error")), QStringList{writeError});
        QCOMPARE(content(file), oneRow);

        m.stop();
        m.validateRoomCorrection();
        m.startConsoleCorrection();
        m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 80, 80, 80));
        m.stop();
        QCOMPARE(m.state(), State::ConsoleCorrectionDone);
        const QByteArray unfinished = content(file);

        QVERIFY(limitToGrowth(file, 100));
        rec.clear();
        m.validateConsoleCorrection();
        QVERIFY(unlimit());
        QCOMPARE(rec.events, QStringList{writeError});
        QCOMPARE(m.state(), State::ConsoleCorrectionDone);
        QCOMPARE(content(file), unfinished);
        QCOMPARE(correctionFiles(), files);

        m.validateConsoleCorrection();
        QCOMPARE(m.state(), State::ReadyForMeasurement);
        QVERIFY(content(file).startsWith(unfinished));
        QVERIFY(content(file).contains("CALIBRATION RESULTS"));
    }

    // No correction is started when its file cannot be made.
    void uncreatableFileRefusesTheCorrection()
    {
        QVERIFY(QDir().mkpath(QFileInfo(correctionsFolder()).absolutePath()));
        QFile blocker(correctionsFolder()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto cleanup = qScopeGuard([] { QFile::remove(correctionsFolder()); });
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        Recorder rec(m);
        m.startRoomCorrection(mic, etb, loc);
        QCOMPARE(rec.events, QStringList{QStringLiteral("error calibration file could not be written")});
        QCOMPARE(m.state(), State::Idle);
    }

    // A band without a level (digital silence in the room or at the console) makes the correction
    // unusable: validation is refused, naming the bands, and nothing is written or applied.
    void validationRefusesBandsWithoutLevel_data()
    {
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<QList<int>>("bands");
        QTest::addColumn<QString>("names");
        QTest::newRow("room, 31.5 Hz") << true << QList<int>{0} << "31.5 Hz";
        QTest::newRow("console, 125 and 250 Hz") << false << QList<int>{2, 3} << "125 Hz, 250 Hz";
        QTest::newRow("console, 16 kHz") << false << QList<int>{9} << "16 kHz";
    }

    void validationRefusesBandsWithoutLevel()
    {
        QFETCH(bool, inRoom);
        QFETCH(QList<int>, bands);
        QFETCH(QString, names);
        const QStringList refused = {QStringLiteral("error no level measured in the bands %1: this correction cannot be used").arg(names)};
        MusicLevelProcessingModule m;
        Recorder rec(m);
        QTest::ignoreMessage(QtDebugMsg, "\"No Calibration File Found\"");
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, loc);
        ProcessingResults room = withSpectra(second(100, 100, 100), 90, 90, 90);
        ProcessingResults console = withSpectra(second(90, 90, 90), 80, 80, 80);
        for (int band : bands)
            (inRoom ? room : console).spectrumA[band] = -inf;
        m.onProcessingResultsReady(room);
        m.stop();
        rec.clear();
        m.validateRoomCorrection();
        if (inRoom) {
            QCOMPARE(rec.events, refused);
            QCOMPARE(m.state(), State::RoomCorrectionDone);
            return;
        }
        QCOMPARE(m.state(), State::RoomCorrectionValidated);
        m.startConsoleCorrection();
        m.onProcessingResultsReady(console);
        m.stop();
        rec.clear();
        m.validateConsoleCorrection();
        QCOMPARE(rec.events, refused);
        QCOMPARE(m.state(), State::ConsoleCorrectionDone);
        // Nothing was written: the next start finds no correction to load.
        MusicLevelProcessingModule later;
        Recorder laterRec(later);
        later.loadLastCorrectionFile(loc, etb, mic);
        QVERIFY(laterRec.corrections.isEmpty());
        QVERIFY(later.state() != State::ReadyForMeasurement);
    }

    // The establishment comes from the file; measuring elsewhere is refused.
    void loadTakesFileEstablishment()
    {
        storeCorrectionFile(correctionFile("Other"));
        MusicLevelProcessingModule m;
        Recorder rec(m);
        m.loadLastCorrectionFile(loc, etb, mic);
        QCOMPARE(m.state(), State::ReadyForMeasurement);
        QCOMPARE(rec.corrections.first().establishment, QStringLiteral("Other"));
        QCOMPARE(rec.corrections.first().date, QDateTime::fromString(QStringLiteral("2025-03-05T14:02:03"), Qt::ISODate));
        QCOMPARE(rec.corrections.first().correctionSpectrumA, QList<double>(10, 1));
        COMPARE_NEAR(rec.corrections.first().correctionLAeq, 10); // 89 - 79 in every band
        rec.clear();
        m.startMeasurement(etb, loc);
        QCOMPARE(rec.events, QStringList{QStringLiteral("error ") + otherPlace});
        m.startMeasurement(QStringLiteral("Other"), loc);
        QCOMPARE(m.state(), State::Measurement);
    }

    // A file that cannot be read leaves the state as it was; no file gives Idle silently.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("to");
        const QStringList failed = {QStringLiteral("measures 2"), QStringLiteral("error ") + cannotLoad};
        QTest::newRow("no file, undefined") << QByteArray() << -1 << QStringList() << 0;
        QTest::newRow("truncated results, undefined")
            << correctionFile("Club", 10, crlf({"CALIBRATION RESULTS", "dBMaxRoom:1,1"})) << -1 << failed << -1;
        QTest::newRow("garbled results, idle")
            << correctionFile("Club", 10, crlf({"CALIBRATION RESULTS", "x", "y", "z", "1", "2", "3", "4", "5", "6"}))
            << 0 << failed << 0;
        const QByteArray nines = "9,9,9,9,9,9,9,9,9,9";
        for (const QByteArray &bad : {QByteArray("-inf"), QByteArray("nan"), QByteArray("inf")}) {
            const QByteArray band = "1,1,1," + bad + ",1,1,1,1,1,1";
            QTest::addRow("%s in the results, idle", bad.constData())
                << correctionFile("Club", 10,
                                  crlf({"CALIBRATION RESULTS", "dBMaxRoom:" + nines, "dBAMaxRoom:" + band,
                                        "dBCMaxRoom:" + nines, "dBMaxConsole:" + nines, "dBAMaxConsole:" + nines,
                                        "dBCMaxConsole:" + nines, "dBCorrection:" + nines,
                                        "dBACorrection:" + band, "dBCCorrection:" + nines}))
                << 0 << failed << 0;
        }
    }

    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, from);
        QFETCH(QStringList, events);
        QFETCH(int, to);
        MusicLevelProcessingModule m;
        reach(m, State(from));
        if (!content.isEmpty())
            storeCorrectionFile(content);
        Recorder rec(m);
        if (content.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, "\"No Calibration File Found\"");
        m.loadLastCorrectionFile(loc, etb, mic);
        QCOMPARE(rec.events, events);
        QCOMPARE(int(m.state()), to);
        QCOMPARE(correctionFiles().size(), content.isEmpty() ? 0 : 1);
    }

    // No console second (microphone unplugged, or stopped at once): validation is refused, the
    // file stays unfinished and the console phase can be run again.
    void consoleValidationNeedsConsoleSeconds()
    {
        storeCorrectionFile(correctionFile("Club")); // an earlier correction: must not be applied
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, QStringLiteral("Salle 2"));
        m.onProcessingResultsReady(withSpectra(second(100, 100, 100), 90, 90, 90));
        m.stop();
        m.validateRoomCorrection();
        m.startConsoleCorrection();
        m.stop();
        QCOMPARE(m.state(), State::ConsoleCorrectionDone);
        Recorder rec(m);
        m.validateConsoleCorrection();
        QCOMPARE(rec.events, QStringList{QStringLiteral("error ") + noData});
        QCOMPARE(m.state(), State::ConsoleCorrectionDone);
        QCOMPARE(correctionFiles().size(), 2);

        m.startConsoleCorrection();
        m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 80, 80, 80));
        m.stop();
        rec.clear();
        m.validateConsoleCorrection();
        QCOMPARE(rec.events, (QStringList{QStringLiteral("correction"), QStringLiteral("state 7")}));
        QCOMPARE(rec.corrections.first().correctionSpectrumA, QList<double>(10, 10));
    }

    // Cancelling deletes the correction in progress, never the complete one in use.
    void cancelDeletesOnlyUnfinishedFile()
    {
        MusicLevelProcessingModule m;
        reach(m, State::ConsoleCorrectionDone);
        QCOMPARE(correctionFiles().size(), 1);
        m.cancelCorrection();
        QCOMPARE(m.state(), State::Idle);
        QCOMPARE(correctionFiles().size(), 0);

        MusicLevelProcessingModule n;
        reach(n, State::ReadyForMeasurement);
        const QStringList complete = correctionFiles();
        QCOMPARE(complete.size(), 1);
        n.cancelCorrection();
        QCOMPARE(n.state(), State::Idle);
        QCOMPARE(correctionFiles(), complete);
    }

    // However the correction step ends, the module lets go of its file and all it wrote is on disk.
    void fileClosedWheneverTheStepEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("sections");
        const QString information = QStringLiteral("CALIBRATION FILE INFORMATIONS 4");
        const QString room = QStringLiteral("ROOM CALIBRATION DATA 3"); // the column row, two seconds
        const QString console = QStringLiteral("CONSOLE CALIBRATION DATA 3");
        const QString results = QStringLiteral("CALIBRATION RESULTS 9");
        QTest::newRow("room spectrum accepted")
            << "room accepted" << int(State::RoomCorrectionValidated) << true << QStringList{information, room};
        QTest::newRow("correction written") << "written" << int(State::ReadyForMeasurement) << true
                                            << QStringList{information, room, console, results};
        QTest::newRow("room spectrum refused")
            << "room refused" << int(State::RoomCorrectionDone) << true << QStringList{information, room};
        QTest::newRow("console spectrum refused") << "console refused" << int(State::ConsoleCorrectionDone)
                                                  << true << QStringList{information, room, console};
        // Deleted, not merely emptied: an empty file reads as no sections too.
        QTest::newRow("cancelled") << "cancelled" << int(State::Idle) << false << QStringList();
    }

    void fileClosedWheneverTheStepEnds()
    {
#ifndef Q_OS_LINUX
        QSKIP("the open descriptors are read from /proc/self/fd");
#endif
        QFETCH(QString, end);
        QFETCH(int, state);
        QFETCH(bool, kept);
        QFETCH(QStringList, sections);
        MusicLevelProcessingModule m;
        m.loadLastCorrectionFile(loc, etb, mic);
        m.startRoomCorrection(mic, etb, loc);
        QCOMPARE(correctionFiles().size(), 1);
        const QString path =
            QFileInfo(correctionsFolder() + QLatin1Char('/') + correctionFiles().first()).canonicalFilePath();
        ProcessingResults room = withSpectra(second(100, 100, 100), 90, 90, 90);
        ProcessingResults console = withSpectra(second(90, 90, 90), 80, 80, 80);
        if (end == QLatin1String("room refused"))
            room.spectrumA[0] = -inf;
        if (end == QLatin1String("console refused"))
            console.spectrumC[9] = -inf;
        m.onProcessingResultsReady(room);
        m.onProcessingResultsReady(room);
        m.stop();
        m.validateRoomCorrection();
        if (!end.startsWith(QLatin1String("room"))) {
            m.startConsoleCorrection();
            m.onProcessingResultsReady(console);
            m.onProcessingResultsReady(console);
            m.stop();
            if (end == QLatin1String("cancelled"))
                m.cancelCorrection();
            else
                m.validateConsoleCorrection();
        }
        QCOMPARE(int(m.state()), state);
        QCOMPARE(descriptorsOn(path), QStringList());
        QCOMPARE(QFileInfo::exists(path), kept);
        QCOMPARE(sectionsOnDisk(path), sections);
    }

    // The console phase can go back to the validated room phase; its rows stay and further
    // console rows follow them under the same title.
    void consoleRowsContinueAfterGoingBack()
    {
        MusicLevelProcessingModule m;
        reach(m, State::ConsoleCorrection);
        m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 80, 80, 80));
        m.validateRoomCorrection();
        QCOMPARE(m.state(), State::RoomCorrectionValidated);
        m.startConsoleCorrection();
        m.onProcessingResultsReady(withSpectra(second(90, 90, 90), 70, 70, 70));
        Recorder rec(m);
        m.stop();
        COMPARE_NEAR(rec.corrections.first().consoleSpectrumA[0], energyMean({{1, 80}, {1, 70}}));
        MusicCalibrationFile file;
        QString i = mic, e = etb, l = loc;
        QDateTime date;
        file.loadLast(i, e, l, date);
        QVERIFY(file.open());
        QVERIFY(file.goToConsoleCorrection());
        ProcessingResults row;
        double z, a, c;
        QVERIFY(file.readResults(row, z, a, c));
        QVERIFY(file.readResults(row, z, a, c));
        QVERIFY(!file.readResults(row, z, a, c));
    }
};

QTEST_GUILESS_MAIN(TestMusicLevelProcessingModule)
#include "tst_musiclevelprocessingmodule.moc"
