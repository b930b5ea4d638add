// The real program measuring and recording on the virtual microphone, ended the ways an operator
// or the system ends it: by SIGTERM, by Ctrl+C and by closing its windows. Each time it ends with
// status 0, no signal ends it, and the record it was writing has its summary and all its lines.
// While it records, the microphone is muted, its source taken away and given back, and the sound
// server goes: only the last is a lost microphone. Last, it measures seeded pink noise.
#include "pinknoise.h"
#include "program.h"
#include "recordlines.h"
#include "rep_applicationsettings_replica.h"
#include "rep_qmlaudiointerface_replica.h"
#include "ummrecorder.h"
#include "ummsignal.h"
#include "ummsource.h"
#include "x11windows.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QRemoteObjectNode>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>

namespace {

using Replica = QMLAudioInterfaceReplica;

// Asks the largest window of process p_pid that shows to close, as its close button does (the
// WM_DELETE_WINDOW message of the window manager protocol). Returns how many windows showed.
int closeLargestWindowOf(qint64 p_pid)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return -1;
    }
    const QList<X11Window> shown = shownWindowsOf(connection, p_pid);
    const auto largest =
        std::max_element(shown.cbegin(), shown.cend(),
                         [](const X11Window &p_a, const X11Window &p_b) { return p_a.area < p_b.area; });
    if (largest != shown.cend()) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = largest->id;
        event.type = x11Atom(connection, "WM_PROTOCOLS");
        event.data.data32[0] = x11Atom(connection, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, largest->id, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
    xcb_disconnect(connection);
    return int(shown.size());
}

// The virtual microphone, as the program lists it.
QString microphoneId()
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &input : inputs) {
        if (input.description().contains(QLatin1String("UMM")))
            return QString::fromUtf8(input.id());
    }
    return {};
}

// Lines of measured minutes in a record file: they start with the time of day.
int minuteLines(const QByteArray &p_record)
{
    static const QRegularExpression minute(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[,;]"),
                                           QRegularExpression::MultilineOption);
    return int(QString::fromLatin1(p_record).count(minute));
}

// The minute lines of a record file.
QStringList minuteLineList(const QByteArray &p_record)
{
    static const QRegularExpression minute(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[,;]"));
    QStringList lines;
    for (const QString &line : QString::fromLatin1(p_record).split(QLatin1Char('\n')))
        if (minute.match(line).hasMatch())
            lines << line;
    return lines;
}

// Runs pactl against the virtual microphone's server.
bool pactl(const QStringList &p_arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), p_arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The fixture's script that starts and stops a sound server with a virtual microphone.
QString ummScript()
{
    return qEnvironmentVariable("VESKARO_TEST_SOURCE_DIR") + QStringLiteral("/tests/fixtures/umm.sh");
}

} // namespace

class TestQuit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quitEndsTheRecord_data();
    void quitEndsTheRecord();
    void quitHandsOverTheMaximum();
    void mutedMicrophoneDuringConcert();
    void sourceTakenAwayAndGivenBack();
    void soundServerGone();
    void pinkNoiseMeasured();

private:
    // Starts the program in the shared home and waits until the remote controller answers.
    bool startProgram(Program &p_program, QRemoteObjectNode &p_node, std::unique_ptr<Replica> &p_replica);
    // Removes the records of earlier cases, starts the program and a concert, and waits for its
    // first measured seconds; p_record is the concert's record file.
    bool startConcert(QRemoteObjectNode &p_node, std::unique_ptr<Replica> &p_replica, QString &p_record);
    // Ends the program with SIGTERM; false unless it ends normally with status 0.
    bool terminate();

    Program m_home{QStringLiteral(VESKARO_PROGRAM)};
    quint16 m_port = 0;
};

bool TestQuit::startProgram(Program &p_program, QRemoteObjectNode &p_node,
                            std::unique_ptr<Replica> &p_replica)
{
    p_program.start();
    if (!p_program.process().waitForStarted(10000))
        return false;
    // The node retries until the program listens.
    if (!p_node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(m_port))))
        return false;
    p_replica.reset(p_node.acquire<Replica>());
    return p_replica->waitForSource(kProgramStartTimeoutMs) &&
           QTest::qWaitFor([&] { return rootDocumentShown(p_program.logText()); }, kProgramStartTimeoutMs);
}

// A configured program: an establishment, a room, the virtual microphone calibrated, remote mode
// on; a first run makes the room's correction (a measurement needs one), which later runs load.
void TestQuit::initTestCase()
{
    const QString microphone = microphoneId();
    QVERIFY2(!microphone.isEmpty(), "no virtual microphone");
    m_port = freePort();
    QVERIFY(m_port != 0);
    m_home.storeSettings({{QStringLiteral("General/Initialized"), true},
                          {QStringLiteral("Information/Establishment"), QStringLiteral("Le Club")},
                          {QStringLiteral("General/Rooms"), QStringList{QStringLiteral("Grande salle")}},
                          {QStringLiteral("General/RoomIndex"), 0},
                          {QStringLiteral("General/InputDeviceId"), microphone},
                          {QStringLiteral("Misc/RemoteModeEnabled"), true},
                          {QStringLiteral("Misc/RemoteModePort"), m_port}});
    m_home.storeSettings({{microphone + QStringLiteral("/sensitivity"), -30.0},
                          {microphone + QStringLiteral("/isCustomSensitivity"), true},
                          {microphone + QStringLiteral("/calibrated"), true}},
                         m_home.microphonesPath());
    // The sine that every case measures, whatever an audio test before this one left playing
    // (silence would leave every second unmeasured).
    QVERIFY(UmmSignal::sine(1000, -20));
    QVERIFY(UmmRecorder::sinePlaying(-20));

    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QVERIFY(startProgram(m_home, node, controller));
    controller->pushRecordState(Replica::StateRoomCorrection);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateRoomCorrection, 10000);
    // A few seconds of the room phase: its elapsed time counts the seconds measured.
    QTRY_VERIFY_WITH_TIMEOUT(controller->elapsedTime() >= 3000, 30000);
    for (Replica::RecordState state :
         {Replica::StateRoomCorrectionDone, Replica::StateRoomCorrectionValidated,
          Replica::StateConsoleCorrection}) {
        controller->pushRecordState(state);
        QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), state, 10000);
    }
    // The console phase ends by itself after 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateConsoleCorrectionDone, 90000);
    controller->pushRecordState(Replica::StateReadyForMeasurement);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateReadyForMeasurement, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!controller->correctionName().isEmpty(), 10000);

    m_home.process().terminate();
    QVERIFY(m_home.process().waitForFinished(60000));
    QCOMPARE(m_home.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_home.process().exitCode(), 0);
}

void TestQuit::quitEndsTheRecord_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("fullMinute");
    // One run records a whole minute, so that its line must be in the file.
    QTest::newRow("terminated, a minute recorded") << int(SIGTERM) << true;
    QTest::newRow("Ctrl+C") << int(SIGINT) << false;
    QTest::newRow("windows closed") << 0 << false;
}

void TestQuit::quitEndsTheRecord()
{
    QFETCH(int, signal);
    QFETCH(bool, fullMinute);
    for (const QString &old : m_home.dataFiles(QStringLiteral("*.txt")))
        QVERIFY(QFile::remove(old));

    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QVERIFY(startProgram(m_home, node, controller));
    controller->pushRecordMode(Replica::ModeConcert);
    QTRY_VERIFY_WITH_TIMEOUT(controller->audioMeasuring() && controller->audioRecording(), 20000);
    // Measured seconds have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(controller->rawLAeq() > 0, 20000);
    QStringList records = m_home.dataFiles(QStringLiteral("*.txt"));
    QCOMPARE(records.size(), 1);
    const auto recordText = [path = records.first()] {
        QFile record(path);
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    };
    if (fullMinute)
        QTRY_VERIFY_WITH_TIMEOUT(minuteLines(recordText()) >= 1, 90000);

    if (signal != 0) {
        ::kill(pid_t(m_home.pid()), signal);
    } else {
        // The main window first, then the measurement window, which quits. (While the main window
        // shows, closing the measurement window only minimizes it.)
        int shown = 0;
        QTRY_VERIFY_WITH_TIMEOUT((shown = closeLargestWindowOf(m_home.pid())) <= 0 ||
                                     m_home.process().waitForFinished(1000),
                                 60000);
        QVERIFY2(shown >= 0, "no connection to the display");
    }
    const bool finished =
        m_home.process().state() == QProcess::NotRunning || m_home.process().waitForFinished(60000);
    const QByteArray output = m_home.process().readAll();
    QVERIFY2(finished, output.constData());
    QVERIFY2(m_home.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(m_home.process().exitCode() == 0, output.constData());

    const QByteArray text = recordText();
    const QString summary = QString::fromLatin1(text);
    QVERIFY2(!summary.contains(QRegularExpression(QStringLiteral("^Resultats\\n(?!Date)"),
                                                  QRegularExpression::MultilineOption)),
             "the summary is missing");
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^NbLignes[,;](\\d+)$"), QRegularExpression::MultilineOption)
            .match(summary);
    QVERIFY2(count.hasMatch(), text.constData());
    QCOMPARE(count.captured(1).toInt(), minuteLines(text));
    if (fullMinute)
        QVERIFY(minuteLines(text) >= 1);
}

bool TestQuit::startConcert(QRemoteObjectNode &p_node, std::unique_ptr<Replica> &p_replica, QString &p_record)
{
    for (const QString &old : m_home.dataFiles(QStringLiteral("*.txt")))
        QFile::remove(old);
    if (!startProgram(m_home, p_node, p_replica))
        return false;
    p_replica->pushRecordMode(Replica::ModeConcert);
    if (!QTest::qWaitFor([&] { return p_replica->audioMeasuring() && p_replica->audioRecording(); }, 20000) ||
        !QTest::qWaitFor([&] { return p_replica->rawLAeq() > 0; }, 20000))
        return false;
    const QStringList records = m_home.dataFiles(QStringLiteral("*.txt"));
    if (records.size() != 1)
        return false;
    p_record = records.first();
    return true;
}

bool TestQuit::terminate()
{
    m_home.process().terminate();
    const bool finished = m_home.process().waitForFinished(60000);
    const QByteArray output = m_home.process().readAll();
    if (!finished || m_home.process().exitStatus() != QProcess::NormalExit ||
        m_home.process().exitCode() != 0) {
        qWarning("%s", output.constData());
        return false;
    }
    return true;
}

// A maximum changed while a record runs is the one in force when a quit ends the record, as when
// Stop ends it: the summary's "Seuil" says it.
void TestQuit::quitHandsOverTheMaximum()
{
    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QString record;
    QVERIFY(startConcert(node, controller, record));
    std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
    QVERIFY(settings->waitForSource(10000));
    const int maximum = settings->maxdBA() - 3;
    settings->pushMaxdBA(maximum);
    QTRY_COMPARE_WITH_TIMEOUT(settings->maxdBA(), maximum, 10000);
    QVERIFY(terminate());

    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    const QRegularExpressionMatch threshold =
        QRegularExpression(QStringLiteral("^LAeq[,;]\\n[,;]Seuil[,;]([^\\n]*)$"),
                           QRegularExpression::MultilineOption)
            .match(text);
    QVERIFY2(threshold.hasMatch(), qPrintable(text));
    QCOMPARE(threshold.captured(1), QString::number(maximum));
}

// A muted microphone gives exact zeros: the concert and its record go on over the unmeasured
// seconds, the window warns while they last and the log says when they began and how long they
// lasted; the minute that holds a 5 s mute is written with the levels of its measured seconds. The
// microphone stays selected, and so does the stored choice.
void TestQuit::mutedMicrophoneDuringConcert()
{
    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QString record;
    QVERIFY(startConcert(node, controller, record));
    const auto recordText = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(minuteLines(recordText()) >= 1, 90000);
    const int index = controller->deviceIndex();
    QVERIFY(index >= 0);
    static const QRegularExpression begins(
        QStringLiteral("No signal from microphone \\S+ \\(exact zeros\\)"));
    static const QRegularExpression ends(QStringLiteral("No signal from microphone \\S+ for (\\d+\\.\\d) s"));
    // The home's log files hold the earlier runs too: only new lines count.
    const qsizetype beganBefore = m_home.logText().count(begins);
    const qsizetype endedBefore = m_home.logText().count(ends);

    QElapsedTimer muted;
    QVERIFY(pactl({QStringLiteral("set-source-mute"), QStringLiteral("umm"), QStringLiteral("1")}));
    muted.start();
    QTRY_VERIFY_WITH_TIMEOUT(std::isnan(controller->rawLAeq()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_home.logText().count(begins) == beganBefore + 1, 10000);
    QVERIFY(controller->audioRecording());
    // The mute lasts 5 s on the test's clock: its length is what the log must report, so no state
    // of the program can stand for it.
    QTRY_VERIFY_WITH_TIMEOUT(muted.elapsed() >= 5000, 10000);
    QVERIFY(pactl({QStringLiteral("set-source-mute"), QStringLiteral("umm"), QStringLiteral("0")}));
    const qint64 mutedMs = muted.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(controller->rawLAeq() > 0, 10000);
    QString log;
    QTRY_VERIFY_WITH_TIMEOUT((log = m_home.logText()).count(ends) == endedBefore + 1, 10000);
    QCOMPARE(log.count(begins), beganBefore + 1);
    QRegularExpressionMatchIterator found = ends.globalMatch(log);
    QString last;
    while (found.hasNext())
        last = found.next().captured(1);
    const double seconds = last.toDouble();
    qInfo() << "muted for" << mutedMs << "ms; the log says" << seconds << "s";
    // From the last read with a signal to the first one after: the mute, within the capture's
    // hand-over of 0.1 s and the time pactl takes to reach the server.
    QVERIFY2(seconds >= 4.5 && seconds <= mutedMs / 1000.0 + 1.0, qPrintable(QString::number(seconds)));
    QVERIFY(controller->audioMeasuring() && controller->audioRecording());
    QCOMPARE(controller->recordMode(), Replica::ModeConcert);
    QCOMPARE(controller->deviceIndex(), index);

    // The minute of the mute and the one after it.
    const int before = minuteLines(recordText());
    QTRY_VERIFY_WITH_TIMEOUT(minuteLines(recordText()) >= before + 2, 150000);
    QVERIFY(terminate());
    const QByteArray text = recordText();
    qInfo().noquote() << "record:\n" << text;
    const QStringList lines = minuteLineList(text);
    const QList<double> first = recordLineValues(lines.first());
    // Every minute measured: the sine's levels, within what two partly muted seconds among the
    // 55 measured ones of the minute take off the energy mean (less than 0.2 dB).
    for (const QString &line : lines) {
        const QList<double> values = recordLineValues(line);
        QCOMPARE(values.size(), 18);
        for (int column = 2; column <= 6; ++column)
            QVERIFY2(std::abs(values.at(column) - first.at(column)) <= 0.2, qPrintable(line));
    }
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^NbLignes[,;](\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(text));
    QVERIFY(count.hasMatch());
    QCOMPARE(count.captured(1).toInt(), lines.size());
    const QSettings stored(m_home.settingsPath(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("General/InputDeviceId")).toString(), microphoneId());
}

// On Qt's PulseAudio backend a source taken away looks like a muted one: the capture goes on over
// zeros, and once the microphone is given back it is captured again.
void TestQuit::sourceTakenAwayAndGivenBack()
{
    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QString record;
    QVERIFY(startConcert(node, controller, record));
    const int index = controller->deviceIndex();
    static const QRegularExpression begins(
        QStringLiteral("No signal from microphone \\S+ \\(exact zeros\\)"));
    static const QRegularExpression ends(QStringLiteral("No signal from microphone \\S+ for \\d+\\.\\d s"));
    // The home's log files hold the earlier runs too: only new lines count.
    const qsizetype beganBefore = m_home.logText().count(begins);
    const qsizetype endedBefore = m_home.logText().count(ends);
    UmmSource source;
    QVERIFY2(source.unplug(), qPrintable(source.error()));
    QTRY_VERIFY_WITH_TIMEOUT(m_home.logText().count(begins) == beganBefore + 1, 10000);
    QVERIFY(controller->audioMeasuring() && controller->audioRecording());
    QCOMPARE(controller->deviceIndex(), index);
    QVERIFY2(source.plug(), qPrintable(source.error()));
    QTRY_VERIFY_WITH_TIMEOUT(m_home.logText().count(ends) == endedBefore + 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(controller->rawLAeq() > 0, 10000);
    QVERIFY(controller->audioMeasuring() && controller->audioRecording());
    QCOMPARE(controller->deviceIndex(), index);
    QVERIFY(terminate());
    const QSettings stored(m_home.settingsPath(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("General/InputDeviceId")).toString(), microphoneId());
}

// A capture that fails outright, its sound server gone, is a lost microphone: the concert and its
// record end as Stop ends them, with the summary.
void TestQuit::soundServerGone()
{
    QTemporaryDir serverDir;
    QVERIFY(serverDir.isValid());
    QProcess server;
    server.start(QStringLiteral("bash"), {ummScript(), QStringLiteral("start"), serverDir.path()});
    QVERIFY(server.waitForFinished(30000));
    QVERIFY2(server.exitCode() == 0, server.readAll().constData());
    QFile address(serverDir.filePath(QStringLiteral("umm/server")));
    QVERIFY(address.open(QIODevice::ReadOnly));
    QProcessEnvironment env = m_home.process().processEnvironment();
    const QProcessEnvironment previous = env;
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address.readAll().trimmed()));
    m_home.process().setProcessEnvironment(env);
    const auto stopServer = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"), {ummScript(), QStringLiteral("stop"), serverDir.path()});
        m_home.process().setProcessEnvironment(previous);
    });

    // The home's log files hold the earlier runs too: only new lines count.
    static const QRegularExpression lost(QStringLiteral("lost while capturing|Remove device"));
    const qsizetype lostBefore = m_home.logText().count(lost);
    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QString record;
    QVERIFY(startConcert(node, controller, record));
    QProcess stop;
    stop.start(QStringLiteral("bash"), {ummScript(), QStringLiteral("stop"), serverDir.path()});
    QVERIFY(stop.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!controller->audioRecording() && !controller->audioMeasuring(), 20000);
    QCOMPARE(controller->recordMode(), Replica::ModeUndefined);
    // Noticed by the capture itself or by the system's list of inputs.
    const QString log = m_home.logText();
    QVERIFY2(log.count(lost) > lostBefore, qPrintable(log.right(4000)));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromLatin1(file.readAll())
                 .contains(QRegularExpression(QStringLiteral("^Resultats\\nDate"),
                                              QRegularExpression::MultilineOption)),
             "the summary is missing");
    QVERIFY(terminate());
}

// Seeded pink noise (tests/common/pinknoise.h), playing before the program starts, so that every
// second it measures is the noise: the LAeq and LCeq of each second that the controller publishes
// (before the room correction) against the A and C tables' response, and the ten unweighted bands
// of the first minute's record line (before the correction too: the energy means of its seconds)
// against the band-pass design's, both applied to the spectrum of the samples played. As in
// tst_processing_endtoend, every second holds exactly one period of the noise and the filter
// bank's first second only settles its filters: what is left of their start is below 0.01 dB,
// the line's rounding 0.005 dB; hence 0.05 dB for LAeq and LCeq and 0.1 dB for each band.
void TestQuit::pinkNoiseMeasured()
{
    using namespace PinkNoise;
    const QList<qint16> noise = period();
    // The microphone of initTestCase: kind "MM-6" (no volume table in the way), sensitivity -30.
    const Levels reference = levels(noise, 93.97940008672037 + 30.0);
    QList<qint16> file;
    for (int i = 0; i < 400; ++i) // a start under the sanitizers on a loaded machine, then a minute
        file += noise;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pink.wav"));
    QVERIFY(UmmSignal::writeWav(path, file));
    QVERIFY(UmmSignal::wav(path));
    const auto backToTheSine = qScopeGuard([] { static_cast<void>(UmmSignal::sine(1000, -20)); });
    QVERIFY2(UmmRecorder::waitUntilPlaying(
                 [&](const QList<qint16> &p_s) { return periodOffset(noise, p_s) >= 0; }),
             "the noise is not heard");

    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QString record;
    QVERIFY(startConcert(node, controller, record));
    QList<double> aLevels{controller->rawLAeq()};
    QList<double> cLevels{controller->rawLCeq()};
    connect(controller.get(), &Replica::rawLAeqChanged, controller.get(),
            [&](double p_level) { aLevels << p_level; });
    connect(controller.get(), &Replica::rawLCeqChanged, controller.get(),
            [&](double p_level) { cLevels << p_level; });
    const auto recordText = [&record] {
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(minuteLines(recordText()) >= 1, 90000);
    aLevels << controller->rawLAeq();
    cLevels << controller->rawLCeq();
    QVERIFY(terminate());

    const QString line = minuteLineList(recordText()).first();
    const QList<double> values = recordLineValues(line);
    QCOMPARE(values.size(), 18);
    const QList<double> nominals{31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (qsizetype i = 0; i < nominals.size(); ++i)
        qInfo("%6g Hz band of the minute: %.2f dB, design %.4f dB", nominals.at(i), values.at(8 + i),
              reference.bands.at(i));
    qInfo("LAeq of %lld seconds: %.4f to %.4f dB, A table %.4f dB, IEC 61672-1 curve %.4f dB",
          qlonglong(aLevels.size()), *std::min_element(aLevels.cbegin(), aLevels.cend()),
          *std::max_element(aLevels.cbegin(), aLevels.cend()), reference.tableA, reference.curveA);
    qInfo("LCeq of %lld seconds: %.4f to %.4f dB, C table %.4f dB, IEC 61672-1 curve %.4f dB",
          qlonglong(cLevels.size()), *std::min_element(cLevels.cbegin(), cLevels.cend()),
          *std::max_element(cLevels.cbegin(), cLevels.cend()), reference.tableC, reference.curveC);
    for (double level : std::as_const(aLevels))
        QVERIFY2(std::abs(level - reference.tableA) <= 0.05,
                 qPrintable(
                     QStringLiteral("LAeq %1 dB, the A table gives %2 dB").arg(level).arg(reference.tableA)));
    for (double level : std::as_const(cLevels))
        QVERIFY2(std::abs(level - reference.tableC) <= 0.05,
                 qPrintable(
                     QStringLiteral("LCeq %1 dB, the C table gives %2 dB").arg(level).arg(reference.tableC)));
    for (qsizetype i = 0; i < nominals.size(); ++i)
        QVERIFY2(std::abs(values.at(8 + i) - reference.bands.at(i)) <= 0.1,
                 qPrintable(QStringLiteral("%1 Hz band: %2 dB, the design gives %3 dB in %4")
                                .arg(nominals.at(i))
                                .arg(values.at(8 + i))
                                .arg(reference.bands.at(i))
                                .arg(line)));
}

QTEST_GUILESS_MAIN(TestQuit)
#include "tst_quit.moc"
