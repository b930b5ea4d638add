#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

// An application with its configuration (and so the microphone file) in a folder of its own.
struct BenchApplication
{
    BenchApplication()
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (dir.path() + QStringLiteral("/none")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    }
    QTemporaryDir dir;
    int argc = 1;
    char name[8] = "bench";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};
