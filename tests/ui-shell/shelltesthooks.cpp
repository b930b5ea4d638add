// What only the shell tests need, as the QML singleton "ShellTestHooks" 1.0 UpdaterHooks: the answer
// of the stand-in updater that lies next to the test's bundle, and the manager's own checks (at
// start and hourly) run when a test says so instead of by the clock.
#include "updatemgr.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml>

class UpdaterHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool updaterRunning READ updaterRunning NOTIFY updaterRunningChanged)
    Q_PROPERTY(int updaterRuns READ updaterRuns NOTIFY updaterRunningChanged)

public:
    explicit UpdaterHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        UpdateMgr *mgr = UpdateMgr::instance();
        mgr->setCheckScheduler({[](int) {}, [] {}});
        m_process = mgr->findChild<QProcess *>();
        if (m_process) {
            connect(m_process, &QProcess::stateChanged, this, [this](QProcess::ProcessState p_state) {
                if (p_state == QProcess::NotRunning)
                    ++m_runs;
                emit updaterRunningChanged();
            });
        }
    }
    ~UpdaterHooks() override { UpdateMgr::instance()->setCheckScheduler({}); }

    bool updaterRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    int updaterRuns() const { return m_runs; }

    // The updater's next answers offer p_version of the application.
    Q_INVOKABLE bool offerUpdate(const QString &p_version)
    {
        QFile answer(QDir(m_folder.path()).filePath(QStringLiteral("answer.xml")));
        if (!answer.open(QIODevice::WriteOnly))
            return false;
        answer.write(QStringLiteral("<?xml version=\"1.0\"?><updates><update name=\"%1\" version=\"%2\" "
                                    "size=\"12582912\"/></updates>")
                         .arg(QCoreApplication::applicationName(), p_version)
                         .toUtf8());
        answer.close();
        return qputenv("FAKE_UPDATER_ANSWER", answer.fileName().toLocal8Bit());
    }

    // A check the manager runs by itself (as its hourly timer does).
    Q_INVOKABLE void runScheduledCheck() { UpdateMgr::instance()->runScheduledCheck(); }

signals:
    void updaterRunningChanged();

private:
    QTemporaryDir m_folder;
    QProcess *m_process = nullptr;
    int m_runs = 0;
};

static void registerUpdaterHooks()
{
    qmlRegisterSingletonType<UpdaterHooks>("ShellTestHooks", 1, 0, "UpdaterHooks",
                                           [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                               return new UpdaterHooks(p_engine);
                                           });
}
Q_COREAPP_STARTUP_FUNCTION(registerUpdaterHooks)

#include "shelltesthooks.moc"
