// A small HTTP server on the loopback that asks for Basic authentication: it answers 200 with the
// body "ok" to a request that carries the expected user and password, and 401 with a challenge to
// any other. It records the credentials each request carried ("" for none).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// No signals of its own (header-only, no moc): tests wait on the client's side.
class AuthServer : public QObject
{
public:
    AuthServer(const QString &p_user, const QString &p_password, QObject *p_parent = nullptr)
        : QObject(p_parent), m_expected((p_user + QLatin1Char(':') + p_password).toUtf8().toBase64())
    {
        connect(&m_server, &QTcpServer::newConnection, this, &AuthServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &p_path = QStringLiteral("/status")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(p_path));
    }
    // "user:password" of each request received, in order; "" for a request without credentials.
    QStringList seen() const { return m_seen; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *p_socket)
    {
        QByteArray &buffer = m_buffers[p_socket];
        buffer += p_socket->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            QByteArray credentials;
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.toLower().startsWith("authorization: basic "))
                    credentials = trimmed.mid(int(qstrlen("authorization: basic ")));
            }
            m_seen << QString::fromUtf8(QByteArray::fromBase64(credentials));
            if (!credentials.isEmpty() && credentials == m_expected) {
                p_socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
            } else {
                p_socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"VESKARO test\"\r\n"
                                "Content-Type: text/plain\r\nContent-Length: 6\r\n\r\ndenied");
            }
        }
    }

    QByteArray m_expected;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_seen;
    // Last, so that it and its sockets go before what their handlers use.
    QTcpServer m_server;
};
