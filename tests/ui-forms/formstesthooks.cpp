// What only the connection form's tests need, as the QML singleton "FormsTestHooks" 1.0 LoginHooks:
// a network request to a local server that asks for a login, answered through the application
// manager as the program answers it.
#include "appmgr.h"
#include "authserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QtQml>

class LoginHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)

public:
    explicit LoginHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        connect(&m_network, &QNetworkAccessManager::authenticationRequired, AppMgr::instance(),
                &AppMgr::onAuthenticationRequired);
        connect(&m_network, &QNetworkAccessManager::finished, this, [this](QNetworkReply *p_reply) {
            m_answer = p_reply->error() == QNetworkReply::NoError ? QString::fromUtf8(p_reply->readAll())
                                                                   : QStringLiteral("error");
            p_reply->deleteLater();
            emit answerChanged();
        });
    }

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

signals:
    void answerChanged();

private:
    AuthServer m_server{QStringLiteral("stage"), QStringLiteral("hunter2-Z")};
    QNetworkAccessManager m_network;
    QString m_answer;
};

static void registerLoginHooks()
{
    qmlRegisterSingletonType<LoginHooks>("FormsTestHooks", 1, 0, "LoginHooks",
                                         [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                             return new LoginHooks(p_engine);
                                         });
}
Q_COREAPP_STARTUP_FUNCTION(registerLoginHooks)

#include "formstesthooks.moc"
