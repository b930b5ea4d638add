// The type registration of "CommonUI" comes from moc; SystemTray asks the platform.
#include "commonuitypes.h"

#if __has_include(<QDBusConnection>) && !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#define VESKARO_TRAY_ON_BUS 1
#endif

bool SystemTray::available()
{
    static const bool answer = [] {
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
        return true;
#elif defined(VESKARO_TRAY_ON_BUS)
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
            return false;
        QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
        return host.property("IsStatusNotifierHostRegistered").toBool();
#else
        return false;
#endif
    }();
    return answer;
}
