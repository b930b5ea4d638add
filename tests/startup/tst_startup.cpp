// The real program started as a user starts it, with a home of its own: what it writes, its window,
// remote mode from the stored settings, a clean quit on request and a root document that fails.
#include "rep_applicationsettings_replica.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRemoteObjectNode>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

namespace {

// A program run with a fresh home; stopped at the end of the test if still running.
class Program
{
public:
    // With p_sameUser, the program runs in the home of that other program, as the same user.
    explicit Program(const QString &p_executable, const Program *p_sameUser = nullptr)
        : m_executable(p_executable), m_homePath(p_sameUser ? p_sameUser->m_homePath : m_home.path())
    {
        const QDir home(m_homePath);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_homePath);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        // An inherited style configuration must have no effect.
        env.insert(QStringLiteral("QT_QUICK_CONTROLS_CONF"),
                   QStringLiteral("/nonexistent/qtquickcontrols2.conf"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString settingsPath() const
    {
        return QDir(m_homePath).filePath(QStringLiteral(".config/quov/VESKARO/VESKARO.ini"));
    }
    void storeSettings(const QList<QPair<QString, QVariant>> &p_values)
    {
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
        QSettings ini(settingsPath(), QSettings::IniFormat);
        for (const auto &value : p_values)
            ini.setValue(value.first, value.second);
    }

    void start() { m_process.start(m_executable, {}); }
    QProcess &process() { return m_process; }

    // Everything the log files of the home hold.
    QString logText() const
    {
        QString text;
        QDirIterator it(QDir(m_homePath).filePath(QStringLiteral(".local/share")), {QStringLiteral("*.log")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private:
    QTemporaryDir m_home;
    QString m_executable;
    QString m_homePath;
    QProcess m_process;
};

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, 0) ? probe.serverPort() : 0;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsAndQuitsCleanly_data();
    void startsShowsAndQuitsCleanly();
    void remoteModeStoredOnIsServed();
    void brokenRootDocumentGivesMinusOne();
    void secondStartEndsAtOnce();
};

// The root document is up once its window has drawn a frame and its menu has been built by the
// language selectors of its pages.
static bool rootDocumentShown(const QString &p_log)
{
    return p_log.contains(QLatin1String("Main window shown")) && p_log.contains(QLatin1String("Main menu built"));
}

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

    QTRY_VERIFY_WITH_TIMEOUT(rootDocumentShown(program.logText()), 60000);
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
    QVERIFY(settings->waitForSource(60000));
    QCOMPARE(settings->establishment(), QStringLiteral("Le Club"));

    program.process().terminate();
    QVERIFY(program.process().waitForFinished(60000));
    QCOMPARE(program.process().exitCode(), 0);
}

void TestStartup::brokenRootDocumentGivesMinusOne()
{
    Program program(QStringLiteral(VESKARO_BROKEN_PROGRAM));
    program.start();
    QVERIFY(program.process().waitForFinished(60000));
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
    QTRY_VERIFY_WITH_TIMEOUT(rootDocumentShown(first.logText()), 60000);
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

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
