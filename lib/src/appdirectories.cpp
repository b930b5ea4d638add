#include "appdirectories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QDir firstWritable(QStandardPaths::StandardLocation location)
{
    const QStringList locations = QStandardPaths::standardLocations(location);
    const QString appDir = QCoreApplication::applicationDirPath();
    for (qsizetype i = locations.size() - 1; i >= 0; --i) {
        const QString &path = locations.at(i);
        if (!appDir.isEmpty() && path.contains(appDir))
            continue;
        QDir dir(path);
        // mkpath also succeeds on an existing folder that this user cannot write (a system-wide
        // location made by another user): such a folder would take settings and records that can
        // never be saved.
        if (dir.mkpath(QStringLiteral(".")) && QFileInfo(dir.absolutePath()).isWritable())
            return dir;
    }
    return QDir(QString());
}

} // namespace

QDir configDir()
{
    return firstWritable(QStandardPaths::AppConfigLocation);
}

QDir dataDir()
{
    return firstWritable(QStandardPaths::AppDataLocation);
}
