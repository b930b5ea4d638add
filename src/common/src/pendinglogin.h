#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

// The hand-off of credentials between a request that asks for them and the user's login. Qt takes
// credentials only while it asks for them, so the request is left unanswered, kept, and sent
// again once the user has answered; its new reply is answered with them, once.
class PendingLogin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Answers the request sent again after a login; keeps any other request (or the repeated one
    // refusing the credentials) to be sent again and asks the user: requiredChanged(true).
    void onAuthenticationRequired(QNetworkReply *p_reply, QAuthenticator *p_authenticator);
    // Sends the kept request again with these credentials: requiredChanged(false) first. Does
    // nothing when no request waits.
    void login(const QString &p_login, const QString &p_credential);

signals:
    void requiredChanged(bool p_required);

private:
    struct Request
    {
        QPointer<QNetworkAccessManager> manager;
        QNetworkRequest request;
        QByteArray verb;
    };
    void forgetCredentials();

    bool m_pending = false;
    Request m_request;
    QPointer<QNetworkReply> m_repeatedReply;
    QString m_user;
    QString m_credential;
};
