#pragma once

// The program's own QML modules, linked statically. Include in exactly one source file of each
// executable that loads the documents (the program and the QML tests).
#include <QtQml/qqmlextensionplugin.h>

// "CommonUI": a static plugin, found through the class name in its module description. "zelmora"
// has no plugin: it registers itself at static initialisation, and the build links the whole
// library (target veskaro_qml_modules).
Q_IMPORT_QML_PLUGIN(CommonUIPlugin)
