#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <utility>

#include "appdirectories.h"

class DeviceAudioInput;

// One input device offered as a measurement microphone: its fixed capture format, its kind (from
// the description) and its calibration data, kept in the microphone file "<app>.mic.ini" of the
// configuration directory, one group per device identifier.
//
// Getters of stored values re-read the file (in-memory copy) when the identifier is not empty;
// setters store the member, then write the key. Every operation holds one class-wide lock, so the
// processing threads may ask for the offset and the frequency response while the GUI thread reads
// or writes any device.
class AdvancedAudioDevice : public QObject
{
public:
    // Kinds recognised from the description: 0 generic, 1 "UMIK"/"U18", 2 "Shure", 3 "MM-6".
    struct DeviceKind
    {
        int kind = 0;
        double defaultAnalogGain = 0.0; // gain announced by the name ("18dB", "12dB"), kind 1 only
    };
    static DeviceKind detectDeviceKind(const QString &p_name);

    AdvancedAudioDevice(QObject *p_parent, const QAudioDevice &p_audioDevice);
    // A device known by its identifier and description only (no system device behind it).
    AdvancedAudioDevice(QObject *p_parent, const QString &p_id, const QString &p_description);
    ~AdvancedAudioDevice() override;

    QString id() const;
    QString description() const; // the system's description, may be empty
    int deviceKind() const;
    int sampleRate() const;
    int sampleSize() const; // bits per sample of the capture format
    bool hasSerialNumber() const;

    QString serialNumber() const;
    void setSerialNumber(const QString &p_serialNumber);
    double sensitivity() const;
    void setSensitivity(double p_sensitivity, bool p_custom);
    bool isCustomSensitivity() const;
    void setIsCustomSensitivity(bool p_custom);
    // The sensitivities a calibration can give, in dBFS at 94 dB SPL.
    static constexpr double kMinSensitivity = -140.0;
    static constexpr double kMaxSensitivity = 0.0;
    static bool isUsableSensitivity(double p_sensitivity);
    // The calibrated flag, and only with a usable stored sensitivity.
    bool calibrated() const;
    void setCalibrated(bool p_calibrated);
    QDateTime calibrationDateTime() const;
    // (frequency Hz, dB) in ascending frequency; loaded once, until cleared.
    QList<std::pair<double, double>> frequencyResponse() const;
    void clearFrequencyResponse();
    double analogGain() const;

    // Input volume (0..1) and in dB, re-read from the platform at most every 11 seconds.
    double volume() const;
    double volumeAsdB() const;
    void refreshVolume() const;
    void setVolumeAsdB(double p_volumedB, DeviceAudioInput *p_input);
    QDateTime volumeRefreshTime() const;

    // dB to add to a level in dB re full scale to get dB SPL.
    double dBOffsetFStoSPL() const;
    // [lowest, highest] measurable level in dB SPL for a sample size in bits and a sensitivity.
    QList<double> range(int p_bits, double p_sensitivity) const;

    QAudioFormat format() const { return m_format; }
    QAudioDevice audioDevice() const { return m_audioDevice; }

    // Absolute path of the microphone file.
    static QString microphoneFilePath();
    // Clock of the volume refresh; an empty function restores the system clock.
    void setClock(std::function<QDateTime()> p_now);

private:
    AdvancedAudioDevice(QObject *p_parent, const QAudioDevice &p_audioDevice, const QString &p_id,
                        const QString &p_description);
    // Held by every operation: guards the shared microphone file and the cached members.
    static QRecursiveMutex &mutex();
    QDateTime now() const;
    void refreshVolumeIfOld() const;

    QAudioDevice m_audioDevice;
    QString m_id;
    QString m_description;
    QAudioFormat m_format;
    int m_deviceKind = 0;
    mutable QString m_cachedSerialNumber;
    mutable double m_cachedVolume = -1.0;
    mutable double m_cachedVolumeAsdB = -1.0;
    mutable QDateTime m_volumeRefreshTime;
    mutable double m_cachedSensitivity = 0.0;
    mutable bool m_cachedIsCustomSensitivity = false;
    mutable double m_cachedAnalogGain = 0.0;
    mutable bool m_cachedCalibrated = false;
    double m_defaultAnalogGain = 0.0;
    mutable QList<std::pair<double, double>> m_cachedFrequencyResponse;
    QList<double> m_volumeTable;
    std::function<QDateTime()> m_now;
};
