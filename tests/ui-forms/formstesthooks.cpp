// What the form and layout tests need beyond the program's objects, as the QML singleton
// "FormsTestHooks" 1.0 TestHooks: restarts asked of the application manager (counted, none is
// started), a pending network authentication whose credentials can be read back, and files.
#include "appmgr.h"

#include <QAuthenticator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QtQml>

class TestHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int restarts READ restarts NOTIFY restartsChanged)

public:
    explicit TestHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        AppMgr::instance()->setRestartHandler([this] {
            ++m_restarts;
            emit restartsChanged();
        });
    }
    ~TestHooks() override { AppMgr::instance()->setRestartHandler({}); }

    int restarts() const { return m_restarts; }

    // A request that waits for credentials, as a network reply would raise it.
    Q_INVOKABLE void requestAuthentication()
    {
        m_authenticator = QAuthenticator();
        AppMgr::instance()->onAuthenticationRequired(nullptr, &m_authenticator);
    }
    Q_INVOKABLE QString authenticatedUser() const { return m_authenticator.user(); }
    Q_INVOKABLE QString authenticatedPassword() const { return m_authenticator.password(); }

    Q_INVOKABLE bool exists(const QString &p_path) const { return QFileInfo::exists(p_path); }
    Q_INVOKABLE bool writeFile(const QString &p_path)
    {
        QDir().mkpath(QFileInfo(p_path).absolutePath());
        QFile file(p_path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

signals:
    void restartsChanged();

private:
    int m_restarts = 0;
    QAuthenticator m_authenticator;
};

static void registerTestHooks()
{
    qmlRegisterSingletonType<TestHooks>("FormsTestHooks", 1, 0, "TestHooks",
                                        [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                            return new TestHooks(p_engine);
                                        });
}
Q_COREAPP_STARTUP_FUNCTION(registerTestHooks)

#include "formstesthooks.moc"
