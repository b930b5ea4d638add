// What the settings tests need beyond the program's objects, as the QML singleton
// "SettingsTestHooks" 1.0 TestHooks: the restarts asked of the application manager (counted, none
// is started), messages handed to the application manager's message handler (Qt Test installs its
// own handler, so a plain qInfo would not reach it), also from another thread, and the signal of
// the virtual microphone.
#include "appmgr.h"
#include "ummsignal.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>
#include <QtQml>

namespace {
int s_restarts = 0;
}

class TestHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int restarts READ restarts NOTIFY restartsChanged)

public:
    explicit TestHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        AppMgr::instance()->setRestartHandler([] {
            ++s_restarts;
            for (TestHooks *hooks : std::as_const(all()))
                emit hooks->restartsChanged();
        });
        all().append(this);
    }
    ~TestHooks() override { all().removeOne(this); }

    int restarts() const { return s_restarts; }

    static void log(const QString &p_message)
    {
        const QMessageLogContext context(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        myMessageOutput(QtInfoMsg, context, p_message);
    }

    Q_INVOKABLE void logInfo(const QString &p_message) { log(p_message); }

    // Logs p_count lines "p_prefix N" from a thread of its own; returns at once.
    Q_INVOKABLE void logFromThread(const QString &p_prefix, int p_count)
    {
        QThread *thread = QThread::create([p_prefix, p_count] {
            for (int i = 1; i <= p_count; ++i)
                log(p_prefix + QLatin1Char(' ') + QString::number(i));
        });
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }

    Q_INVOKABLE bool playSine(double p_frequencyHz, double p_levelDbfs)
    {
        return UmmSignal::sine(p_frequencyHz, p_levelDbfs);
    }
    Q_INVOKABLE bool playSilence() { return UmmSignal::silence(); }

signals:
    void restartsChanged();

private:
    static QList<TestHooks *> &all()
    {
        static QList<TestHooks *> s_all;
        return s_all;
    }
};

static void registerTestHooks()
{
    qmlRegisterSingletonType<TestHooks>("SettingsTestHooks", 1, 0, "TestHooks",
                                        [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                            return new TestHooks(p_engine);
                                        });
}
Q_COREAPP_STARTUP_FUNCTION(registerTestHooks)

#include "settingstesthooks.moc"
