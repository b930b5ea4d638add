#include "advancedaudiodevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <memory>

#include "signalprocessingtoolbox.h"

using Lock = QMutexLocker<QRecursiveMutex>;

namespace {

// The microphone file, shared by every device object. Every access holds the lock: the group
// entered by one access must never be seen by another.
struct MicrophoneFile
{
    QRecursiveMutex mutex;
    std::unique_ptr<QSettings> settings;
};

MicrophoneFile &microphoneFile()
{
    static MicrophoneFile file;
    return file;
}

// The device's group for the duration of one access.
class Group
{
public:
    explicit Group(const QString &p_id) : m_settings(*microphoneFile().settings)
    {
        m_settings.beginGroup(p_id);
    }
    ~Group() { m_settings.endGroup(); }
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;
    QSettings *operator->() const { return &m_settings; }

private:
    QSettings &m_settings;
};

const QString kName = QStringLiteral("name");
const QString kSerialNumber = QStringLiteral("serialNumber");
const QString kSensitivity = QStringLiteral("sensitivity");
const QString kIsCustomSensitivity = QStringLiteral("isCustomSensitivity");
const QString kCalibrated = QStringLiteral("calibrated");
const QString kCalibrationDate = QStringLiteral("calibrationDate");
const QString kFrequencyResponse = QStringLiteral("frequencyResponse");
const QString kAnalogGain = QStringLiteral("analogGain");

// Volume percentages of the kind-3 volume table's breakpoints; every breakpoint is 0 dB.
constexpr int kVolumeBreakpoints[] = {0,  8,  9,  16, 17, 24, 25, 31, 32, 38, 39, 44, 45, 50,
                                      51, 55, 56, 61, 62, 65, 66, 70, 71, 74, 75, 78, 79, 82,
                                      83, 85, 86, 88, 89, 92, 93, 94, 95, 97, 98, 99, 100};

} // namespace

AdvancedAudioDevice::DeviceKind AdvancedAudioDevice::detectDeviceKind(const QString &p_name)
{
    DeviceKind result;
    if (p_name.contains(QStringLiteral("UMIK"), Qt::CaseInsensitive) ||
        p_name.contains(QStringLiteral("U18"), Qt::CaseInsensitive)) {
        result.kind = 1;
        if (p_name.contains(QStringLiteral("18dB")))
            result.defaultAnalogGain = 18.0;
        if (p_name.contains(QStringLiteral("12dB")))
            result.defaultAnalogGain = 12.0;
    } else if (p_name.contains(QStringLiteral("Shure"), Qt::CaseInsensitive)) {
        result.kind = 2;
    } else if (p_name.contains(QStringLiteral("MM-6"), Qt::CaseInsensitive) ||
               p_name.contains(QStringLiteral("MM6"), Qt::CaseInsensitive)) {
        result.kind = 3;
    }
    return result;
}

AdvancedAudioDevice::AdvancedAudioDevice(QObject *p_parent, const QAudioDevice &p_audioDevice)
    : AdvancedAudioDevice(p_parent, p_audioDevice, QString::fromUtf8(p_audioDevice.id()),
                          p_audioDevice.description())
{
}

AdvancedAudioDevice::AdvancedAudioDevice(QObject *p_parent, const QString &p_id, const QString &p_description)
    : AdvancedAudioDevice(p_parent, QAudioDevice(), p_id, p_description)
{
}

AdvancedAudioDevice::AdvancedAudioDevice(QObject *p_parent, const QAudioDevice &p_audioDevice,
                                         const QString &p_id, const QString &p_description)
    : QObject(p_parent), m_audioDevice(p_audioDevice), m_id(p_id), m_description(p_description)
{
    m_format.setSampleFormat(QAudioFormat::Int16);
    m_format.setChannelCount(1);
    m_format.setSampleRate(48000);

    MicrophoneFile &file = microphoneFile();
    Lock lock(&file.mutex);
    refreshVolume();

    // One settings object for the file; a new construction re-reads it from disk.
    const QString path = microphoneFilePath();
    if (!file.settings || file.settings->fileName() != path)
        file.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    else
        file.settings->sync();

    const QString name = m_description.isEmpty() ? m_id : m_description;
    if (!m_id.isEmpty()) {
        Group(m_id)->setValue(kName, name);
        file.settings->sync();
    }

    const DeviceKind kind = detectDeviceKind(name);
    m_deviceKind = kind.kind;
    m_defaultAnalogGain = kind.defaultAnalogGain;
    if (m_deviceKind == 1) {
        if (!Group(m_id)->contains(kAnalogGain))
            m_cachedAnalogGain = m_defaultAnalogGain;
    } else if (m_deviceKind == 3) {
        QList<std::pair<double, double>> table;
        for (int percent : kVolumeBreakpoints)
            table.append({double(percent), 0.0});
        QList<double> percentages;
        for (int i = 0; i <= 100; ++i)
            percentages.append(i);
        m_volumeTable =
            SignalProcessingToolbox::interpolate(table, percentages, SignalProcessingToolbox::eLinear);
    }
}

AdvancedAudioDevice::~AdvancedAudioDevice() = default;

QRecursiveMutex &AdvancedAudioDevice::mutex()
{
    return microphoneFile().mutex;
}

QString AdvancedAudioDevice::microphoneFilePath()
{
    return configDir().absolutePath() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".mic.ini");
}

QString AdvancedAudioDevice::id() const
{
    return m_id;
}

QString AdvancedAudioDevice::description() const
{
    return m_description;
}

int AdvancedAudioDevice::deviceKind() const
{
    return m_deviceKind;
}

int AdvancedAudioDevice::sampleRate() const
{
    return m_format.sampleRate();
}

int AdvancedAudioDevice::sampleSize() const
{
    switch (m_format.sampleFormat()) {
    case QAudioFormat::UInt8:
        return 8;
    case QAudioFormat::Int16:
        return 16;
    case QAudioFormat::Int32:
    case QAudioFormat::Float:
        return 32;
    default:
        return 0;
    }
}

bool AdvancedAudioDevice::hasSerialNumber() const
{
    return m_deviceKind == 1 || m_deviceKind == 3;
}

QString AdvancedAudioDevice::serialNumber() const
{
    Lock lock(&mutex());
    if (!m_id.isEmpty())
        m_cachedSerialNumber = Group(m_id)->value(kSerialNumber).toString();
    return m_cachedSerialNumber;
}

void AdvancedAudioDevice::setSerialNumber(const QString &p_serialNumber)
{
    Lock lock(&mutex());
    m_cachedSerialNumber = p_serialNumber;
    if (!m_id.isEmpty()) {
        Group(m_id)->setValue(kSerialNumber, p_serialNumber);
        microphoneFile().settings->sync();
    }
}

double AdvancedAudioDevice::sensitivity() const
{
    Lock lock(&mutex());
    if (!m_id.isEmpty())
        m_cachedSensitivity = Group(m_id)->value(kSensitivity).toDouble();
    return m_cachedSensitivity;
}

void AdvancedAudioDevice::setSensitivity(double p_sensitivity, bool p_custom)
{
    Lock lock(&mutex());
    m_cachedSensitivity = p_sensitivity;
    if (!m_id.isEmpty())
        Group(m_id)->setValue(kSensitivity, p_sensitivity);
    setIsCustomSensitivity(p_custom);
}

bool AdvancedAudioDevice::isCustomSensitivity() const
{
    Lock lock(&mutex());
    if (!m_id.isEmpty())
        m_cachedIsCustomSensitivity = Group(m_id)->value(kIsCustomSensitivity).toBool();
    return m_cachedIsCustomSensitivity;
}

void AdvancedAudioDevice::setIsCustomSensitivity(bool p_custom)
{
    Lock lock(&mutex());
    m_cachedIsCustomSensitivity = p_custom;
    if (!m_id.isEmpty()) {
        Group(m_id)->setValue(kIsCustomSensitivity, p_custom);
        microphoneFile().settings->sync();
    }
}

bool AdvancedAudioDevice::isUsableSensitivity(double p_sensitivity)
{
    return p_sensitivity >= kMinSensitivity && p_sensitivity <= kMaxSensitivity; // false for NaN
}

bool AdvancedAudioDevice::calibrated() const
{
    Lock lock(&mutex());
    bool usable = isUsableSensitivity(m_cachedSensitivity);
    if (!m_id.isEmpty()) {
        Group group(m_id);
        m_cachedCalibrated = group->value(kCalibrated).toBool();
        // The flag alone is not a calibration: a sensitivity that is missing, no number or
        // outside what a calibration gives would put every level tens of dB off.
        bool ok = false;
        const double sensitivity = group->value(kSensitivity).toDouble(&ok);
        usable = group->contains(kSensitivity) && ok && isUsableSensitivity(sensitivity);
    }
    return m_cachedCalibrated && usable;
}

void AdvancedAudioDevice::setCalibrated(bool p_calibrated)
{
    Lock lock(&mutex());
    m_cachedCalibrated = p_calibrated;
    if (m_id.isEmpty())
        return;
    {
        Group group(m_id);
        group->setValue(kCalibrated, p_calibrated);
        if (p_calibrated)
            group->setValue(kCalibrationDate, QDateTime::currentDateTime());
        else
            group->remove(kCalibrationDate);
    }
    microphoneFile().settings->sync();
}

QDateTime AdvancedAudioDevice::calibrationDateTime() const
{
    Lock lock(&mutex());
    if (m_id.isEmpty())
        return {};
    return Group(m_id)->value(kCalibrationDate).toDateTime();
}

QList<std::pair<double, double>> AdvancedAudioDevice::frequencyResponse() const
{
    Lock lock(&mutex());
    if (m_id.isEmpty() || !m_cachedFrequencyResponse.isEmpty())
        return m_cachedFrequencyResponse;
    const QStringList texts = Group(m_id)->value(kFrequencyResponse).toStringList();
    for (const QString &text : texts) {
        const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        bool frequencyOk = false;
        bool levelOk = false;
        const double frequency = parts.at(0).toDouble(&frequencyOk);
        const double level = parts.at(1).toDouble(&levelOk);
        if (!frequencyOk || !levelOk)
            continue;
        if (!std::isfinite(frequency) || !std::isfinite(level)) {
            qWarning() << "Frequency response of" << m_id << ": ignoring the non-finite entry" << text;
            continue;
        }
        m_cachedFrequencyResponse.append({frequency, level});
    }
    // Interpolation walks the table in ascending frequency.
    std::stable_sort(m_cachedFrequencyResponse.begin(), m_cachedFrequencyResponse.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return m_cachedFrequencyResponse;
}

void AdvancedAudioDevice::clearFrequencyResponse()
{
    Lock lock(&mutex());
    if (m_id.isEmpty())
        return;
    Group(m_id)->remove(kFrequencyResponse);
    microphoneFile().settings->sync();
    m_cachedFrequencyResponse.clear();
}

double AdvancedAudioDevice::analogGain() const
{
    Lock lock(&mutex());
    if (m_deviceKind == 1 && !m_id.isEmpty())
        m_cachedAnalogGain = Group(m_id)->value(kAnalogGain).toDouble();
    return m_cachedAnalogGain;
}

QDateTime AdvancedAudioDevice::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

void AdvancedAudioDevice::setClock(std::function<QDateTime()> p_now)
{
    Lock lock(&mutex());
    m_now = std::move(p_now);
}

void AdvancedAudioDevice::refreshVolumeIfOld() const
{
    const QDateTime time = now();
    if (!m_volumeRefreshTime.isValid() || m_volumeRefreshTime.secsTo(time) >= 11) {
        refreshVolume();
        m_volumeRefreshTime = time;
    }
}

double AdvancedAudioDevice::volume() const
{
    Lock lock(&mutex());
    refreshVolumeIfOld();
    return m_cachedVolume;
}

double AdvancedAudioDevice::volumeAsdB() const
{
    Lock lock(&mutex());
    refreshVolumeIfOld();
    return m_cachedVolumeAsdB;
}

QDateTime AdvancedAudioDevice::volumeRefreshTime() const
{
    Lock lock(&mutex());
    return m_volumeRefreshTime;
}

double AdvancedAudioDevice::dBOffsetFStoSPL() const
{
    using namespace SignalProcessingToolbox;
    Lock lock(&mutex());
    const double a = -sensitivity() - m_p0Db;
    switch (m_deviceKind) {
    case 1:
        return (m_defaultAnalogGain - analogGain()) + (24.0 - volumeAsdB()) + (a - m_rmsdBOffset);
    case 3: {
        const int i = std::clamp(int(std::round(100.0 * volume())), 0, 100);
        return a - m_volumeTable.value(i);
    }
    default:
        return a - m_rmsdBOffset - volumeAsdB();
    }
}

QList<double> AdvancedAudioDevice::range(int p_bits, double p_sensitivity) const
{
    Lock lock(&mutex());
    const double v = volumeAsdB();
    double high = -SignalProcessingToolbox::m_p0Db - p_sensitivity;
    double low = high - 20.0 * std::log10(std::pow(2.0, p_bits) * 1.224744871391589);
    if (m_deviceKind == 3) {
        low += 20.0;
        high += v > 0 ? 20.0 - v : 20.0;
    } else if (m_deviceKind == 1) {
        low += 24.0;
        high += v > 0 ? 24.0 - v : 24.0;
        high += m_defaultAnalogGain - analogGain();
    } else if (v > 0) {
        high -= v;
    }
    return {low, high};
}
