#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include "appmgr.h"
#include "logmgr.h"

namespace {

const QString kTime = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");

// Lines of a log file, without the time in front (checked here).
QStringList fileLines(const QString &p_path)
{
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    static const QRegularExpression timed(QStringLiteral("^") + kTime + QStringLiteral(" (.*)$"));
    QStringList rests;
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = timed.match(line);
        rests.append(match.hasMatch() ? match.captured(1) : QStringLiteral("<malformed> ") + line);
    }
    return rests;
}

QStringList logFiles(const QString &p_folder)
{
    QStringList paths;
    const QFileInfoList files =
        QDir(p_folder).entryInfoList({QStringLiteral("log_*.log")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        paths.append(file.absoluteFilePath());
    return paths;
}

void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("quov"));
    QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
}

// Child processes: what needs standard error, an abort or a manager without a folder.
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setNames();
    const QString scenario = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    AppMgr::instance();
    LogMgr *logMgr = LogMgr::instance();
    if (scenario == QLatin1String("chain")) {
        logMgr->setLogsFolder(folder);
        // The in-memory text as it stands after each message, kept beside the logs folder.
        QObject::connect(AppMgr::instance(), &AppMgr::logsChanged, [folder] {
            QFile memory(folder + QStringLiteral("/../memory.txt"));
            if (memory.open(QIODevice::WriteOnly | QIODevice::Truncate))
                memory.write(AppMgr::instance()->logs().toUtf8());
        });
        qDebug("main says hi");
        std::unique_ptr<QThread> worker(QThread::create([] {
            qDebug("worker %%2 says %%1 hi");
            qCInfo(MainAppLogger, "info from worker");
            QMessageLogger("a.cpp", 12, "fn").warning("%s", "100%2done");
            QMessageLogger("c.cpp", 3, "crit").critical("%s", "critical %3 text");
        }));
        worker->start();
        worker->wait();
        QMessageLogger("b.cpp", 7, "fatalFn").fatal("%s", "the end %1");
        return 0; // not reached
    }
    if (scenario == QLatin1String("nofolder")) {
        qDebug("early line");
        logMgr->setLogsFolder(QString());
        logMgr->setLogsRetention(7);
        std::fprintf(stdout, "%s\n", qPrintable(logMgr->currentFileName()));
        return 0;
    }
    return 2;
}

} // namespace

// The log manager in front of the application manager: log files, rotation, retention, threads.
class TestLogMgr : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    LogMgr *m_logMgr = nullptr;

    QProcess *runChildProcess(const QString &p_scenario, const QString &p_folder, const QString &p_workDir)
    {
        auto *child = new QProcess(this);
        child->setWorkingDirectory(p_workDir);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), p_scenario, p_folder});
        if (!child->waitForFinished(60000))
            child->kill();
        return child;
    }

    // The line the last message left in the current log file, without its time.
    QString lastFileLine() const
    {
        const QStringList lines = fileLines(m_logMgr->currentFileName());
        return lines.isEmpty() ? QString() : lines.last();
    }

    // Switches to a folder below the test's own and fills the file open elsewhere until the next
    // one opens there. Returns the number of messages it took.
    int startFileIn(const QString &p_name)
    {
        const QString folder = m_tmp.filePath(p_name);
        m_logMgr->setLogsFolder(folder);
        const QString pad(1000, QLatin1Char('x'));
        int index = 0;
        while (!m_logMgr->currentFileName().startsWith(folder + QLatin1Char('/')) && index < 200)
            qDebug("%05d %s", index++, qPrintable(pad));
        return index;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        setNames();
        AppMgr::instance();
        m_logMgr = LogMgr::instance();
        QCOMPARE(LogMgr::instance(), m_logMgr);
        m_logMgr->setLogsFolder(m_tmp.filePath(QStringLiteral("logs")));
        m_logMgr->setLogsRetention(7);
    }

    // A message from a worker thread goes to the log file, to standard error (the message
    // pattern) and to the in-memory text; a fatal one is written everywhere, then aborts.
    void chainAcrossThreads()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("logs"));
        std::unique_ptr<QProcess> child(runChildProcess(QStringLiteral("chain"), folder, dir.path()));
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);

        const QStringList files = logFiles(folder);
        QCOMPARE(files.size(), 1);
        QCOMPARE(fileLines(files.first()),
                 QStringList(
                     {QStringLiteral("default main says hi"), QStringLiteral("default worker %2 says %1 hi"),
                      QStringLiteral("mainapp info from worker"), QStringLiteral("default 100%2done"),
                      QStringLiteral("default critical %3 text"), QStringLiteral("default the end %1")}));

        QFile memory(dir.filePath(QStringLiteral("memory.txt")));
        QVERIFY(memory.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(memory.readAll()),
            QStringLiteral("Debug: main says hi\nDebug: worker %2 says %1 hi\nInfo: info from worker\n"
                           "Warning: 100%2done (a.cpp:12, fn)\nCritical: critical %3 text (c.cpp:3, crit)\n"
                           "Fatal:: the end %1 (b.cpp:7, fatalFn)\n"));

        // Each message echoed once on standard error, with the time and the thread it came from.
        const QString err = QString::fromLocal8Bit(child->readAllStandardError());
        const auto echo = [&](const QString &p_text) {
            const QRegularExpression re(
                QStringLiteral("^debug ") + kTime + QStringLiteral(" \\((\\S+)\\) default : ") + kTime +
                    QLatin1Char(' ') + QRegularExpression::escape(p_text) + QStringLiteral(" \\(.*\\)$"),
                QRegularExpression::MultilineOption);
            QRegularExpressionMatchIterator it = re.globalMatch(err);
            QStringList threads;
            while (it.hasNext())
                threads.append(it.next().captured(1));
            return threads;
        };
        const QStringList mainThread = echo(QStringLiteral("main says hi"));
        const QStringList workerThread = echo(QStringLiteral("worker %2 says %1 hi"));
        QCOMPARE(mainThread.size(), 1);
        QCOMPARE(workerThread.size(), 1);
        QVERIFY(mainThread.first() != workerThread.first());
        QCOMPARE(echo(QStringLiteral("info from worker")), workerThread);
        QCOMPARE(echo(QStringLiteral("100%2done")), workerThread);
        QCOMPARE(echo(QStringLiteral("the end %1")), mainThread);
    }

    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withSource"); // a.cpp, line 12, fn
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("memoryLine");

        const QByteArray plain("default");
        const QByteArray mainapp("mainapp");
        QTest::newRow("debug") << int(QtDebugMsg) << plain << "hello" << true << "default hello"
                               << "Debug: hello\n";
        QTest::newRow("info") << int(QtInfoMsg) << mainapp << "Found IP : 10.0.0.2" << true
                              << "mainapp Found IP : 10.0.0.2"
                              << "Info: Found IP : 10.0.0.2\n";
        QTest::newRow("warning") << int(QtWarningMsg) << plain << "careful" << true << "default careful"
                                 << "Warning: careful (a.cpp:12, fn)\n";
        QTest::newRow("warning without source")
            << int(QtWarningMsg) << plain << "careful" << false << "default careful"
            << "Warning: careful (:0, )\n";
        QTest::newRow("critical") << int(QtCriticalMsg) << mainapp << "broken" << true << "mainapp broken"
                                  << "Critical: broken (a.cpp:12, fn)\n";
        QTest::newRow("placeholders in the text")
            << int(QtWarningMsg) << plain << "%1 %2 %3 %4 100%2" << true << "default %1 %2 %3 %4 100%2"
            << "Warning: %1 %2 %3 %4 100%2 (a.cpp:12, fn)\n";
        QTest::newRow("empty") << int(QtDebugMsg) << plain << "" << true << "default "
                               << "Debug: \n";
        QTest::newRow("non-ASCII") << int(QtDebugMsg) << plain << QStringLiteral("salle n°2 — 94 dB") << true
                                   << QStringLiteral("default salle n°2 — 94 dB")
                                   << QStringLiteral("Debug: salle n°2 — 94 dB\n");
    }

    void lineFormats()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(bool, withSource);
        QFETCH(QString, fileLine);
        QFETCH(QString, memoryLine);

        AppMgr::instance()->clearLogs();
        const QByteArray text = message.toUtf8();
        QMessageLogger logger(withSource ? "a.cpp" : nullptr, withSource ? 12 : 0,
                              withSource ? "fn" : nullptr, category.constData());
        switch (QtMsgType(type)) {
        case QtDebugMsg:
            logger.debug("%s", text.constData());
            break;
        case QtInfoMsg:
            logger.info("%s", text.constData());
            break;
        case QtWarningMsg:
            logger.warning("%s", text.constData());
            break;
        default:
            logger.critical("%s", text.constData());
            break;
        }
        QCOMPARE(lastFileLine(), fileLine);
        QCOMPARE(AppMgr::instance()->logs(), memoryLine);
    }

    // A burst that reaches 50000 bytes closes the file after the line that crossed the limit; the
    // next message starts a new file, also within the same second, and nothing is overwritten.
    void rotation()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("rotation"));
        int index = startFileIn(QStringLiteral("rotation"));
        const QString pad(1000, QLatin1Char('x'));
        const auto write = [&] { qDebug("%05d %s", index++, qPrintable(pad)); };
        const QString first = m_logMgr->currentFileName();
        QVERIFY(first.startsWith(folder));
        const int firstIndex = index - 1;
        while (m_logMgr->currentFileName() == first && index < 400)
            write();
        QCOMPARE(m_logMgr->currentFileName(), QString()); // closed, none open yet
        const int lastIndex = index - 1;

        const QStringList lines = fileLines(first);
        QCOMPARE(lines.size(), lastIndex - firstIndex + 1);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i),
                     QStringLiteral("default %1 ").arg(firstIndex + i, 5, 10, QLatin1Char('0')) + pad);
        const qint64 size = QFileInfo(first).size();
        const qint64 lineLength = QByteArray("dd/MM/yyyy hh:mm:ss default 00000 \n").size() + pad.size();
        QVERIFY(size >= 50000);
        QVERIFY(size - lineLength < 50000);

        write();
        const QString second = m_logMgr->currentFileName();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        QCOMPARE(QFileInfo(first).size(), size);
        QCOMPARE(fileLines(second).size(), 1);
        QCOMPARE(logFiles(folder), QStringList({first, second}));
        static const QRegularExpression name(
            QStringLiteral("/log_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d(_\\d+)?\\.log$"));
        QVERIFY(name.match(first).hasMatch());
        QVERIFY(name.match(second).hasMatch());
    }

    // Two threads at once: whole lines, none lost, in the order of each thread.
    void twoThreads()
    {
        startFileIn(QStringLiteral("threads"));
        const QString file = m_logMgr->currentFileName();
        AppMgr::instance()->clearLogs();
        const int count = 500;
        const auto burst = [count](char p_name) {
            for (int i = 0; i < count; ++i)
                qDebug("thread %c %d", p_name, i);
        };
        std::unique_ptr<QThread> a(QThread::create(burst, 'A'));
        std::unique_ptr<QThread> b(QThread::create(burst, 'B'));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));

        // Below the size limit: one file only.
        QCOMPARE(m_logMgr->currentFileName(), file);
        QCOMPARE(logFiles(m_tmp.filePath(QStringLiteral("threads"))), QStringList(file));
        const QStringList lines = fileLines(file);
        static const QRegularExpression ours(QStringLiteral("^default thread ([AB]) (\\d+)$"));
        int next[2] = {0, 0};
        for (const QString &line : std::as_const(lines)) {
            QVERIFY2(!line.startsWith(QLatin1String("<malformed>")), qPrintable(line));
            const QRegularExpressionMatch match = ours.match(line);
            if (!match.hasMatch())
                continue;
            int &expected = next[match.captured(1) == QLatin1String("B") ? 1 : 0];
            QCOMPARE(match.captured(2).toInt(), expected);
            ++expected;
        }
        QCOMPARE(next[0], count);
        QCOMPARE(next[1], count);

        const QString memory = AppMgr::instance()->logs();
        QCOMPARE(memory.count(QStringLiteral("Debug: thread A ")), count);
        QCOMPARE(memory.count(QStringLiteral("Debug: thread B ")), count);
        static const QRegularExpression memoryLine(QStringLiteral("^Debug: thread [AB] \\d+$"),
                                                   QRegularExpression::MultilineOption);
        QCOMPARE(int(memory.count(memoryLine)), 2 * count);
    }

    // A receiver that logs while the handlers run (here and on a worker) never blocks them.
    void messageWhileHandling()
    {
        startFileIn(QStringLiteral("nested"));
        AppMgr *appMgr = AppMgr::instance();
        appMgr->clearLogs();
        const QMetaObject::Connection nested = connect(
            appMgr, &AppMgr::logsChanged, this,
            [appMgr] { qWarning("nested %d", int(appMgr->logs().size())); }, Qt::DirectConnection);
        qDebug("outer main");
        std::unique_ptr<QThread> worker(QThread::create([] { qDebug("outer worker"); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        disconnect(nested);
        const QString memory = appMgr->logs();
        QVERIFY(memory.contains(QStringLiteral("Debug: outer main\n")));
        QVERIFY(memory.contains(QStringLiteral("Debug: outer worker\n")));
        QCOMPARE(lastFileLine(), QStringLiteral("default outer worker"));
    }

    void retention_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("kept");

        const QDateTime now = QDateTime::currentDateTime();
        const auto aged = [&](int p_days) {
            return QStringLiteral("log_") +
                   now.addDays(-p_days).toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                   QStringLiteral(".log");
        };
        QTest::newRow("8 days, keep 7") << 7 << aged(8) << false << false;
        QTest::newRow("6 days, keep 7") << 7 << aged(6) << false << true;
        QTest::newRow("today") << 7 << aged(0) << false << true;
        QTest::newRow("2020") << 7 << "log_2020_01_01_00_00_00.log" << false << false;
        QTest::newRow("2020, same-second suffix") << 7 << "log_2020_01_01_00_00_00_1.log" << false << false;
        QTest::newRow("400 days, keep 365") << 365 << aged(400) << false << false;
        QTest::newRow("300 days, keep 365") << 365 << aged(300) << false << true;
        QTest::newRow("retention off") << 0 << "log_2020_01_01_00_00_00.log" << false << true;
        QTest::newRow("other name") << 7 << "logbook.log" << false << true;
        QTest::newRow("other suffix") << 7 << "log_2020_01_01_00_00_00.txt" << false << true;
        QTest::newRow("other prefix") << 7 << "mylog_2020_01_01_00_00_00.log" << false << true;
        QTest::newRow("time then more") << 7 << "log_2020_01_01_00_00_00_old.log" << false << true;
        QTest::newRow("no such date") << 7 << "log_2020_13_45_00_00_00.log" << false << true;
        QTest::newRow("directory") << 7 << "log_2020_01_01_00_00_00.log" << true << true;
    }

    void retention()
    {
        QFETCH(int, days);
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, kept);

        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folder) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("01/01/2020 00:00:00 default old line\n");
        }
        m_logMgr->setLogsFolder(dir.path());
        QSignalSpy spy(m_logMgr, &LogMgr::logsRetentionChanged);
        m_logMgr->setLogsRetention(days);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(m_logMgr->logsRetention(), days);
        QCOMPARE(QFileInfo::exists(path), kept);
    }

    void folderSetting()
    {
        QTemporaryDir dir;
        QSignalSpy spy(m_logMgr, &LogMgr::logsFolderChanged);
        m_logMgr->setLogsFolder(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        const QString nested = dir.filePath(QStringLiteral("a/b/logs"));
        m_logMgr->setLogsFolder(nested);
        QVERIFY(QDir(nested).exists());
        QCOMPARE(m_logMgr->logsFolder(), nested);
        QCOMPARE(spy.size(), 2);
    }

    // Before a folder is set, and with an empty one, log files go to the default logs folder, and
    // the clean-up looks there too, never at the current directory or "/".
    void emptyFolderMeansDefault()
    {
        QTemporaryDir work;
        const QString stray = work.filePath(QStringLiteral("log_2020_01_01_00_00_00.log"));
        QVERIFY(QFile(stray).open(QIODevice::WriteOnly));
        const QString defaultFolder = LogMgr::defaultLogsFolder();
        QVERIFY(defaultFolder.endsWith(QStringLiteral("/VESKARO/logs")));
        QVERIFY(QDir().mkpath(defaultFolder));
        const QString old = defaultFolder + QStringLiteral("/log_2020_01_01_00_00_00.log");
        QVERIFY(QFile(old).open(QIODevice::WriteOnly));
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList({QStringLiteral("log_*")});

        std::unique_ptr<QProcess> child(runChildProcess(QStringLiteral("nofolder"), QString(), work.path()));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        const QString file = QString::fromLocal8Bit(child->readAllStandardOutput()).trimmed();
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(defaultFolder).absoluteFilePath());
        QCOMPARE(fileLines(file).value(0), QStringLiteral("default early line"));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(stray));
        QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("log_*")}), rootBefore);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLogMgr test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logmgr.moc"
