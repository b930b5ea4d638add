#include "qmlaudioinputmodel.h"

#include "advancedaudiodevice.h"

QMLAudioInputModel::QMLAudioInputModel(QObject *parent) : QAbstractListModel(parent)
{
}

int QMLAudioInputModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QHash<int, QByteArray> QMLAudioInputModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {DescriptionRole, "description"},
        {NameRole, "name"},
        {CalibratedRole, "calibrated"},
        {CalibrationDateTimeRole, "calibrationdatetime"},
        {HasCustomSensitivityRole, "hascustomsensitivity"},
        {SensitivityRole, "sensitivity"},
        {HasSerialRole, "hasserial"},
        {SerialRole, "serial"},
        {SampleRateRole, "sampleRate"},
        {SampleSizeRole, "sampleSize"},
    };
}

QVariant QMLAudioInputModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    AdvancedAudioDevice *device = m_devices.at(index.row());
    switch (role) {
    case IdRole:
        return device->id();
    case DescriptionRole:
    case NameRole: {
        const QString description = device->description();
        return description.isEmpty() ? device->id() : description;
    }
    case CalibratedRole:
        return device->calibrated();
    case CalibrationDateTimeRole:
        return device->calibrationDateTime();
    case HasCustomSensitivityRole:
        return device->isCustomSensitivity();
    case SensitivityRole:
        return device->sensitivity();
    case HasSerialRole:
        return device->hasSerialNumber();
    case SerialRole:
        return device->serialNumber();
    case SampleRateRole:
        return device->sampleRate();
    case SampleSizeRole:
        return device->sampleSize();
    default:
        return {};
    }
}

bool QMLAudioInputModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    AdvancedAudioDevice *device = m_devices.at(index.row());
    // A write that also changes another role signals both, so that no view keeps a stale value.
    QList<int> changed{role};
    switch (role) {
    case CalibratedRole:
        device->setCalibrated(value.toBool());
        changed.append(CalibrationDateTimeRole);
        break;
    case HasCustomSensitivityRole:
        device->setIsCustomSensitivity(value.toBool());
        break;
    case SensitivityRole: {
        // From QML or a replica alike: a number no microphone can have is refused.
        bool ok = false;
        const double sensitivity = value.toDouble(&ok);
        if (!ok || !isUsableSensitivity(sensitivity)) {
            qWarning() << "Refused sensitivity" << value << ": not between" << kMinSensitivity << "and"
                       << kMaxSensitivity << "dBFS";
            return false;
        }
        device->clearFrequencyResponse();
        device->setSensitivity(sensitivity, true);
        changed.append(HasCustomSensitivityRole);
        // A calibration counts only with a usable sensitivity.
        changed.append(CalibratedRole);
        break;
    }
    case HasSerialRole:
        return device->hasSerialNumber();
    case SerialRole:
        device->setSerialNumber(value.toString());
        break;
    default:
        break;
    }
    Q_EMIT dataChanged(index, index, changed);
    return true;
}

QVariantMap QMLAudioInputModel::get(int row) const
{
    if (row < 0) {
        return {
            {QStringLiteral("id"), QString()},
            {QStringLiteral("description"), QStringLiteral("No Microphone")},
            {QStringLiteral("name"), QString()},
            {QStringLiteral("calibrated"), false},
            {QStringLiteral("calibrationdatetime"), QDateTime()},
            {QStringLiteral("hascustomsensitivity"), false},
            {QStringLiteral("sensitivity"), 0},
            {QStringLiteral("hasserial"), false},
            {QStringLiteral("serial"), QString()},
            {QStringLiteral("sampleRate"), 0},
            {QStringLiteral("sampleSize"), 0},
        };
    }
    QVariantMap map;
    const QModelIndex idx = index(row, 0);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(idx, it.key()));
    return map;
}

bool QMLAudioInputModel::set(int row, QVariant value, int role)
{
    return setData(index(row, 0), value, role);
}

AdvancedAudioDevice *QMLAudioInputModel::deviceFromId(QString p_id)
{
    for (AdvancedAudioDevice *device : std::as_const(m_devices))
        if (device->id() == p_id)
            return device;
    return nullptr;
}

int QMLAudioInputModel::indexFromId(const QString &p_id) const
{
    for (qsizetype i = m_devices.size() - 1; i >= 0; --i)
        if (m_devices.at(i)->id() == p_id)
            return int(i);
    return -1;
}

void QMLAudioInputModel::addDevice(AdvancedAudioDevice *p_audioDeviceInfo)
{
    if (!p_audioDeviceInfo || m_devices.contains(p_audioDeviceInfo))
        return;
    const int row = int(m_devices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(p_audioDeviceInfo);
    endInsertRows();
}

void QMLAudioInputModel::removeDevice(QString p_audioDeviceId)
{
    AdvancedAudioDevice *device = deviceFromId(p_audioDeviceId);
    if (!device)
        return;
    const int row = int(m_devices.indexOf(device));
    beginRemoveRows(QModelIndex(), row, row);
    m_devices.removeAt(row);
    endRemoveRows();
}

QStringList QMLAudioInputModel::deviceIdList()
{
    QStringList ids;
    for (AdvancedAudioDevice *device : std::as_const(m_devices))
        ids.append(device->id());
    return ids;
}
