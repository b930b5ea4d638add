#include "appmgr.h"
#include "messagelog.h"
#include "updatemgr.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

// The update manager, run from a fake application bundle next to which lies a scripted updater.
class TestUpdateMgr : public QObject
{
    Q_OBJECT

private:
    struct Script
    {
        QByteArray answer;
        int sleepMs = 0;
        QByteArray end;
        qint64 flood = 0;
    };

    QTemporaryDir m_dir;
    // The messages of the process, from the start of the first test.
    std::optional<MessageLog> m_log;

    static UpdateMgr *mgr() { return UpdateMgr::instance(); }
    static QProcess *process() { return mgr()->findChild<QProcess *>(); }
    QString runLog() const { return m_dir.filePath(QStringLiteral("runs.log")); }

    void script(const Script &p_script)
    {
        QFile answer(m_dir.filePath(QStringLiteral("answer")));
        QVERIFY(answer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answer.write(p_script.answer);
        answer.close();
        qputenv("FAKE_UPDATER_ANSWER", answer.fileName().toUtf8());
        qputenv("FAKE_UPDATER_LOG", runLog().toUtf8());
        qputenv("FAKE_UPDATER_SLEEP", QByteArray::number(p_script.sleepMs));
        qputenv("FAKE_UPDATER_END", p_script.end);
        qputenv("FAKE_UPDATER_FLOOD", QByteArray::number(p_script.flood));
    }

    // Each run of the fake as its argument list.
    QList<QStringList> runs() const
    {
        QFile log(runLog());
        QList<QStringList> out;
        if (!log.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (!line.isEmpty())
                out.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
        }
        return out;
    }

    static QStringList args(const QString &p_command)
    {
        return {QStringLiteral(VESKARO_FAKE_BUNDLE), p_command};
    }

    // Runs a check (or what p_start does) and waits until the tool has finished.
    static bool finishRun(const std::function<void()> &p_start, int p_timeoutMs = 10000)
    {
        QSignalSpy finished(process(), &QProcess::finished);
        p_start();
        return finished.wait(p_timeoutMs) || finished.size() > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        QVERIFY(mgr());
        m_log.emplace();
        QVERIFY(process());
        QVERIFY(QFileInfo(UpdateMgr::toolPath()).isExecutable());
    }

    void init()
    {
        QFile::remove(runLog());
        script({});
        m_log->clear();
    }

    void nothingRunsBeforeTheApplicationIsReady()
    {
        QVERIFY(!mgr()->updateEnabled());
        mgr()->checkUpdates();
        mgr()->checkUpdates(true, true);
        mgr()->checkUpdates(false, true);
        mgr()->startUpdate();
        // The tool is started synchronously: a start would show at once in the process state.
        QCOMPARE(process()->state(), QProcess::NotRunning);
        QVERIFY(runs().isEmpty());
        QVERIFY(!mgr()->checkTimer()->isActive());
        QCOMPARE(process()->state(), QProcess::NotRunning);
    }

    void readyEnablesChecking()
    {
        QSignalSpy enabled(mgr(), &UpdateMgr::updateEnabledChanged);
        QVERIFY(finishRun([] { AppMgr::instance()->setReady(true); }));
        QVERIFY(mgr()->updateEnabled());
        QCOMPARE(enabled.size(), 1);
        QCOMPARE(enabled.first().first().toBool(), true);

        QCOMPARE(runs(), QList<QStringList>{args(QStringLiteral("check-updates"))});
        const QString folder = UpdateMgr::bundleFolder();
        QVERIFY(!folder.endsWith(QLatin1Char('/')));
        QVERIFY(!folder.contains(QLatin1String("..")));
        QCOMPARE(UpdateMgr::toolPath(),
                 QStringLiteral(VESKARO_FAKE_BUNDLE "/Updater.app/Contents/MacOS/Updater"));

        const QStringList info = m_log->take(QtInfoMsg, "mainapp"_L1);
        QVERIFY(info.contains(QStringLiteral("Checking for updates : %1 %2 check-updates")
                                  .arg(UpdateMgr::toolPath(), QStringLiteral(VESKARO_FAKE_BUNDLE))));
        QCOMPARE(mgr()->checkTimer()->interval(), UpdateMgr::kPeriodMs);
        QVERIFY(mgr()->checkTimer()->isActive());
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("version");     // empty: no update
        QTest::addColumn<QString>("entry");       // the message's line for the entry
        QTest::addColumn<int>("offers");          // updateAvailableChanged(true) count
        QTest::addColumn<QString>("userMessage"); // start of the message for a user request

        const QString noUpdate = QStringLiteral("No Update Found");
        const QString error = QStringLiteral("Error while checking updates : \n");
        QTest::newRow("text before the declaration")
            << QByteArray("junk\n<?xml version=\"1.0\"?><updates><u name=\"Other\" version=\"9\" size=\"1\"/>"
                          "<u name=\"VESKARO\" version=\"2.1.0\" size=\"1572864\"/></updates>")
            << "2.1.0"
            << " - VESKARO : 2.1.0 ( 1.50 MiB )\n"
            << 1 << QString();
        QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?>\n<updates>\n  <entry "
                                                         "name=\"VESKARO\" version=\"3.0\" size=\"2048\"/>\n"
                                                         "</updates>\n")
                                           << "3.0"
                                           << " - VESKARO : 3.0 ( 2.00 KiB )\n"
                                           << 1 << QString();
        QTest::newRow("no declaration")
            << QByteArray("<updates><u name=\"VESKARO\" version=\"2.2\" size=\"0\"/></updates>") << "2.2"
            << " - VESKARO : 2.2 ( 0 bytes )\n"
            << 1 << QString();
        QTest::newRow("two entries for this application")
            << QByteArray("<updates><u name=\"VESKARO\" version=\"2.1\" size=\"1\"/>"
                          "<u name=\"VESKARO\" version=\"2.2\" size=\"2\"/></updates>")
            << "2.2"
            << " - VESKARO : 2.2 ( 2 bytes )\n"
            << 2 << QString();
        QTest::newRow("no size") << QByteArray("<updates><u name=\"VESKARO\" version=\"4\"/></updates>")
                                 << "4"
                                 << " - VESKARO : 4 ( 0 bytes )\n"
                                 << 1 << QString();
        QTest::newRow("size not a number")
            << QByteArray("<updates><u name=\"VESKARO\" version=\"4\" size=\"12kB\"/></updates>") << "4"
            << " - VESKARO : 4 ( 0 bytes )\n"
            << 1 << QString();
        QTest::newRow("negative size")
            << QByteArray("<updates><u name=\"VESKARO\" version=\"4\" size=\"-5\"/></updates>") << "4"
            << " - VESKARO : 4 ( 0 bytes )\n"
            << 1 << QString();
        QTest::newRow("other products only")
            << QByteArray(
                   "<?xml version=\"1.0\"?><updates><u name=\"Other\" version=\"9\" size=\"1\"/></updates>")
            << QString() << QString() << 0 << noUpdate;
        QTest::newRow("name differs in case")
            << QByteArray("<updates><u name=\"veskaro\" version=\"9\" size=\"1\"/></updates>") << QString()
            << QString() << 0 << noUpdate;
        QTest::newRow("empty list") << QByteArray("<updates/>") << QString() << QString() << 0 << noUpdate;
        QTest::newRow("no version") << QByteArray("<updates><u name=\"VESKARO\" size=\"5\"/></updates>")
                                    << QString() << QString() << 0
                                    << error + "The updater's answer names VESKARO";
        QTest::newRow("not xml") << QByteArray("Segmentation fault\n") << QString() << QString() << 0
                                 << error + "The updater's answer is not valid XML";
        QTest::newRow("broken xml") << QByteArray("<?xml version=\"1.0\"?><updates><u name=\"VESKARO\" vers")
                                    << QString() << QString() << 0
                                    << error + "The updater's answer is not valid XML";
        QTest::newRow("no updates element")
            << QByteArray("<?xml version=\"1.0\"?><products><u name=\"VESKARO\" version=\"5\"/></products>")
            << QString() << QString() << 0 << error + "The updater's answer holds no list of updates.";
        QTest::newRow("empty") << QByteArray() << QString() << QString() << 0
                               << error + "The updater gave no answer.";
        QTest::newRow("blank") << QByteArray(" \n\n") << QString() << QString() << 0
                               << error + "The updater gave no answer.";
    }

    // Every answer, first for a check of the system (no user message), then for a user request.
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, version);
        QFETCH(QString, entry);
        QFETCH(int, offers);
        QFETCH(QString, userMessage);
        script({answer});

        for (const bool userRequest : {false, true}) {
            mgr()->setUpdateAvailable(false);
            mgr()->setUpdateVersion(QString());
            mgr()->setUpdateMessage(QString());
            mgr()->checkTimer()->stop();
            m_log->clear();
            QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
            QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
            QVERIFY(finishRun([&] { mgr()->checkUpdates(false, userRequest); }));

            QCOMPARE(mgr()->updateAvailable(), !version.isEmpty());
            QCOMPARE(mgr()->updateVersion(), version);
            QCOMPARE(available.size(), offers);
            const QStringList critical = m_log->take(QtCriticalMsg, "mainapp"_L1);
            if (version.isEmpty()) {
                QCOMPARE(mgr()->updateMessage(), QString());
                QVERIFY(critical.contains(QStringLiteral("No Update Found")));
            } else {
                QCOMPARE(mgr()->updateMessage(),
                         QStringLiteral("An update is available for the following products :\n") + entry);
                QVERIFY(critical.isEmpty());
            }
            if (userRequest && !userMessage.isEmpty()) {
                QCOMPARE(messages.size(), 1);
                QVERIFY2(messages.first().first().toString().startsWith(userMessage),
                         qPrintable(messages.first().first().toString()));
            } else {
                QCOMPARE(messages.size(), 0);
            }
            QCOMPARE(mgr()->checkTimer()->interval(), UpdateMgr::kPeriodMs);
            QVERIFY(mgr()->checkTimer()->isActive());
        }
    }

    void sizeFollowsTheSystemLocale()
    {
        const std::map<QString, QString> expected = {{QStringLiteral("C"), QStringLiteral("1.50 MiB")},
                                                     {QStringLiteral("fr_FR"), QStringLiteral("1,50 Mio")}};
        const auto it = expected.find(QLocale::system().name());
        QVERIFY2(it != expected.end(), qPrintable(QLocale::system().name()));
        if (!mgr()->updateEnabled())
            QVERIFY(finishRun([] { AppMgr::instance()->setReady(true); }));
        script({"<updates><u name=\"VESKARO\" version=\"2\" size=\"1572864\"/></updates>"});
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QVERIFY2(mgr()->updateMessage().endsWith(QStringLiteral(" ( %1 )\n").arg(it->second)),
                 qPrintable(mgr()->updateMessage()));
    }

    void laterAnswerWithoutTheApplicationKeepsTheOffer()
    {
        script({"<updates><u name=\"VESKARO\" version=\"2\" size=\"1\"/></updates>"});
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QVERIFY(mgr()->updateAvailable());
        script({"<updates/>"});
        m_log->clear();
        QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(finishRun([] { mgr()->checkUpdates(false, true); }));
        QVERIFY(mgr()->updateAvailable());
        QCOMPARE(mgr()->updateVersion(), QStringLiteral("2"));
        QVERIFY(available.isEmpty());
        QVERIFY(messages.isEmpty());
        QVERIFY(!m_log->take(QtCriticalMsg, "mainapp"_L1)
                     .contains(QStringLiteral("No Update Found")));
        mgr()->setUpdateAvailable(false);
    }

    void outputIsNotLoggedWhole()
    {
        const QByteArray answer = "<updates><u name=\"VESKARO\" version=\"2\" size=\"1\"/></updates>\n"
                                  "<!--" +
                                  QByteArray(2000, ' ') + "token=SECRET-AT-THE-END -->\n";
        script({answer});
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QVERIFY(mgr()->updateAvailable());
        QStringList output;
        for (const QString &line : m_log->take(QtInfoMsg, "mainapp"_L1)) {
            if (line.startsWith(QLatin1String("Update process output : ")))
                output.append(line);
        }
        QCOMPARE(output.size(), 1);
        QVERIFY2(output.first().size() < 400, qPrintable(output.first()));
        QVERIFY(!output.first().contains(QLatin1String("SECRET")));
        QVERIFY(!output.first().contains(QLatin1Char('\n')));
        QVERIFY(output.first().endsWith(QStringLiteral("(%1 bytes)").arg(answer.size())));
        mgr()->setUpdateAvailable(false);
    }

    void hugeAnswerIsRefused()
    {
        const qint64 flood = 8 * UpdateMgr::kMaxAnswerBytes;
        script({"<updates><u name=\"VESKARO\" version=\"2\" size=\"1\"/></updates>", 0, {}, flood});
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(finishRun([] { mgr()->checkUpdates(false, true); }, 30000));
        QVERIFY(!mgr()->updateAvailable());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().first().toString().contains(QLatin1String("larger than")),
                 qPrintable(messages.first().first().toString()));
        const QStringList info = m_log->take(QtInfoMsg, "mainapp"_L1);
        QVERIFY(std::all_of(info.begin(), info.end(), [](const QString &line) { return line.size() < 400; }));
        QVERIFY(mgr()->checkTimer()->isActive());
    }

    void crashingToolReportsAnError()
    {
        script({"<updates><u name=\"Other\" version=\"2\"/>", 0, "crash"});
        mgr()->setUpdateAvailable(true);
        mgr()->checkTimer()->stop();
        QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(finishRun([] { mgr()->checkUpdates(false, true); }));
        QCOMPARE(available.size(), 1);
        QCOMPARE(available.first().first().toBool(), false);
        // Only the error: no "No Update Found" on top of it.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().first().toString().startsWith(
                     QStringLiteral("Error while checking updates : \n")),
                 qPrintable(messages.first().first().toString()));
        const QStringList critical = m_log->take(QtCriticalMsg, "mainapp"_L1);
        QVERIFY(!critical.filter(QStringLiteral("Error while checking updates ")).isEmpty());
        QCOMPARE(mgr()->checkTimer()->interval(), UpdateMgr::kPeriodMs);
        QVERIFY(mgr()->checkTimer()->isActive());
    }

    // A failure status is an error as a crash is: reported, and its answer is not taken.
    void failureStatusReportsAnError()
    {
        script({"<updates><u name=\"VESKARO\" version=\"9.0\" size=\"10\"/></updates>", 0, "3"});
        mgr()->setUpdateAvailable(false);
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(finishRun([] { mgr()->checkUpdates(false, true); }));
        QVERIFY(!mgr()->updateAvailable());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Error while checking updates : \nThe updater ended with the status 3."));
        const QStringList critical = m_log->take(QtCriticalMsg, "mainapp"_L1);
        QVERIFY(critical.contains(
            QStringLiteral("Error while checking updates The updater ended with the status 3.")));
        QVERIFY(mgr()->checkTimer()->isActive());
    }

    void hangingCheckIsStopped()
    {
        const int timeout = mgr()->checkTimeout();
        mgr()->setCheckTimeout(1000);
        script({"<?xml version=\"1.0\"?><updates>", 60000});
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        // The tool sleeps for a minute; the run ends within finishRun's bound only by the kill.
        QVERIFY(finishRun([] { mgr()->checkUpdates(false, true); }));
        mgr()->setCheckTimeout(timeout);
        QCOMPARE(process()->state(), QProcess::NotRunning);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(
            messages.first().first().toString(),
            QStringLiteral("Error while checking updates : \nThe updater did not answer in time (1 s)."));
        QVERIFY(!mgr()->updateAvailable());
        QVERIFY(mgr()->checkTimer()->isActive());
    }

private:
    // The delays the manager asks for, and its checks run when a test says the time has come.
    struct Schedule
    {
        QList<int> requests; // milliseconds of each start; -1 for each stop
        bool pending = false;

        UpdateMgr::CheckScheduler scheduler()
        {
            return {[this](int p_ms) {
                        requests.append(p_ms);
                        pending = true;
                    },
                    [this] {
                        requests.append(-1);
                        pending = false;
                    }};
        }
        // The time has come: the pending check runs.
        bool elapse()
        {
            if (!pending)
                return false;
            pending = false;
            return finishRun([] { mgr()->runScheduledCheck(); });
        }
    };

private Q_SLOTS:
    void delayedCheckRunsFiveSecondsLater()
    {
        script({"<updates/>"});
        Schedule schedule;
        mgr()->setCheckScheduler(schedule.scheduler());
        const auto restore = qScopeGuard([] { mgr()->setCheckScheduler({}); });
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        mgr()->checkUpdates(true, true);
        QCOMPARE(schedule.requests, QList<int>{UpdateMgr::kDelayMs});
        // Nothing starts before the time: a start would show at once in the process state.
        QCOMPARE(process()->state(), QProcess::NotRunning);

        QVERIFY(schedule.elapse());
        QCOMPARE(runs(), QList<QStringList>{args(QStringLiteral("check-updates"))});
        // The delayed check is no user request: no "No Update Found" message.
        QVERIFY(messages.isEmpty());
        QCOMPARE(schedule.requests, (QList<int>{UpdateMgr::kDelayMs, -1, UpdateMgr::kPeriodMs}));

        // An immediate check cancels a pending delayed one.
        schedule.requests.clear();
        mgr()->checkUpdates(true);
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QCOMPARE(runs().size(), 2);
        QCOMPARE(schedule.requests, (QList<int>{UpdateMgr::kDelayMs, -1, UpdateMgr::kPeriodMs}));
    }

    void hourlyRecheck()
    {
        script({"<updates/>"});
        Schedule schedule;
        mgr()->setCheckScheduler(schedule.scheduler());
        const auto restore = qScopeGuard([] { mgr()->setCheckScheduler({}); });
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QCOMPARE(schedule.requests, (QList<int>{-1, UpdateMgr::kPeriodMs}));

        // The hour passes: the check that follows is no user request, and the next hour is asked for.
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(schedule.elapse());
        QCOMPARE(runs().size(), 2);
        QCOMPARE(runs().last(), args(QStringLiteral("check-updates")));
        QVERIFY(messages.isEmpty());
        QCOMPARE(schedule.requests, (QList<int>{-1, UpdateMgr::kPeriodMs, -1, UpdateMgr::kPeriodMs}));
    }

    // The manager's own timer carries the delays it asks for.
    void ownTimerCarriesTheSchedule()
    {
        script({"<updates/>"});
        QTimer *timer = mgr()->checkTimer();
        mgr()->checkUpdates(true);
        QCOMPARE(timer->interval(), UpdateMgr::kDelayMs);
        QVERIFY(timer->isSingleShot());
        QVERIFY(timer->isActive());
        QVERIFY(finishRun([] { mgr()->checkUpdates(); }));
        QCOMPARE(timer->interval(), UpdateMgr::kPeriodMs);
        QVERIFY(timer->isSingleShot());
        QVERIFY(timer->isActive());
        // Its timeout runs the scheduled check.
        QVERIFY(finishRun([&] { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }));
        QCOMPARE(runs().size(), 2);
        QVERIFY(timer->isActive());
    }

    void updateRunsWithoutBlocking()
    {
        script({"<updates><u name=\"VESKARO\" version=\"2.1.0\" size=\"10\"/></updates>", 1000});
        QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
        QSignalSpy finished(process(), &QProcess::finished);
        mgr()->startUpdate();
        // Back while the tool still runs (it answers, then waits a second).
        QVERIFY(process()->state() != QProcess::NotRunning);
        QVERIFY(finished.wait(10000));
        QCOMPARE(runs(), QList<QStringList>{args(QStringLiteral("update"))});
        QCOMPARE(available.size(), 1);
        QVERIFY(mgr()->updateAvailable());
        const QStringList info = m_log->take(QtInfoMsg, "mainapp"_L1);
        QVERIFY(info.contains(QStringLiteral("Starting updater : %1 %2 update")
                                  .arg(UpdateMgr::toolPath(), QStringLiteral(VESKARO_FAKE_BUNDLE))));
        mgr()->setUpdateAvailable(false);
    }

    void updateAskedDuringACheckFollowsIt()
    {
        script({"<updates/>", 500});
        QSignalSpy finished(process(), &QProcess::finished);
        mgr()->checkUpdates();
        mgr()->startUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QCOMPARE(runs(),
                 (QList<QStringList>{args(QStringLiteral("check-updates")), args(QStringLiteral("update"))}));
    }

    void untrustedToolIsNotStarted()
    {
        QFile tool(UpdateMgr::toolPath());
        const QFileDevice::Permissions permissions = tool.permissions();
        QVERIFY(tool.setPermissions(permissions | QFileDevice::WriteOther));
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
        mgr()->checkUpdates();
        mgr()->startUpdate();
        // Refused synchronously: a start would show at once in the process state.
        QCOMPARE(process()->state(), QProcess::NotRunning);
        QVERIFY(tool.setPermissions(permissions));

        QVERIFY(runs().isEmpty());
        QCOMPARE(available.size(), 2);
        QVERIFY(!mgr()->updateAvailable());
        // The system's own check only logs; the update the user asked for is reported.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral(
                     "Error while checking updates : \nThe updater \"%1\" can be changed by other users; "
                     "it is not started.")
                     .arg(UpdateMgr::toolPath()));
        QCOMPARE(m_log->take(QtCriticalMsg, "mainapp"_L1)
                     .filter(QLatin1String("not started"))
                     .size(),
                 2);
    }

    void repositoryListModel()
    {
        QVERIFY(!mgr()->updateRepoModel());
        UpdateRepoListModel model;
        QCOMPARE(model.current(), -1);
        QSignalSpy current(&model, &UpdateRepoListModel::currentChanged);
        model.setCurrent(-1);
        QCOMPARE(current.size(), 1);

        model.addServer(QStringLiteral("https://a.example"));
        model.addServer(QStringLiteral("https://b.example"));
        model.addServer(QStringLiteral("https://a.example"));
        QCOMPARE(model.repositories(),
                 (QStringList{QStringLiteral("https://a.example"), QStringLiteral("https://b.example")}));
        model.removeServer(5);
        model.removeServer(0);
        QCOMPARE(model.repositories(), QStringList{QStringLiteral("https://b.example")});
        // Without a settings object both do nothing.
        model.writeSettings();
        model.readSettings();
        QCOMPARE(model.repositories(), QStringList{QStringLiteral("https://b.example")});
    }

    void showMessageEmits()
    {
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        mgr()->showMessage(QStringLiteral("hello"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("hello"));
    }
};

QTEST_MAIN(TestUpdateMgr)
#include "tst_updatemgr.moc"
