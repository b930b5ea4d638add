#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class BaseSettings;
class QAbstractItemModel;
class QIdentityProxyModel;
class QRemoteObjectHost;
class RemotePeerServer;

// Remote mode: publishes the settings, the controller and three models to Qt Remote Objects
// clients while "Misc/RemoteModeEnabled" is on, at the port stored at switch-on. Connections are
// accepted only from the peers listed in "Misc/RemoteModeAllowedPeers" (by default the loopback
// and the networks of the machine's own interfaces). A replica writes only what a person at the
// window may ask for, checked as the window's writes are: in the models a room's name and a
// microphone's calibrated flag, custom-sensitivity flag, sensitivity and serial number.
class QMLInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // What remote mode publishes, and the settings it follows.
    struct Published
    {
        BaseSettings *baseSettings = nullptr;
        QObject *settings = nullptr;
        QAbstractItemModel *roomModel = nullptr;
        QObject *controller = nullptr;
        QAbstractItemModel *realTimeModel = nullptr;
        QAbstractItemModel *audioInputModel = nullptr;
    };

    static QMLInterface *instance();

    // Publishes the application's own singletons (creating the controller).
    explicit QMLInterface(QObject *p_parent = nullptr);
    explicit QMLInterface(const Published &p_objects, QObject *p_parent = nullptr);
    ~QMLInterface() override;

    // Listening and publishing; false while off and after a failure to listen.
    bool running() const;
    // The port actually listened on (the system's choice for a stored 0), or 0 while not running.
    quint16 serverPort() const;

    // Withdraws the objects, closes every connection and stops listening for good (the switch is
    // no longer followed). Once the event loop has ended.
    void shutDown();

    static const QString enabledKey;
    static const QString portKey;
    static const QString allowedPeersKey;

public slots:
    void onRemoteModeEnabledChanged(bool p_value);

signals:
    void runningChanged(bool p_running);

private:
    void init();
    bool startListening();
    void publish();
    void stop();
    void setRunning(bool p_running);

    Published m_objects;
    // What a model replica reaches: the model, behind a view that refuses writes of other roles.
    std::unique_ptr<QIdentityProxyModel> m_roomView;
    std::unique_ptr<QIdentityProxyModel> m_realTimeView;
    std::unique_ptr<QIdentityProxyModel> m_audioInputView;
    std::unique_ptr<RemotePeerServer> m_server;
    std::unique_ptr<QRemoteObjectHost> m_host;
    QList<QObject *> m_published;
    bool m_running = false;
};
