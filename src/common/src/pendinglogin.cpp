#include "pendinglogin.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

#include "logmgr.h"

void PendingLogin::login(const QString &p_login, const QString &p_credential)
{
    if (!m_pending)
        return;
    m_pending = false;
    const Request pending = std::exchange(m_request, Request());
    forgetCredentials();
    emit requiredChanged(false);

    const QString url = pending.request.url().toDisplayString(QUrl::RemoveUserInfo);
    if (!pending.manager) {
        qCWarning(MainAppLogger, "The request to %s is gone; the credentials are dropped",
                  qUtf8Printable(url));
        return;
    }
    // The body of an upload is not kept with its reply: such a request cannot be sent again.
    if (pending.verb == "POST" || pending.verb == "PUT") {
        qCWarning(MainAppLogger,
                  "The request to %s sends data and cannot be repeated; the credentials are dropped",
                  qUtf8Printable(url));
        return;
    }
    m_user = p_login;
    // A copy of its own, so that forgetting it overwrites the only buffer that holds it here.
    m_credential = QString(p_credential.constData(), p_credential.size());
    qCInfo(MainAppLogger, "Sending the request to %s again with the credentials", qUtf8Printable(url));
    QNetworkReply *reply = pending.manager->sendCustomRequest(pending.request, pending.verb);
    m_repeatedReply = reply;
    // Not asked for them (or asked and given them): they are forgotten when the answer is there.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (m_repeatedReply == reply)
            forgetCredentials();
    });
}

void PendingLogin::forgetCredentials()
{
    m_credential.fill(QChar(u'\0'));
    m_credential.clear();
    m_user.clear();
    m_repeatedReply = nullptr;
}

void PendingLogin::onAuthenticationRequired(QNetworkReply *p_reply, QAuthenticator *p_authenticator)
{
    // The request sent again after a login: answered now, while Qt asks, then forgotten.
    if (p_reply && p_reply == m_repeatedReply && p_authenticator) {
        p_authenticator->setUser(m_user);
        p_authenticator->setPassword(m_credential);
        forgetCredentials();
        return;
    }
    // Any other request (or the repeated one refusing the credentials): left unanswered, so that
    // its reply ends, and kept to be sent again once the user has logged in.
    forgetCredentials();
    m_request = Request();
    if (p_reply) {
        m_request.manager = p_reply->manager();
        m_request.request = p_reply->request();
        switch (p_reply->operation()) {
        case QNetworkAccessManager::HeadOperation:
            m_request.verb = "HEAD";
            break;
        case QNetworkAccessManager::GetOperation:
            m_request.verb = "GET";
            break;
        case QNetworkAccessManager::PutOperation:
            m_request.verb = "PUT";
            break;
        case QNetworkAccessManager::PostOperation:
            m_request.verb = "POST";
            break;
        case QNetworkAccessManager::DeleteOperation:
            m_request.verb = "DELETE";
            break;
        default:
            m_request.verb = p_reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
            break;
        }
        qCInfo(MainAppLogger, "Credentials asked for %s",
               qUtf8Printable(p_reply->request().url().toDisplayString(QUrl::RemoveUserInfo)));
    }
    m_pending = true;
    emit requiredChanged(true);
}
