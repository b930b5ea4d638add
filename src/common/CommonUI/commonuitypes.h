#pragma once

// Types of the QML module "CommonUI" 1.0 beside its documents: the application manager's class,
// read for its enumeration Type (Type.TypeDesktop and the like).
#include "appmgr.h"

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
