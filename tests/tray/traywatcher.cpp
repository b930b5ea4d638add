// Stand-in for the desktop's tray: the StatusNotifier watcher on the session bus
// (DBUS_SESSION_BUS_ADDRESS), with a tray host registered (--host) or none (--no-host).
// Standard output: "ready" once it owns its name, then "item SERVICE SENDER OWNER" for each item
// registered: the process ids of the caller and of the owner of SERVICE on the bus at that moment. Ends when standard input closes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &p_line)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(p_line));
    std::fflush(stdout);
}

} // namespace

class Watcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    Watcher(const QDBusConnection &p_bus, bool p_host) : m_bus(p_bus), m_host(p_host) {}

    bool isHostRegistered() const { return m_host; }
    QStringList registeredItems() const { return m_items; }
    static int protocolVersion() { return 0; }

    // The process id of whoever owns p_service on the bus, or "-".
    QString processOf(const QString &p_service) const
    {
        const QDBusReply<uint> pid = m_bus.interface()->servicePid(p_service);
        return pid.isValid() ? QString::number(pid.value()) : QStringLiteral("-");
    }

public slots:
    // An item names its service, or only its object path on the caller's connection.
    void RegisterStatusNotifierItem(const QString &p_service, const QDBusMessage &p_message)
    {
        const QString sender = p_message.service();
        const QString owner = p_service.startsWith(QLatin1Char('/')) ? sender : p_service;
        m_items.append(p_service);
        say(QStringLiteral("item %1 %2 %3").arg(p_service, processOf(sender), processOf(owner)));
        emit StatusNotifierItemRegistered(p_service);
    }

    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &p_service);
    void StatusNotifierItemUnregistered(const QString &p_service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    QDBusConnection m_bus;
    bool m_host;
    QStringList m_items;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || (args.at(1) != QLatin1String("--host") && args.at(1) != QLatin1String("--no-host"))) {
        std::fprintf(stderr, "usage: tray_watcher --host|--no-host\n");
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "tray_watcher: no session bus: %s\n", qUtf8Printable(bus.lastError().message()));
        return 1;
    }
    Watcher watcher(bus, args.at(1) == QLatin1String("--host"));
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "tray_watcher: %s\n", qUtf8Printable(bus.lastError().message()));
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input]() {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "traywatcher.moc"
