#pragma once

#include <QString>

// One running program per user: a lock file in the data folder, held until the process ends. A
// lock left by a process that no longer runs is taken over.
class SingleInstance
{
public:
    // Path of the lock file: data directory + "/" + application name + ".lock".
    static QString lockFilePath();

    // Takes the lock. False when another running instance holds it (logged); the caller then
    // ends without touching anything of the other instance. A lock file that cannot be made at
    // all is logged and lets the program run.
    static bool claim();

    // Environment variable that marks a new copy started by a restart: it names the process of
    // the copy that is quitting, whose lock the new copy waits for (at most restartWaitMs).
    static const char restartVariable[];
    static constexpr int restartWaitMs = 60000;
};
