#include "qmlinterface.h"

#include "applicationsettings.h"
#include "appmgr.h"
#include "basesettings.h"
#include "qmlaudioinputmodel.h"
#include "qmlaudiointerface.h"
#include "remotepeerserver.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QIdentityProxyModel>
#include <QRemoteObjectHost>
#include <QTcpSocket>

const QString QMLInterface::enabledKey = QStringLiteral("Misc/RemoteModeEnabled");
const QString QMLInterface::portKey = QStringLiteral("Misc/RemoteModePort");
const QString QMLInterface::allowedPeersKey = QStringLiteral("Misc/RemoteModeAllowedPeers");

namespace {

QList<int> allRoles(const QAbstractItemModel *p_model)
{
    return p_model->roleNames().keys();
}

// A published model as replicas see it: every row, role and change of the model, but of the
// writes only those of the given roles reach the model (which checks them as it checks the
// window's); any other is logged and refused.
class RemoteModelView : public QIdentityProxyModel
{
public:
    RemoteModelView(QAbstractItemModel *p_model, const QString &p_name, const QList<int> &p_writableRoles)
        : m_name(p_name), m_writableRoles(p_writableRoles)
    {
        setSourceModel(p_model);
    }

    bool setData(const QModelIndex &p_index, const QVariant &p_value, int p_role) override
    {
        if (!m_writableRoles.contains(p_role)) {
            const QByteArray role = roleNames().value(p_role, QByteArray::number(p_role));
            qWarning().noquote() << QStringLiteral(
                                        "Refused remote write of %1 in row %2 of %3 : read-only for clients")
                                        .arg(QString::fromLatin1(role))
                                        .arg(p_index.row())
                                        .arg(m_name);
            return false;
        }
        return QIdentityProxyModel::setData(p_index, p_value, p_role);
    }

private:
    QString m_name;
    QList<int> m_writableRoles;
};

std::unique_ptr<QIdentityProxyModel> remoteView(QAbstractItemModel *p_model, const QString &p_name,
                                                const QList<int> &p_writableRoles)
{
    if (!p_model)
        return {};
    return std::make_unique<RemoteModelView>(p_model, p_name, p_writableRoles);
}

} // namespace

QMLInterface *QMLInterface::instance()
{
    static QMLInterface remote;
    return &remote;
}

QMLInterface::QMLInterface(QObject *p_parent) : QObject(p_parent)
{
    ApplicationSettings *settings = ApplicationSettings::instance();
    m_objects.baseSettings = settings->baseSettings();
    m_objects.settings = settings;
    m_objects.roomModel = settings->roomModel();
    QMLAudioInterface *controller = QMLAudioInterface::instance();
    m_objects.controller = controller;
    m_objects.realTimeModel = controller->realTimeModel();
    m_objects.audioInputModel = controller->audioInputModel();
    init();
}

QMLInterface::QMLInterface(const Published &p_objects, QObject *p_parent)
    : QObject(p_parent), m_objects(p_objects)
{
    init();
}

QMLInterface::~QMLInterface()
{
    stop();
}

void QMLInterface::init()
{
    Q_ASSERT(m_objects.baseSettings);
    m_roomView =
        remoteView(m_objects.roomModel, QStringLiteral("QMLRoomModel"), {Qt::DisplayRole, Qt::EditRole});
    m_realTimeView = remoteView(m_objects.realTimeModel, QStringLiteral("QMLRealTimeModel"), {});
    m_audioInputView =
        remoteView(m_objects.audioInputModel, QStringLiteral("QMLAudioInputModel"),
                   {QMLAudioInputModel::CalibratedRole, QMLAudioInputModel::HasCustomSensitivityRole,
                    QMLAudioInputModel::SensitivityRole, QMLAudioInputModel::SerialRole});
    onRemoteModeEnabledChanged(m_objects.baseSettings->value(enabledKey).toBool());
    connect(m_objects.baseSettings, &BaseSettings::remoteModeEnabledChanged, this,
            &QMLInterface::onRemoteModeEnabledChanged);
}

void QMLInterface::shutDown()
{
    disconnect(m_objects.baseSettings, &BaseSettings::remoteModeEnabledChanged, this,
               &QMLInterface::onRemoteModeEnabledChanged);
    stop();
}

bool QMLInterface::running() const
{
    return m_running;
}

quint16 QMLInterface::serverPort() const
{
    return m_running ? m_server->serverPort() : 0;
}

void QMLInterface::onRemoteModeEnabledChanged(bool p_value)
{
    if (!p_value) {
        stop();
        return;
    }
    if (!m_host && !startListening())
        return;
    publish();
}

bool QMLInterface::startListening()
{
    BaseSettings *base = m_objects.baseSettings;
    const int port = base->value(portKey).toInt();

    QList<RemotePeerServer::Subnet> allowed;
    if (base->contains(allowedPeersKey)) {
        QStringList invalid;
        allowed = RemotePeerServer::parsePeers(base->value(allowedPeersKey).toStringList(), &invalid);
        for (const QString &entry : std::as_const(invalid))
            qWarning().noquote() << "Remote mode : allowed peer ignored, not an address :" << entry;
    } else {
        allowed = RemotePeerServer::defaultPeers();
    }

    auto server = std::make_unique<RemotePeerServer>();
    server->setAllowedPeers(allowed);
    QString failure;
    if (port < 0 || port > 65535)
        failure = tr("the port must lie between 0 and 65535");
    else if (!server->listen(QHostAddress::AnyIPv4, quint16(port)))
        failure = server->errorString();
    if (!failure.isEmpty()) {
        const QString message = tr("Remote mode could not listen on port %1 : %2").arg(port).arg(failure);
        qWarning().noquote() << message;
        AppMgr::instance()->showMessage(message);
        setRunning(false);
        return false;
    }

    // The host takes its connections from the checking server only; its own address is never
    // listened on.
    auto host = std::make_unique<QRemoteObjectHost>();
    host->setHostUrl(QUrl(QStringLiteral("veskaro-remote://0.0.0.0:%1").arg(server->serverPort())),
                     QRemoteObjectHost::AllowExternalRegistration);
    QRemoteObjectHost *rawHost = host.get();
    connect(server.get(), &RemotePeerServer::peerAccepted, rawHost,
            [rawHost](QTcpSocket *p_socket) { rawHost->addHostSideConnection(p_socket); });

    QStringList peers;
    for (const RemotePeerServer::Subnet &subnet : std::as_const(allowed))
        peers.append(QStringLiteral("%1/%2").arg(subnet.first.toString()).arg(subnet.second));
    qInfo().noquote() << "Remote mode listening on"
                      << QStringLiteral("tcp://0.0.0.0:%1").arg(server->serverPort()) << "for"
                      << (peers.isEmpty() ? QStringLiteral("no peer") : peers.join(QLatin1String(", ")));

    m_server = std::move(server);
    m_host = std::move(host);
    return true;
}

void QMLInterface::publish()
{
    const auto enable = [this](QObject *p_object, auto p_publishing) {
        if (!p_object || m_published.contains(p_object))
            return;
        if (p_publishing())
            m_published.append(p_object);
        else
            qWarning() << "Remote mode : could not publish" << p_object << m_host->lastError();
    };
    const auto model = [this, &enable](QAbstractItemModel *p_model, const QString &p_name) {
        enable(p_model, [&]() { return m_host->enableRemoting(p_model, p_name, allRoles(p_model)); });
    };
    const auto source = [this, &enable](QObject *p_object, const QString &p_name) {
        enable(p_object, [&]() { return m_host->enableRemoting(p_object, p_name); });
    };

    source(m_objects.settings, QStringLiteral("ApplicationSettings"));
    model(m_roomView.get(), QStringLiteral("QMLRoomModel"));
    source(m_objects.controller, QStringLiteral("QMLAudioInterface"));
    model(m_realTimeView.get(), QStringLiteral("QMLRealTimeModel"));
    model(m_audioInputView.get(), QStringLiteral("QMLAudioInputModel"));
    setRunning(true);
}

void QMLInterface::stop()
{
    if (m_host) {
        for (QObject *object : std::as_const(m_published))
            m_host->disableRemoting(object);
    }
    m_published.clear();
    // The host cannot give up its address: a new one is made at the next switch-on.
    m_host.reset();
    if (m_server) {
        m_server->close();
        const QList<QTcpSocket *> sockets = m_server->findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets)
            socket->abort();
        m_server.reset();
        qInfo() << "Remote mode stopped";
    }
    setRunning(false);
}

void QMLInterface::setRunning(bool p_running)
{
    if (m_running == p_running)
        return;
    m_running = p_running;
    emit runningChanged(p_running);
}
