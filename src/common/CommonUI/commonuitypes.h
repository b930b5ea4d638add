#pragma once

// Types of the QML module "CommonUI" 1.0 beside its documents: the application manager's class,
// read for its enumeration Type (Type.TypeDesktop and the like).
#include "appmgr.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

struct ApplicationTypeForeign
{
    Q_GADGET
    QML_FOREIGN(AppMgr)
    QML_NAMED_ELEMENT(Type)
    QML_UNCREATABLE("enumerations only")
};

// The same class under the name of the build-type property's type: a build type has no named
// values, so BuildType.BuildProd and the like read undefined.
struct BuildTypeForeign
{
    Q_GADGET
    QML_FOREIGN(AppMgr)
    QML_NAMED_ELEMENT(BuildType)
    QML_UNCREATABLE("enumerations only")
};

// Whether the platform has a system tray for the window's tray icon, asked once. Qt's tray icon
// is native on macOS and Windows; elsewhere it is a service of the session bus that needs a tray
// host registered there (the StatusNotifier watcher of the desktop).
class SystemTray : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using QObject::QObject;

    static bool available();
};
