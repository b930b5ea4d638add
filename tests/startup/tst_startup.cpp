// The real program started as a user starts it, with a home of its own: what it writes, its window,
// remote mode from the stored settings, a clean quit on request and a root document that fails.
#include "program.h"
#include "rep_applicationsettings_replica.h"

#include <QRegularExpression>
#include <QRemoteObjectNode>
#include <QTest>

#include <memory>

#include <csignal>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsAndQuitsCleanly_data();
    void startsShowsAndQuitsCleanly();
    void remoteModeStoredOnIsServed();
    void brokenRootDocumentGivesMinusOne();
    void secondStartEndsAtOnce();
    void restartHandsTheLockOver();
};


void TestStartup::startsShowsAndQuitsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("Ctrl+C") << int(SIGINT);
}

void TestStartup::startsShowsAndQuitsCleanly()
{
    QFETCH(int, signal);
    Program program(QStringLiteral(VESKARO_PROGRAM));
    program.start();
    QVERIFY(program.process().waitForStarted(10000));

    QTRY_VERIFY_WITH_TIMEOUT(rootDocumentShown(program.logText()), kProgramStartTimeoutMs);
    QVERIFY(program.process().state() == QProcess::Running);
    // The whole interface loads without a complaint of the QML engine.
    const QString log = program.logText();
    QVERIFY2(!log.contains(QLatin1String(".qml:")), qPrintable(log));

    // The first start wrote the defaults of both settings layers.
    QSettings ini(program.settingsPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Misc/RemoteModePort")).toInt(), 8181);
    QCOMPARE(ini.value(QStringLiteral("Misc/RemoteModeEnabled")).toBool(), false);
    QCOMPARE(ini.value(QStringLiteral("General/Adult/MaxdBA")).toInt(), 102);

    ::kill(pid_t(program.process().processId()), signal);
    QVERIFY(program.process().waitForFinished(60000));
    const QByteArray output = program.process().readAll();
    QVERIFY2(program.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(program.process().exitCode() == 0, output.constData());
    QVERIFY(program.logText().contains(QLatin1String("Quit requested")));
}

void TestStartup::remoteModeStoredOnIsServed()
{
    const quint16 port = freePort();
    Program program(QStringLiteral(VESKARO_PROGRAM));
    program.storeSettings({{QStringLiteral("Misc/RemoteModeEnabled"), true},
                           {QStringLiteral("Misc/RemoteModePort"), port},
                           {QStringLiteral("Information/Establishment"), QStringLiteral("Le Club")}});
    program.start();
    QVERIFY(program.process().waitForStarted(10000));

    QRemoteObjectNode node;
    std::unique_ptr<ApplicationSettingsReplica> settings;
    // The node retries until the program listens.
    QVERIFY(node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(port))));
    settings.reset(node.acquire<ApplicationSettingsReplica>());
    QVERIFY(settings->waitForSource(kProgramStartTimeoutMs));
    QCOMPARE(settings->establishment(), QStringLiteral("Le Club"));

    program.process().terminate();
    QVERIFY(program.process().waitForFinished(60000));
    QCOMPARE(program.process().exitCode(), 0);
}

void TestStartup::brokenRootDocumentGivesMinusOne()
{
    Program program(QStringLiteral(VESKARO_BROKEN_PROGRAM));
    program.start();
    QVERIFY(program.process().waitForFinished(kProgramStartTimeoutMs));
    const QByteArray output = program.process().readAll();
    QVERIFY2(program.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(program.process().exitCode() == 255, output.constData());
}

// A second start by the same user finds the running program, says so and ends with a failure
// status before it opens a log, settings or record file; the first runs on untouched.
void TestStartup::secondStartEndsAtOnce()
{
    Program first(QStringLiteral(VESKARO_PROGRAM));
    first.start();
    QVERIFY(first.process().waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(rootDocumentShown(first.logText()), kProgramStartTimeoutMs);
    const QString firstLog = first.logText();

    Program second(QStringLiteral(VESKARO_PROGRAM), &first);
    second.start();
    QVERIFY(second.process().waitForFinished(60000));
    const QByteArray output = second.process().readAll();
    QVERIFY2(second.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(second.process().exitCode() == 1, output.constData());
    QVERIFY2(output.contains("VESKARO is already running"), output.constData());

    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY(first.logText().startsWith(firstLog));
    QVERIFY(!first.logText().contains(QLatin1String("already running")));
    first.process().terminate();
    QVERIFY(first.process().waitForFinished(60000));
    QCOMPARE(first.process().exitCode(), 0);
}

// A restart starts the new copy while the old one still ends (and holds the lock): the new one
// waits for it instead of ending as a second start, so that afterwards exactly one copy runs.
void TestStartup::restartHandsTheLockOver()
{
    Program first(QStringLiteral(VESKARO_RESTART_PROBE));
    first.start();
    QVERIFY(first.process().waitForStarted(10000));
    const QString firstPid = QString::number(first.pid());
    QVERIFY(first.process().waitForFinished(60000));
    QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process().exitCode(), 0);

    const auto log = [&] {
        QFile file(QDir(first.homePath()).filePath(QStringLiteral("restart.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QRegularExpression running(QStringLiteral("^running (\\d+)$"), QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(log().count(running) == 2 || log().contains(QLatin1String("refused")), 70000);
    QVERIFY2(!log().contains(QLatin1String("refused")), qPrintable(log()));
    qint64 second = 0;
    for (auto it = running.globalMatch(log()); it.hasNext();) {
        const QString pid = it.next().captured(1);
        if (pid != firstPid)
            second = pid.toLongLong();
    }
    QVERIFY2(second > 0, qPrintable(log()));
    QVERIFY2(log().contains(QLatin1String("ended ") + firstPid), qPrintable(log()));
    // The new copy runs, the old one has gone.
    QCOMPARE(::kill(pid_t(second), 0), 0);
    QCOMPARE(::kill(pid_t(second), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(second), 0) != 0, 10000);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
