// The real program started as a person starts it at a desktop, on PulseAudio (the suite's virtual
// microphone) and on PipeWire with its Pulse server (a sound server of the test's own): it prints
// no line of a library's own error or warning, captures through Qt's PulseAudio backend on both
// (the program's choice, whatever the system has installed) and measures the "UMM" microphone
// right there.
#include "program.h"
#include "rep_qmlaudiointerface_replica.h"

#include <QRegularExpression>
#include <QRemoteObjectNode>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using Replica = QMLAudioInterfaceReplica;

// The signal, a 1 kHz sine with this peak, and the sensitivity stored for the microphone.
constexpr double kSignalPeakDbfs = -26.0;
constexpr double kSensitivityDbfs = -20.0;
// What the program must read: the sine's mean square (its peak plus 10·log10(1/2)) plus the offset
// of an "MM-6" microphone, 93.98 dB minus its sensitivity; A weighting is 0 dB at 1 kHz.
constexpr double kExpectedDbA = kSignalPeakDbfs - 3.010299956639812 + 93.97940008672037 - kSensitivityDbfs;
// One second of a steady sine gives its mean square to a hundredth of a dB and the weighting is
// within a tenth of a dB at 1 kHz; a loaded machine's capture may lose a few samples of a block.
constexpr double kToleranceDb = 0.5;

// Qt Multimedia's two Linux audio backends say what they do in logging categories of their own:
// their debug lines, enabled here, reach the program's log file and name the backend Qt used.
const QString kBackendRules =
    QStringLiteral("qt.multimedia.pulseaudio.*.debug=true;qt.multimedia.pipewire*.debug=true");

QString fixtureScript(const QString &p_name)
{
    return qEnvironmentVariable("VESKARO_TEST_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + p_name;
}

// Runs a fixture script; its status, -1 when it did not end in time. p_output gets what it printed.
int runFixture(const QStringList &p_arguments, QByteArray &p_output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), p_arguments);
    const bool ended = process.waitForFinished(60000);
    p_output = process.readAll();
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The lines of the program's standard output and error that it did not write through its message
// handlers. Every message of the program and of Qt goes through them, and the application
// manager's handler echoes it in one format: "TYPE dd/MM/yyyy hh:mm:ss (THREAD) CATEGORY : dd/MM/
// yyyy hh:mm:ss MESSAGE (FUNCTION LINE)", or, before the log manager sets that pattern, plain
// "dd/MM/yyyy hh:mm:ss MESSAGE". A line of a message that holds a line break is a line of the log
// file (which holds every message after the first two) too. Whatever else shows was written by a
// library straight to the standard streams, past Qt, and libraries do that to report a failure
// (libvdpau's "Failed to open VDPAU backend", PipeWire's "[E] pw.conf", Xlib's "XIO: fatal IO
// error", Mesa's and ALSA's complaints): each is a line a person takes for an error.
QStringList foreignLines(const QString &p_output, const QString &p_log)
{
    static const QRegularExpression echo(
        QStringLiteral("^(debug|info|warning|critical|fatal) \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \\(\\d+\\) \\S+ : "));
    static const QRegularExpression early(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d "));
    static const QRegularExpression caller(QStringLiteral(" \\([^()]* \\d+\\)$"));
    const QStringList logLines = p_log.split(QLatin1Char('\n'));
    QStringList foreign;
    for (const QString &line : p_output.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || echo.match(line).hasMatch() || early.match(line).hasMatch())
            continue;
        QString bare = line;
        bare.remove(caller);
        if (!logLines.contains(line) && !logLines.contains(bare))
            foreign << line;
    }
    return foreign;
}

// The logging categories of Qt's audio backends in the log file's lines ("dd/MM/yyyy hh:mm:ss
// CATEGORY MESSAGE"), each once.
QStringList backendCategories(const QString &p_log)
{
    static const QRegularExpression line(
        QStringLiteral("^\\S+ \\S+ (qt\\.multimedia\\.(?:pulseaudio|pipewire)\\S*) "), QRegularExpression::MultilineOption);
    QStringList categories;
    for (auto it = line.globalMatch(p_log); it.hasNext();) {
        const QString category = it.next().captured(1);
        if (!categories.contains(category))
            categories << category;
    }
    return categories;
}

} // namespace

class TestQuietStart : public QObject
{
    Q_OBJECT

private slots:
    void startsQuietlyAndMeasuresThroughPulse_data();
    void startsQuietlyAndMeasuresThroughPulse();
};

void TestQuietStart::startsQuietlyAndMeasuresThroughPulse_data()
{
    QTest::addColumn<bool>("pipewire");
    QTest::newRow("PulseAudio") << false;
    QTest::newRow("PipeWire with its Pulse server") << true;
}

void TestQuietStart::startsQuietlyAndMeasuresThroughPulse()
{
    QFETCH(bool, pipewire);
    const quint16 port = freePort();
    QVERIFY(port != 0);
    // Both sound servers name the microphone's source "umm".
    const QString microphone = QStringLiteral("umm");
    Program program(QStringLiteral(VESKARO_PROGRAM));
    program.storeRemoteSetup(port, microphone, kSensitivityDbfs);

    QProcessEnvironment env = program.process().processEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), kBackendRules);
    // As a person's environment has it: no buffer size asked of the sound server.
    env.remove(QStringLiteral("PULSE_LATENCY_MSEC"));
    QString control = qEnvironmentVariable("VESKARO_UMM_CONTROL");
    QTemporaryDir fixtures;
    QVERIFY(fixtures.isValid());
    const auto stopPipeWire = qScopeGuard([&] {
        QByteArray output;
        if (pipewire)
            runFixture({fixtureScript(QStringLiteral("umm-pipewire.sh")), QStringLiteral("stop"), fixtures.path()},
                       output);
    });
    if (pipewire) {
        // A PipeWire desktop: PipeWire's socket in the runtime folder, its Pulse server beside it.
        QByteArray output;
        const int status = runFixture(
            {fixtureScript(QStringLiteral("umm-pipewire.sh")), QStringLiteral("start"), fixtures.path()}, output);
        if (status == 2)
            QSKIP(output.trimmed().constData());
        QVERIFY2(status == 0, output.constData());
        const QDir dir(fixtures.filePath(QStringLiteral("pipewire")));
        QFile server(dir.filePath(QStringLiteral("server")));
        QFile runtime(dir.filePath(QStringLiteral("runtime-dir")));
        QVERIFY(server.open(QIODevice::ReadOnly) && runtime.open(QIODevice::ReadOnly));
        env.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(server.readAll().trimmed()));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromUtf8(runtime.readAll().trimmed()));
        control = dir.filePath(QStringLiteral("signal"));
    }
    QVERIFY2(!env.value(QStringLiteral("PULSE_SERVER")).isEmpty(), "no virtual microphone");
    {
        // Replaced whole, so that the generator never reads it half-written.
        QSaveFile signal(control);
        QVERIFY(signal.open(QIODevice::WriteOnly));
        signal.write(QStringLiteral("sine 1000 %1\n").arg(kSignalPeakDbfs).toUtf8());
        QVERIFY(signal.commit());
    }
    program.process().setProcessEnvironment(env);

    program.start();
    QVERIFY(program.process().waitForStarted(10000));
    QByteArray output;
    const auto readOutput = [&] { return output += program.process().readAll(); };
    QTRY_VERIFY2_WITH_TIMEOUT(rootDocumentShown(program.logText()), readOutput().constData(),
                              kProgramStartTimeoutMs);

    // The room phase of a correction measures every second of the microphone.
    QRemoteObjectNode node;
    QVERIFY(node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(port))));
    std::unique_ptr<Replica> controller(node.acquire<Replica>());
    QVERIFY(controller->waitForSource(kProgramStartTimeoutMs));
    controller->pushRecordState(Replica::StateRoomCorrection);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateRoomCorrection, 10000);
    QList<double> levels;
    QTRY_VERIFY2_WITH_TIMEOUT((levels = program.roomDbA()).size() >= 3, readOutput().constData(), 90000);
    // The last second, well past the filters' start.
    QVERIFY2(qAbs(levels.last() - kExpectedDbA) <= kToleranceDb,
             qPrintable(QStringLiteral("read %1 dB(A), expected %2").arg(levels.last()).arg(kExpectedDbA)));

    program.process().terminate();
    QVERIFY(program.process().waitForFinished(60000));
    readOutput();
    QVERIFY2(program.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(program.process().exitCode() == 0, output.constData());

    const QString log = program.logText();
    const QStringList foreign = foreignLines(QString::fromLocal8Bit(output), log);
    QVERIFY2(foreign.isEmpty(),
             qPrintable(QStringLiteral("lines the program did not write:\n") + foreign.join(QLatin1Char('\n'))));
    // Qt's PulseAudio backend, and its PipeWire backend not even tried.
    const QStringList categories = backendCategories(log);
    QVERIFY2(categories.filter(QStringLiteral("qt.multimedia.pipewire")).isEmpty(),
             qPrintable(QStringLiteral("Qt's PipeWire backend was used or tried: ") + categories.join(QLatin1Char(' '))));
    QVERIFY2(!categories.filter(QStringLiteral("qt.multimedia.pulseaudio")).isEmpty(),
             qPrintable(QStringLiteral("no line of Qt's PulseAudio backend in the log:\n") + log));
}

QTEST_GUILESS_MAIN(TestQuietStart)
#include "tst_quietstart.moc"
