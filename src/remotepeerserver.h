#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// The listening side of remote mode. Every incoming connection is checked against the allowed
// peers before anything reads from it; a refused peer is logged and dropped, an accepted one is
// logged (as is its disconnection) and handed on through peerAccepted.
class RemotePeerServer : public QTcpServer
{
    Q_OBJECT

public:
    using Subnet = QPair<QHostAddress, int>;

    explicit RemotePeerServer(QObject *p_parent = nullptr);

    void setAllowedPeers(const QList<Subnet> &p_subnets);
    QList<Subnet> allowedPeers() const;
    bool isAllowed(const QHostAddress &p_address) const;

    // "192.168.1.0/24", "10.0.0.7" or "::1"; entries that are no address are left out and listed
    // in p_invalid.
    static QList<Subnet> parsePeers(const QStringList &p_entries, QStringList *p_invalid = nullptr);
    // The loopback networks and the private networks of the machine's own interfaces (below).
    static QList<Subnet> defaultPeers();
    // The loopback networks and those of the given interface networks that may be default peers.
    static QList<Subnet> defaultPeersOf(const QList<Subnet> &p_interfaceSubnets);

signals:
    // The socket is a child of this server and is deleted once disconnected.
    void peerAccepted(QTcpSocket *p_socket);

protected:
    void incomingConnection(qintptr p_socketDescriptor) override;

private:
    QList<Subnet> m_allowed;
};
