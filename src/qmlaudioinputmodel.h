#pragma once

#include <QAbstractListModel>
#include <QVariantMap>

class AdvancedAudioDevice;

// The measurement microphones offered by the program, one row per device (not owned).
class QMLAudioInputModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Sensitivities a measurement microphone can have, dBFS at 94 dB SPL.
    static constexpr double kMinSensitivity = -140.0;
    static constexpr double kMaxSensitivity = 0.0;
    static bool isUsableSensitivity(double p_sensitivity)
    {
        return p_sensitivity >= kMinSensitivity && p_sensitivity <= kMaxSensitivity;
    }

    enum Roles {
        IdRole = Qt::UserRole,
        DescriptionRole,
        NameRole,
        CalibratedRole,
        CalibrationDateTimeRole,
        HasCustomSensitivityRole,
        SensitivityRole,
        HasSerialRole,
        SerialRole,
        SampleRateRole,
        SampleSizeRole,
    };

    explicit QMLAudioInputModel(QObject *parent = nullptr);

    // Row of the last device with this identifier, -1 when none.
    int indexFromId(const QString &p_id) const;

    Q_INVOKABLE QVariantMap get(int row) const;
    Q_INVOKABLE bool set(int row, QVariant value, int role);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    AdvancedAudioDevice *deviceFromId(QString p_id);
    void addDevice(AdvancedAudioDevice *p_audioDeviceInfo);
    void removeDevice(QString p_audioDeviceId);
    QStringList deviceIdList();

private:
    QList<AdvancedAudioDevice *> m_devices;
};
