#pragma once

// QML module "EngineAPI" 1.0: the controller's record enumerations and the correction-table row,
// declared for qmltyperegistrar (and so for qmllint) rather than registered at start-up.
#include "datamusicrecordmgr.h"
#include "qmlaudiointerface.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The controller's type under two names, one for each enumeration that the documents read:
// RecordMode.ModeConcert, RecordState.StateMeasurement.
struct RecordModeForeign
{
    Q_GADGET
    QML_FOREIGN(QMLAudioInterface)
    QML_NAMED_ELEMENT(RecordMode)
    QML_UNCREATABLE("enumerations only")
};

struct RecordStateForeign
{
    Q_GADGET
    QML_FOREIGN(QMLAudioInterface)
    QML_NAMED_ELEMENT(RecordState)
    QML_UNCREATABLE("enumerations only")
};

// The record files' correction-table row, no object type: only its meta-object is registered,
// as for a namespace (as a value type, a name that begins with a capital is refused). The class
// information is that of QML_UNCREATABLE, whose other parts do not fit in a namespace.
namespace MeasurementForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(CorrectionResult)
QML_NAMED_ELEMENT(Measurement)
Q_CLASSINFO("QML.Creatable", "false")
Q_CLASSINFO("QML.UncreatableReason", "error message")
} // namespace MeasurementForeign
