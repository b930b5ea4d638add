// The window's tray icon against what the session bus offers. SystemTray.available is asked once
// per process, so each case runs the window in a process of its own (this program with --window,
// set up as the program is) on a bus of the test's own: a private dbus-daemon and, where the case
// has one, the stand-in tray watcher (tray_watcher). The real user's bus is never used.
#include "qmlsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

const QString kNoTrayMessage =
    QStringLiteral("No system tray on this platform: the window runs without its tray icon");

// Qt Multimedia's complaint where no sound server runs: the tests without the virtual microphone.
const QString kNoSoundServer = QStringLiteral("PulseAudioService: pa_context_connect() failed");

// The update check that every start runs, where no updater lies beside the program (a build
// folder): reported as critical, at a moment that depends on the machine's load.
const QString kNoUpdater = QStringLiteral("critical mainapp: Error while checking updates");

// A window under the sanitizers on a loaded machine takes long to come up.
constexpr int kStartTimeoutMs = 180000;

// ---- The window's side: one process, one answer of SystemTray.available ----

QtMessageHandler s_previousHandler = nullptr;
QMutex s_outputMutex;

void say(const QString &p_line)
{
    const QMutexLocker locker(&s_outputMutex);
    std::fprintf(stdout, "%s\n", qUtf8Printable(p_line));
    std::fflush(stdout);
}

// Every message as "message TYPE CATEGORY: TEXT" on standard output, then as the program logs it.
void reportMessage(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
    const char *type = p_type >= 0 && p_type <= QtInfoMsg ? names[p_type] : "unknown";
    QString text = p_message;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    say(QStringLiteral("message %1 %2: %3")
            .arg(QLatin1String(type), QLatin1String(p_context.category ? p_context.category : "default"), text));
    if (s_previousHandler)
        s_previousHandler(p_type, p_context, p_message);
}

// Loads the shell, reports what came up ("window", "tray", then "ready") and runs until
// standard input closes.
int runWindow(int p_argc, char **p_argv)
{
    QmlSetup::prepareApplication();
    s_previousHandler = qInstallMessageHandler(reportMessage);
    auto app = std::make_unique<QGuiApplication>(p_argc, p_argv);
    auto engine = std::make_unique<QQmlApplicationEngine>();
    QmlSetup::setUpEngine(engine.get());
    engine->load(QUrl::fromLocalFile(QStringLiteral(TRAY_SOURCE_DIR "/TrayWindow.qml")));

    auto *window = engine->rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    const bool shown = window && QTest::qWaitForWindowExposed(window, kStartTimeoutMs) && window->isVisible();
    say(QStringLiteral("window %1").arg(shown ? 1 : 0));

    QObject *loader = window ? window->findChild<QObject *>(QStringLiteral("trayLoader")) : nullptr;
    const auto *icon = loader ? loader->property("item").value<QObject *>() : nullptr;
    if (!loader)
        say(QStringLiteral("tray no-loader"));
    else if (!icon)
        say(QStringLiteral("tray none"));
    else
        say(QStringLiteral("tray %1 available=%2 visible=%3")
                .arg(icon->objectName())
                .arg(icon->property("available").toBool() ? 1 : 0)
                .arg(icon->property("visible").toBool() ? 1 : 0));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, app.get(), [&input]() {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    const int result = shown ? QGuiApplication::exec() : 1;

    engine.reset();
    QmlSetup::shutDown();
    app.reset();
    return result;
}

// ---- The test's side ----

// A child process whose standard output is kept line by line; its standard error goes to the
// test's. Ended when it goes out of scope: by closing its input, or by SIGTERM (dbus-daemon).
class Child : public QObject
{
public:
    explicit Child(bool p_endByTerminate = false) : m_endByTerminate(p_endByTerminate)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this]() {
            m_pending += m_process.readAllStandardOutput();
            for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
                m_lines.append(QString::fromUtf8(m_pending.left(end)));
                m_pending.remove(0, end + 1);
            }
        });
    }
    ~Child() override { end(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    void start(const QString &p_program, const QStringList &p_arguments, const QString &p_busAddress = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_STARTER_ADDRESS"));
        environment.remove(QStringLiteral("DBUS_STARTER_BUS_TYPE"));
        if (!p_busAddress.isEmpty())
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), p_busAddress);
        m_process.setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
        // Ended with the test, even when the test itself is ended.
        m_process.setChildProcessModifier([]() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        m_process.start(p_program, p_arguments);
    }

    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // Ends the process and waits for it; true for a normal exit with code 0.
    bool end()
    {
        if (running()) {
            if (m_endByTerminate)
                m_process.terminate();
            else
                m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kStartTimeoutMs)) {
                m_process.kill();
                m_process.waitForFinished();
                return false;
            }
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    const QStringList &lines() const { return m_lines; }
    QStringList linesStartingWith(const QString &p_word) const
    {
        QStringList found;
        for (const QString &line : m_lines) {
            if (line.startsWith(p_word + QLatin1Char(' ')) || line == p_word)
                found.append(line.mid(p_word.size() + 1));
        }
        return found;
    }
    // What follows the first line "WORD ...", or a null text.
    QString value(const QString &p_word) const
    {
        const QStringList found = linesStartingWith(p_word);
        return found.isEmpty() ? QString() : found.constFirst();
    }
    bool said(const QString &p_word) const { return !linesStartingWith(p_word).isEmpty(); }

private:
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
    bool m_endByTerminate;
};

// A session bus of its own, no service activation: only what the test starts is on it.
bool startBus(Child &p_daemon, const QTemporaryDir &p_folder, QString *p_address)
{
    QFile config(p_folder.filePath(QStringLiteral("session.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir=%1</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n")
                     .arg(p_folder.path())
                     .toUtf8());
    config.close();
    p_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
                    QStringLiteral("--nofork")});
    if (!QTest::qWaitFor([&p_daemon]() { return !p_daemon.lines().isEmpty() || !p_daemon.running(); }, 30000)
        || p_daemon.lines().isEmpty())
        return false;
    *p_address = p_daemon.lines().constFirst();
    return p_address->startsWith(QLatin1String("unix:"));
}

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

private slots:
    void trayIconOnlyWhereTheBusHasATray_data();
    void trayIconOnlyWhereTheBusHasATray();
};

void TestTray::trayIconOnlyWhereTheBusHasATray_data()
{
    QTest::addColumn<bool>("bus");
    QTest::addColumn<QString>("watcher"); // arguments of the stand-in watcher; empty: none
    QTest::addColumn<bool>("tray");

    QTest::newRow("watcher with a tray host") << true << QStringLiteral("--host") << true;
    QTest::newRow("watcher without a host") << true << QStringLiteral("--no-host") << false;
    QTest::newRow("bus without a watcher") << true << QString() << false;
    QTest::newRow("no bus") << false << QString() << false;
}

void TestTray::trayIconOnlyWhereTheBusHasATray()
{
    QFETCH(bool, bus);
    QFETCH(QString, watcher);
    QFETCH(bool, tray);

    // Short socket paths: the runtime folder of the test.
    QTemporaryDir folder(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()) + QStringLiteral("/bus-XXXXXX"));
    QVERIFY(folder.isValid());
    // Without a bus: an address where nothing listens, so that no bus can be found or started.
    QString address = QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus"));
    Child daemon(true);
    if (bus)
        QVERIFY(startBus(daemon, folder, &address));

    Child host;
    if (!watcher.isEmpty()) {
        host.start(QStringLiteral(TRAY_WATCHER), {watcher}, address);
        QTRY_VERIFY_WITH_TIMEOUT(host.said(QStringLiteral("ready")) || !host.running(), 30000);
        QVERIFY(host.said(QStringLiteral("ready")));
    }

    Child shell;
    shell.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")}, address);
    QTRY_VERIFY_WITH_TIMEOUT(shell.said(QStringLiteral("ready")) || !shell.running(), kStartTimeoutMs);
    const auto output = [&shell]() { return shell.lines().join(QLatin1Char('\n')).toLocal8Bit(); };
    QVERIFY2(shell.said(QStringLiteral("ready")), output().constData());
    QCOMPARE(shell.value(QStringLiteral("window")), QStringLiteral("1"));

    if (tray) {
        QCOMPARE(shell.value(QStringLiteral("tray")), QStringLiteral("trayIcon available=1 visible=1"));
        // The icon registers itself with the watcher, as an item of the window's process.
        QTRY_VERIFY_WITH_TIMEOUT(host.said(QStringLiteral("item")), 30000);
        const QStringList item = host.value(QStringLiteral("item")).split(QLatin1Char(' '));
        QCOMPARE(item.size(), 3);
        const QString shellProcess = QString::number(shell.processId());
        QCOMPARE(item.at(1), shellProcess);
        QCOMPARE(item.at(2), shellProcess);
    } else {
        QCOMPARE(shell.value(QStringLiteral("tray")), QStringLiteral("none"));
    }

    QVERIFY2(shell.end(), output().constData());
    const QStringList messages = shell.linesStartingWith(QStringLiteral("message"));
    QStringList noTray;
    QStringList complaints;
    for (const QString &message : messages) {
        if (message.endsWith(QLatin1String(": ") + kNoTrayMessage))
            noTray.append(message);
        if (message.endsWith(QLatin1String(": ") + kNoSoundServer) || message.startsWith(kNoUpdater))
            continue;
        if (message.startsWith(QLatin1String("warning ")) || message.startsWith(QLatin1String("critical ")) ||
            message.startsWith(QLatin1String("fatal ")))
            complaints.append(message);
    }
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
    QCOMPARE(noTray.size(), tray ? 0 : 1);
    if (!tray)
        QVERIFY2(noTray.constFirst().startsWith(QLatin1String("info ")), qPrintable(noTray.constFirst()));

    // No icon registered where there is no tray; the watcher's last lines are in once it has ended.
    QVERIFY(host.end());
    if (!tray)
        QVERIFY2(!host.said(QStringLiteral("item")), qPrintable(host.lines().join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(1, argv);
    QCoreApplication app(argc, argv);
    TestTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tray.moc"
