#pragma once

#include <QDir>

// Writable configuration and data folders of the application. The platform's locations are tried
// from the last to the first, skipping those inside the executable's folder; the first that exists
// or can be created and that the user can write in wins, else the current directory. The folder is
// created by the call.
QDir configDir();
QDir dataDir();
