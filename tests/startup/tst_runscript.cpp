// The README's start command, tools/run, as a user runs it on a machine without a display and
// without a sound server: it starts a virtual display and a virtual microphone of its own, the
// program shows its window there and measures the script's test signal, and SIGTERM to the
// script, or a Ctrl+C at its terminal, ends the program, then everything that the script started.
// (tests/desktop/desktop-check.sh runs it at a desktop, typed by the person and as sudo leaves it.)
#include "program.h"
#include "rep_qmlaudiointerface_replica.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QRemoteObjectNode>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

using Replica = QMLAudioInterfaceReplica;

// The script's signal, a 1 kHz sine with this peak (not the script's default, so that the setting
// is seen to reach the microphone), and the sensitivity stored for the virtual microphone.
constexpr double kSignalPeakDbfs = -26.0;
constexpr double kSensitivityDbfs = -20.0;
// What the program must read: the sine's mean square (its peak plus 10·log10(1/2)) plus the offset
// of an "MM-6" microphone, 93.98 dB minus its sensitivity; A weighting is 0 dB at 1 kHz.
constexpr double kExpectedDbA = kSignalPeakDbfs - 3.010299956639812 + 93.97940008672037 - kSensitivityDbfs;
// One second of a steady sine gives its mean square to a hundredth of a dB and the weighting is
// within a tenth of a dB at 1 kHz; a loaded machine's capture may lose a few samples of a block.
constexpr double kToleranceDb = 0.5;

struct ProcessInfo
{
    qint64 pid = 0;
    qint64 parent = 0;
    QString name;
    QString arguments; // the command line, blank-separated; empty once the process has ended
};

QString commandLine(qint64 p_pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(p_pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).replace(QChar(0), QLatin1Char(' ')).trimmed();
}

// Every process of the machine that has not ended.
QList<ProcessInfo> processes()
{
    QList<ProcessInfo> list;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        ProcessInfo info{pid, fields.size() > 1 ? fields.at(1).toLongLong() : 0,
                         QString::fromLocal8Bit(text.mid(open + 1, close - open - 1)), commandLine(pid)};
        if (!info.arguments.isEmpty())
            list.append(info);
    }
    return list;
}

// What the script started: its children, and the processes whose command line names its temporary
// folder (the sound server and the signal generator leave the script's process tree).
QList<ProcessInfo> startedBy(qint64 p_script, const QString &p_folder)
{
    QList<ProcessInfo> started;
    for (const ProcessInfo &process : processes())
        if (process.parent == p_script || process.arguments.contains(p_folder))
            started.append(process);
    return started;
}

int countNamed(const QList<ProcessInfo> &p_processes, const QString &p_name)
{
    return int(std::count_if(p_processes.cbegin(), p_processes.cend(),
                             [&](const ProcessInfo &p_process) { return p_process.name == p_name; }));
}

QString describe(const QList<ProcessInfo> &p_processes)
{
    QStringList lines;
    for (const ProcessInfo &process : p_processes)
        lines << QStringLiteral("%1 %2").arg(process.pid).arg(process.arguments);
    return lines.join(QLatin1Char('\n'));
}

QByteArray environmentValue(qint64 p_pid, const QByteArray &p_name)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(p_pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = p_name + '=';
    for (const QByteArray &entry : file.readAll().split('\0'))
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

// How process p_pid disposes of signal p_signal: "ignored" or "not ignored" (/proc/PID/status:
// SigIgn, the ignored signals, as a hexadecimal mask), "ended" once it has ended.
QString disposition(qint64 p_pid, int p_signal)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(p_pid));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (p_signal - 1)) & 1
                           ? QStringLiteral("ignored")
                           : QStringLiteral("not ignored");
    return QStringLiteral("ended");
}

} // namespace

class TestRunScript : public QObject
{
    Q_OBJECT

private slots:
    void startsMeasuresAndEndsWithEverythingItStarted_data();
    void startsMeasuresAndEndsWithEverythingItStarted();
};

void TestRunScript::startsMeasuresAndEndsWithEverythingItStarted_data()
{
    QTest::addColumn<bool>("ctrlC");
    QTest::newRow("SIGTERM to the script") << false;
    // The terminal sends SIGINT to every process of its foreground group.
    QTest::newRow("Ctrl+C at the terminal") << true;
}

void TestRunScript::startsMeasuresAndEndsWithEverythingItStarted()
{
    QFETCH(bool, ctrlC);
    // The script's folders (its fixtures' files) lie in a folder of the test's own, by which its
    // processes are found.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();

    const quint16 port = freePort();
    QVERIFY(port != 0);
    // A configured program with remote mode on, so that the test can start a room correction; the
    // script's virtual microphone (source "umm") is calibrated.
    const QString microphone = QStringLiteral("umm");
    Program script(QStringLiteral(VESKARO_RUN_SCRIPT));
    script.storeRemoteSetup(port, microphone, kSensitivityDbfs);

    // As a user starts it, without a display and without a sound server; already inside the build
    // root, with the program that the suite has built.
    QProcessEnvironment env = script.process().processEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PULSE_SERVER",
                             "PULSE_LATENCY_MSEC", "VESKARO_UMM_CONTROL"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("VESKARO_IN_ROOT"), QStringLiteral("1"));
    env.insert(QStringLiteral("VESKARO_PROGRAM"), QStringLiteral(VESKARO_PROGRAM));
    env.insert(QStringLiteral("VESKARO_TEST_SIGNAL_DBFS"), QString::number(kSignalPeakDbfs));
    env.insert(QStringLiteral("TMPDIR"), folder);
    script.process().setProcessEnvironment(env);
    // In a session of its own, as at a terminal: the script leads the group that a Ctrl+C reaches.
    script.process().setUnixProcessParameters(QProcess::UnixProcessFlag::CreateNewSession);

    script.start();
    QVERIFY(script.process().waitForStarted(10000));
    const qint64 scriptPid = script.pid();
    QByteArray output;
    const auto readOutput = [&] { return output += script.process().readAll(); };
    // Whatever fails, nothing that the script started stays behind.
    const auto leftovers = qScopeGuard([&] {
        if (script.process().state() != QProcess::NotRunning) {
            ::kill(pid_t(scriptPid), SIGTERM);
            script.process().waitForFinished(60000);
        }
        for (const ProcessInfo &process : processes())
            if (process.arguments.contains(folder))
                ::kill(pid_t(process.pid), SIGKILL);
    });

    QTRY_VERIFY2_WITH_TIMEOUT(rootDocumentShown(script.logText()), readOutput().constData(),
                              kProgramStartTimeoutMs);
    static const QRegularExpression displayLine(QStringLiteral("^virtual display (:\\d+)$"),
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch display = displayLine.match(QString::fromLocal8Bit(readOutput()));
    QVERIFY2(display.hasMatch(), output.constData());

    // The room phase of a correction measures every second of the microphone.
    QRemoteObjectNode node;
    QVERIFY(node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(port))));
    std::unique_ptr<Replica> controller(node.acquire<Replica>());
    QVERIFY(controller->waitForSource(kProgramStartTimeoutMs));
    controller->pushRecordState(Replica::StateRoomCorrection);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateRoomCorrection, 10000);
    QList<double> levels;
    QTRY_VERIFY2_WITH_TIMEOUT((levels = script.roomDbA()).size() >= 3, readOutput().constData(),
                              90000);
    // The last second, well past the filters' start.
    QVERIFY2(qAbs(levels.last() - kExpectedDbA) <= kToleranceDb,
             qPrintable(QStringLiteral("read %1 dB(A), expected %2").arg(levels.last()).arg(kExpectedDbA)));

    // The program, on the script's display, and the script's display, sound server and generator.
    const QList<ProcessInfo> started = startedBy(scriptPid, folder);
    const QString startedText = describe(started);
    QCOMPARE(countNamed(started, QStringLiteral("VESKARO")), 1);
    QVERIFY2(countNamed(started, QStringLiteral("Xvfb")) == 1, qPrintable(startedText));
    QVERIFY2(countNamed(started, QStringLiteral("pulseaudio")) == 1, qPrintable(startedText));
    QVERIFY2(std::count_if(started.cbegin(), started.cend(),
                           [](const ProcessInfo &p_process) {
                               return p_process.arguments.contains(QLatin1String("umm-signal.py"));
                           }) == 1,
             qPrintable(startedText));
    for (const ProcessInfo &process : started) {
        if (process.name == QLatin1String("VESKARO"))
            QCOMPARE(environmentValue(process.pid, "DISPLAY"), display.captured(1).toLatin1());
        // The program first, then the microphone: a Ctrl+C leaves the running generator to the
        // script, which ends it after the program.
        if (process.arguments.contains(QLatin1String("umm-signal.py"))) {
            QCOMPARE(disposition(process.pid, SIGINT), QStringLiteral("ignored"));
            QCOMPARE(commandLine(process.pid), process.arguments);
        }
    }

    ::kill(ctrlC ? -pid_t(scriptPid) : pid_t(scriptPid), ctrlC ? SIGINT : SIGTERM);
    QVERIFY(script.process().waitForFinished(60000));
    readOutput();
    // The script hands on the program's status: a quit, not a death by the signal.
    QVERIFY2(script.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(script.process().exitCode() == 0, output.constData());
    QVERIFY(script.logText().contains(QLatin1String("Quit requested")));
    for (const ProcessInfo &process : started)
        QVERIFY2(commandLine(process.pid) != process.arguments,
                 qPrintable(QStringLiteral("still running: %1 %2").arg(process.pid).arg(process.arguments)));
    const QList<ProcessInfo> left = startedBy(scriptPid, folder);
    QVERIFY2(left.isEmpty(), qPrintable(describe(left)));
}

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
