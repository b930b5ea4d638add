/*
 * Drives the update manager singleton while no file exists at its tool path, and checks how the
 * failed process start is reported. The slots share that one instance and run in declaration
 * order: the first check is set off through AppMgr's ready flag, then each data row asks the
 * manager directly.
 */
#include "appmgr.h"
#include "messagelog.h"
#include "updatemgr.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// The update manager in a bundle with no updater next to it.
class TestUpdateMgrNoTool : public QObject
{
    Q_OBJECT

private:
    // The messages of the process, from the start of the first test.
    std::optional<MessageLog> m_log;

    static UpdateMgr *mgr() { return UpdateMgr::instance(); }

    // Waits for the start failure of the tool that p_start asks for.
    static bool failStart(const std::function<void()> &p_start)
    {
        // The spy must be in place before p_start runs, because the error can be emitted inside
        // the start call itself. In that case wait() would see no further signal and time out, so
        // the list is tested first.
        QSignalSpy errors(mgr()->findChild<QProcess *>(), &QProcess::errorOccurred);
        p_start();
        if (errors.isEmpty() && !errors.wait(5000))
            return false;
        return errors.first().first().value<QProcess::ProcessError>() == QProcess::FailedToStart;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        QVERIFY(mgr());
        m_log.emplace();
        // Precondition for the whole class: failStart only returns true for FailedToStart.
        QVERIFY(!QFileInfo::exists(UpdateMgr::toolPath()));
    }

    void firstCheckFailsAndArmsNothing()
    {
        QSignalSpy available(mgr(), &UpdateMgr::updateAvailableChanged);
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(failStart([] { AppMgr::instance()->setReady(true); }));
        QVERIFY(mgr()->updateEnabled());
        QCOMPARE(available.size(), 1);
        QCOMPARE(available.first().first().toBool(), false);
        // A failed automatic check goes to the log only; the user-requested ones below must emit
        // messageChanged.
        QVERIFY(messages.isEmpty());
        const QStringList critical = m_log->take(QtCriticalMsg, "mainapp"_L1);
        QCOMPARE(
            critical.filter(QRegularExpression(QStringLiteral("^Error while checking updates .+"))).size(),
            1);
        // The timer would have been armed within the failed start, so it shows at once.
        QVERIFY(!mgr()->checkTimer()->isActive());
    }

    void userRequestsGetTheError_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("check") << false;
        QTest::newRow("update") << true;
    }

    void userRequestsGetTheError()
    {
        QFETCH(bool, update);
        QSignalSpy messages(mgr(), &UpdateMgr::messageChanged);
        QVERIFY(failStart([&] {
            if (update)
                mgr()->startUpdate();
            else
                mgr()->checkUpdates(false, true);
        }));
        QCOMPARE(messages.size(), 1);
        const QString text = messages.first().first().toString();
        // The prefix is 32 characters long including the newline, so a size above 33 demands at
        // least two characters of error detail after it. Both rows expect the same prefix.
        QVERIFY2(text.startsWith(QStringLiteral("Error while checking updates : \n")) && text.size() > 33,
                 qPrintable(text));
        QVERIFY(!mgr()->checkTimer()->isActive());
    }
};

QTEST_MAIN(TestUpdateMgrNoTool)
#include "tst_updatemgr_notool.moc"
