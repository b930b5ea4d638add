// A program with the real single-instance guard and the real restart: the first copy restarts
// itself and then, like a program ending a long measurement, holds its lock while it ends; the
// copy it started runs until it is stopped. Each step goes to "restart.log" in the home.
#include "appmgr.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {

QString logPath() { return QDir::home().filePath(QStringLiteral("restart.log")); }

void note(const QString &p_line)
{
    QFile log(logPath());
    if (log.open(QIODevice::Append))
        log.write(QStringLiteral("%1 %2\n").arg(p_line).arg(QCoreApplication::applicationPid()).toUtf8());
}

// The process of the other copy, once it has started.
qint64 otherCopy()
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromUtf8(log.readAll());
    static const QRegularExpression launched(QStringLiteral("^launched (\\d+)$"), QRegularExpression::MultilineOption);
    for (auto it = launched.globalMatch(text); it.hasNext();) {
        const qint64 pid = it.next().captured(1).toLongLong();
        if (pid != QCoreApplication::applicationPid())
            return pid;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("quov"));
    QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    const bool first = !QFile::exists(logPath());
    note(QStringLiteral("launched"));
    if (!SingleInstance::claim()) {
        note(QStringLiteral("refused"));
        return 1;
    }
    note(QStringLiteral("running"));
    if (!first)
        return QCoreApplication::exec();

    QTimer::singleShot(0, AppMgr::instance(), &AppMgr::rebootApp);
    QCoreApplication::exec();
    // A slow end: the lock stays held until the new copy has started and either given up or
    // waited three seconds.
    QDeadlineTimer started(30000);
    qint64 next = 0;
    while (!(next = otherCopy()) && !started.hasExpired())
        QThread::msleep(20);
    QDeadlineTimer held(3000);
    while (next && ::kill(pid_t(next), 0) == 0 && !held.hasExpired())
        QThread::msleep(20);
    note(QStringLiteral("ended"));
    return 0;
}
