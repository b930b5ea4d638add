// What the form and layout tests need beyond the program's objects, as the QML singleton
// "FormsTestHooks" 1.0 TestHooks: restarts asked of the application manager (counted, none is
// started), a network request to a local server that asks for a login, and files.
#include "appmgr.h"
#include "authserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QtQml>

class TestHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int restarts READ restarts NOTIFY restartsChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)

public:
    explicit TestHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        AppMgr::instance()->setRestartHandler([this] {
            ++m_restarts;
            emit restartsChanged();
        });
        connect(&m_network, &QNetworkAccessManager::authenticationRequired, AppMgr::instance(),
                &AppMgr::onAuthenticationRequired);
        connect(&m_network, &QNetworkAccessManager::finished, this, [this](QNetworkReply *p_reply) {
            m_answer = p_reply->error() == QNetworkReply::NoError ? QString::fromUtf8(p_reply->readAll())
                                                                   : QStringLiteral("error");
            p_reply->deleteLater();
            emit answerChanged();
        });
    }
    ~TestHooks() override { AppMgr::instance()->setRestartHandler({}); }

    int restarts() const { return m_restarts; }

    // A request to a server on the loopback that takes only "stage" with "hunter2-Z"; its answer
    // ("ok", or "error" for a refused one) shows in answer.
    Q_INVOKABLE bool requestAuthentication()
    {
        if (!m_server.isListening())
            return false;
        m_answer.clear();
        emit answerChanged();
        m_network.get(QNetworkRequest(m_server.url()));
        return true;
    }
    QString answer() const { return m_answer; }
    // "user:password" of each request the server received ("" for none).
    Q_INVOKABLE QStringList serverSaw() const { return m_server.seen(); }

    Q_INVOKABLE bool exists(const QString &p_path) const { return QFileInfo::exists(p_path); }
    Q_INVOKABLE bool writeFile(const QString &p_path)
    {
        QDir().mkpath(QFileInfo(p_path).absolutePath());
        QFile file(p_path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

signals:
    void restartsChanged();
    void answerChanged();

private:
    int m_restarts = 0;
    AuthServer m_server{QStringLiteral("stage"), QStringLiteral("hunter2-Z")};
    QNetworkAccessManager m_network;
    QString m_answer;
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
