#include "remotepeerserver.h"

#include <QDebug>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace {

// An IPv4 peer reached through an IPv6 socket compares as the IPv4 address.
QHostAddress plainAddress(const QHostAddress &p_address)
{
    bool isV4 = false;
    const quint32 v4 = p_address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : p_address;
}

QString peerText(const QTcpSocket *p_socket)
{
    return QStringLiteral("%1:%2")
        .arg(plainAddress(p_socket->peerAddress()).toString())
        .arg(p_socket->peerPort());
}

} // namespace

RemotePeerServer::RemotePeerServer(QObject *p_parent) : QTcpServer(p_parent)
{
}

void RemotePeerServer::setAllowedPeers(const QList<Subnet> &p_subnets)
{
    m_allowed = p_subnets;
}

QList<RemotePeerServer::Subnet> RemotePeerServer::allowedPeers() const
{
    return m_allowed;
}

bool RemotePeerServer::isAllowed(const QHostAddress &p_address) const
{
    const QHostAddress address = plainAddress(p_address);
    if (address.isNull())
        return false;
    for (const Subnet &subnet : m_allowed) {
        if (address.isInSubnet(subnet))
            return true;
    }
    return false;
}

QList<RemotePeerServer::Subnet> RemotePeerServer::parsePeers(const QStringList &p_entries,
                                                             QStringList *p_invalid)
{
    QList<Subnet> subnets;
    for (const QString &raw : p_entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        Subnet subnet = QHostAddress::parseSubnet(entry);
        if (subnet.first.isNull()) {
            // A single address: a subnet of exactly that host.
            const QHostAddress single(entry);
            if (!single.isNull())
                subnet = {single, single.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (subnet.first.isNull()) {
            if (p_invalid)
                p_invalid->append(entry);
            continue;
        }
        subnets.append(subnet);
    }
    return subnets;
}

QList<RemotePeerServer::Subnet> RemotePeerServer::defaultPeers()
{
    QList<Subnet> interfaceSubnets;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().isNull() || entry.prefixLength() < 0)
                continue;
            // Network address and prefix; a link-local IPv6 address loses its interface scope.
            QHostAddress ip = entry.ip();
            ip.setScopeId(QString());
            const Subnet subnet = QHostAddress::parseSubnet(
                QStringLiteral("%1/%2").arg(ip.toString()).arg(entry.prefixLength()));
            if (!subnet.first.isNull())
                interfaceSubnets.append(subnet);
        }
    }
    return defaultPeersOf(interfaceSubnets);
}

QList<RemotePeerServer::Subnet> RemotePeerServer::defaultPeersOf(const QList<Subnet> &p_interfaceSubnets)
{
    QList<Subnet> subnets{{QHostAddress(QStringLiteral("127.0.0.0")), 8},
                          {QHostAddress(QHostAddress::LocalHostIPv6), 128}};
    for (const Subnet &subnet : p_interfaceSubnets) {
        const QHostAddress &address = subnet.first;
        if (address.isLoopback() || subnets.contains(subnet))
            continue;
        // Only a network of this machine's own, private and small enough to be a venue's.
        const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        const bool local = v4 ? (address.isPrivateUse() || address.isLinkLocal())
                              : (address.isUniqueLocalUnicast() || address.isLinkLocal());
        if (!local || subnet.second < (v4 ? 16 : 48)) {
            qWarning().noquote() << QStringLiteral(
                                        "Remote mode : network %1/%2 left out of the default peers: %3")
                                        .arg(address.toString())
                                        .arg(subnet.second)
                                        .arg(local ? QStringLiteral("wider than /%1").arg(v4 ? 16 : 48)
                                                   : QStringLiteral("not a private network"));
            continue;
        }
        subnets.append(subnet);
    }
    return subnets;
}

void RemotePeerServer::incomingConnection(qintptr p_socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(p_socketDescriptor)) {
        qWarning() << "Remote connection could not be opened :" << socket->errorString();
        delete socket;
        return;
    }
    const QString peer = peerText(socket);
    if (!isAllowed(socket->peerAddress())) {
        qWarning().noquote() << "Remote connection refused from" << peer << ": not an allowed peer";
        socket->abort();
        socket->deleteLater();
        return;
    }
    qInfo().noquote() << "Remote connection from" << peer;
    connect(socket, &QTcpSocket::disconnected, socket, [socket, peer]() {
        qInfo().noquote() << "Remote disconnection from" << peer;
        socket->deleteLater();
    });
    emit peerAccepted(socket);
}
