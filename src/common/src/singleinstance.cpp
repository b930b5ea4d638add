#include "singleinstance.h"

#include <QCoreApplication>
#include <QLockFile>

#include <optional>

#include "appdirectories.h"
#include "logmgr.h"

QString SingleInstance::lockFilePath()
{
    return dataDir().absolutePath() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".lock");
}

const char SingleInstance::restartVariable[] = "VESKARO_RESTART_OF";

bool SingleInstance::claim()
{
    // Released when the process ends normally (static destruction removes the file).
    static QLockFile lock(lockFilePath());
    if (lock.isLocked())
        return true;
    // A restart names the copy that started this one; the mark is not handed on to later starts.
    const std::optional<qint64> predecessor = qEnvironmentVariableIntegerValue(restartVariable);
    qunsetenv(restartVariable);
    // Held for as long as the program runs, so never stale by age; a lock whose process is gone
    // (a crash, a kill) is still recognised and taken over by tryLock.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, application;
        lock.getLockInfo(&pid, &host, &application);
        // The copy that restarts this one holds the lock until its last destructor has run.
        if (predecessor && pid == *predecessor) {
            qCInfo(MainAppLogger, "Waiting for the previous copy (process %lld) to end",
                   static_cast<long long>(pid));
            if (lock.tryLock(restartWaitMs))
                return true;
            lock.getLockInfo(&pid, &host, &application);
        }
        qCCritical(MainAppLogger, "%s is already running (process %lld): this start ends",
                   qPrintable(QCoreApplication::applicationName()), static_cast<long long>(pid));
        return false;
    }
    // No lock can be made here (a folder without write access): measuring matters more than the
    // guard, so the program runs on.
    qCWarning(MainAppLogger, "Cannot create the lock file %s: a second start would not be detected",
              qPrintable(lockFilePath()));
    return true;
}
