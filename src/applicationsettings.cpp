#include "applicationsettings.h"

#include "appmgr.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString keyEstablishment = QStringLiteral("Information/Establishment");
const QString keyRoomIndex = QStringLiteral("General/RoomIndex");
const QString keyRecordIntegrationTime = QStringLiteral("Record/RecordIntegrationTime");
const QString keySlowIntegrationTime = QStringLiteral("General/SlowIntegrationTime");
const QString keyFastIntegrationTime = QStringLiteral("General/FastIntegrationTime");
const QString keyChildMaxdBA = QStringLiteral("General/Child/MaxdBA");
const QString keyChildMaxdBC = QStringLiteral("General/Child/MaxdBC");
const QString keyAdultModeEnabled = QStringLiteral("Record/AdultModeEnabled");
const QString keyAdultMaxdBA = QStringLiteral("General/Adult/MaxdBA");
const QString keyAdultMaxdBC = QStringLiteral("General/Adult/MaxdBC");
const QString keyConcertModeEnabled = QStringLiteral("Record/ConcertModeEnabled");
const QString keyTimerEnabled = QStringLiteral("ConcertMode/TimerEnabled");
const QString keyTimerStartTime = QStringLiteral("ConcertMode/TimerStartTime");
const QString keyTimerEndTime = QStringLiteral("ConcertMode/TimerEndTime");
const QString keyTriggerValue = QStringLiteral("Record/TriggerValue");
const QString keyTriggerTime = QStringLiteral("Record/TriggerTime");
const QString keyInitialized = QStringLiteral("General/Initialized");
const QString keyDisplaySpectrums = QStringLiteral("Display/DisplaySpectrums");
const QString keyDisplayGraphs = QStringLiteral("Display/DisplayGraphs");
const QString keyDisplayFastLALCeq = QStringLiteral("Display/DisplayFastLALCeq");
const QString keyDisplayRawLALCeq = QStringLiteral("Display/DisplayRawLALCeq");
const QString keyInvertDBValues = QStringLiteral("Display/InvertDBValues");
const QString keyLogo = QStringLiteral("Information/Establishment/Logo");
const QString keyRooms = QStringLiteral("General/Rooms");
const QString keyAddress = QStringLiteral("Information/Establishment/Address");
const QString keyPostalCode = QStringLiteral("Information/Establishment/PostalCode");
const QString keyCity = QStringLiteral("Information/Establishment/City");
const QString keyCountry = QStringLiteral("Information/Establishment/Country");
const QString keyInputDeviceId = QStringLiteral("General/InputDeviceId");

constexpr int adultRegMaxdBA = 102;
constexpr int adultRegMaxdBC = 118;
constexpr int childRegMaxdBA = 94;
constexpr int childRegMaxdBC = 104;

const QUrl defaultLogo(QStringLiteral("qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"));

int regulatoryMaxdBA(bool p_adult)
{
    return p_adult ? adultRegMaxdBA : childRegMaxdBA;
}

int regulatoryMaxdBC(bool p_adult)
{
    return p_adult ? adultRegMaxdBC : childRegMaxdBC;
}

const QString &maxdBAKey(bool p_adult)
{
    return p_adult ? keyAdultMaxdBA : keyChildMaxdBA;
}

const QString &maxdBCKey(bool p_adult)
{
    return p_adult ? keyAdultMaxdBC : keyChildMaxdBC;
}

} // namespace

ApplicationSettings *ApplicationSettings::instance()
{
    static ApplicationSettings settings;
    return &settings;
}

ApplicationSettings::ApplicationSettings(QObject *p_parent)
    : ApplicationSettingsSimpleSource(p_parent), m_ownedBaseSettings(std::make_unique<BaseSettings>(nullptr))
{
    m_ownedRoomFilterModel = std::make_unique<QMLRoomFilterModel>();
    m_ownedRoomFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_ownedRoomModel = std::make_unique<QMLRoomModel>(m_ownedBaseSettings->value(keyRooms).toStringList());
    m_roomModel = m_ownedRoomModel.get();
    m_roomFilterModel = m_ownedRoomFilterModel.get();
    m_roomFilterModel->setSourceModel(m_roomModel);
    m_roomFilterModel->setDynamicSortFilter(false);
    sortRooms();

    // The settings object outlives the event loop; make sure the last writes reach the file.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, m_ownedBaseSettings.get(), &QSettings::sync);

    initSettings(false);
}

// The owned objects go with the settings object, the last of the program's static objects; the
// base settings write what is still pending to the file as they are destroyed.
ApplicationSettings::~ApplicationSettings() = default;

void ApplicationSettings::initSettings(bool p_reset)
{
    BaseSettings *settings = m_ownedBaseSettings.get();
    const auto missing = [&](const QString &p_key) { return p_reset || !settings->contains(p_key); };
    const auto intOr = [&](const QString &p_key, int p_default) {
        return missing(p_key) ? p_default : settings->value(p_key).toInt();
    };
    const auto textOr = [&](const QString &p_key, const QString &p_default) {
        return missing(p_key) ? p_default : settings->value(p_key).toString();
    };
    const auto flagOr = [&](const QString &p_key, bool p_default) {
        return missing(p_key) ? p_default : storedBool(p_key);
    };

    m_loading = true;
    setEstablishment(settings->value(keyEstablishment).toString());
    setRoomIndex(intOr(keyRoomIndex, 0));
    setRecordIntegrationTime(intOr(keyRecordIntegrationTime, 60));
    setSlowIntegrationTime(intOr(keySlowIntegrationTime, 900));
    // Written as a floating-point number; a fraction stored there counts by its whole seconds.
    setFastIntegrationTime(missing(keyFastIntegrationTime)
                               ? 1.0
                               : std::trunc(settings->value(keyFastIntegrationTime).toDouble()));

    for (const auto &[key, value] :
         {std::pair{keyChildMaxdBA, childRegMaxdBA}, std::pair{keyChildMaxdBC, childRegMaxdBC},
          std::pair{keyAdultMaxdBA, adultRegMaxdBA}, std::pair{keyAdultMaxdBC, adultRegMaxdBC}}) {
        if (missing(key))
            settings->setValue(key, value);
    }
    setAdultModeEnabled(flagOr(keyAdultModeEnabled, true));
    setConcertModeEnabled(flagOr(keyConcertModeEnabled, true));
    // A stored maximum above the audience's regulatory one would count no overrun (and the
    // settings page could not step it down): it is lowered to it, as the setters refuse it on
    // every other path. One that is no level at all takes the regulatory one too.
    const auto storedMaximum = [&](const char *p_name, const QString &p_key, int p_regulatory) {
        const int stored = settings->value(p_key).toInt();
        if (stored >= 1 && stored <= p_regulatory)
            return stored;
        qWarning().noquote() << QStringLiteral(
                                    "Setting %1 at start : the stored %2 lies outside 1 to %3, %3 is used")
                                    .arg(QLatin1String(p_name), settings->value(p_key).toString())
                                    .arg(p_regulatory);
        return p_regulatory;
    };
    const bool adult = adultModeEnabled();
    setMaxdBA(storedMaximum("maxdBA", maxdBAKey(adult), regulatoryMaxdBA(adult)));
    setMaxdBC(storedMaximum("maxdBC", maxdBCKey(adult), regulatoryMaxdBC(adult)));
    setRecordTimerEnabled(false);
    setRecordTimerStartTime(textOr(keyTimerStartTime, QStringLiteral("00:00")));
    setRecordTimerEndTime(textOr(keyTimerEndTime, QStringLiteral("00:00")));
    setContinuousModeTriggerValue(intOr(keyTriggerValue, 75));
    setContinuousModeTriggerTime(intOr(keyTriggerTime, 5));
    m_loading = false;

    setIdleColor(QColor(QStringLiteral("#ffffff")));
    setLowLevelColor(QColor(QStringLiteral("#3DFF33")));
    setMiddleLevelColor(QColor(QStringLiteral("#FFC000")));
    setHighLevelColor(QColor(QStringLiteral("#FF0000")));

    if (missing(keyInitialized)) {
        settings->setValue(keyInitialized, false);
        emit initializedChanged();
    }
    if (missing(keyDisplaySpectrums))
        writeFlag(keyDisplaySpectrums, true, &ApplicationSettings::displaySpectrumsChanged);
    writeFlag(keyDisplayGraphs, false, &ApplicationSettings::displayGraphsChanged);
    if (missing(keyDisplayFastLALCeq))
        writeFlag(keyDisplayFastLALCeq, true, &ApplicationSettings::displayFastLALCeqChanged);
    if (missing(keyDisplayRawLALCeq))
        writeFlag(keyDisplayRawLALCeq, true, &ApplicationSettings::displayRawLALCeqChanged);
    if (missing(keyInvertDBValues))
        writeFlag(keyInvertDBValues, false, &ApplicationSettings::invertDBValuesChanged);
    if (missing(keyLogo))
        setLogo(defaultLogo);
    if (missing(keyRooms)) {
        if (m_roomModel)
            m_roomModel->clearRooms();
        settings->setValue(keyRooms, QStringList());
        sortRooms();
        setRoomIndex(-1);
    }
}

namespace {
constexpr int kMaxIntegrationTime = 86400; // a day, in seconds
constexpr int kMaxTriggerValue = 140;      // dBA
} // namespace

// Values from QML and from replicas alike; what the file holds is loaded as it is.
bool ApplicationSettings::accepts(const char *p_name, int p_value, int p_min, int p_max) const
{
    if (m_loading || (p_value >= p_min && p_value <= p_max))
        return true;
    qWarning().noquote() << QStringLiteral("Setting %1 refused : %2 lies outside %3 to %4")
                                .arg(QLatin1String(p_name))
                                .arg(p_value)
                                .arg(p_min)
                                .arg(p_max);
    return false;
}

template <typename T>
bool ApplicationSettings::storeChanged(const T &p_current, const T &p_value, const QString &p_key)
{
    if (p_current == p_value)
        return false;
    m_ownedBaseSettings->setValue(p_key, QVariant::fromValue(p_value));
    return true;
}

void ApplicationSettings::setEstablishment(QString p_value)
{
    if (storeChanged(establishment(), p_value, keyEstablishment))
        ApplicationSettingsSimpleSource::setEstablishment(p_value);
}

void ApplicationSettings::setRoomIndex(int p_value)
{
    if (storeChanged(roomIndex(), p_value, keyRoomIndex))
        ApplicationSettingsSimpleSource::setRoomIndex(p_value);
}

void ApplicationSettings::setRecordIntegrationTime(int p_value)
{
    if (accepts("recordIntegrationTime", p_value, 1, kMaxIntegrationTime) &&
        storeChanged(recordIntegrationTime(), p_value, keyRecordIntegrationTime))
        ApplicationSettingsSimpleSource::setRecordIntegrationTime(p_value);
}

void ApplicationSettings::setSlowIntegrationTime(int p_value)
{
    if (accepts("slowIntegrationTime", p_value, 1, kMaxIntegrationTime) &&
        storeChanged(slowIntegrationTime(), p_value, keySlowIntegrationTime))
        ApplicationSettingsSimpleSource::setSlowIntegrationTime(p_value);
}

void ApplicationSettings::setAdultModeEnabled(bool p_value)
{
    if (!storeChanged(adultModeEnabled(), p_value, keyAdultModeEnabled))
        return;
    ApplicationSettingsSimpleSource::setAdultModeEnabled(p_value);
    // While loading, the maxima are read from the file right after the audience.
    if (!m_loading)
        applyAudienceMaxima(p_value);
    emit regMaxdBCChanged(regulatoryMaxdBC(p_value));
    emit regMaxdBAChanged(regulatoryMaxdBA(p_value));
}

// Takes the new audience's stored maxima, lowered to its regulatory maxima where they lie above,
// so that a change of audience never raises a limit the operator set for that audience.
void ApplicationSettings::applyAudienceMaxima(bool p_adult)
{
    BaseSettings *settings = m_ownedBaseSettings.get();
    const auto apply = [&](const QString &p_key, int p_regulatory, int p_current,
                           void (ApplicationSettings::*p_setter)(int)) {
        const int stored = settings->contains(p_key) ? settings->value(p_key).toInt() : p_regulatory;
        // A stored limit that is no level at all gives way to the regulatory one.
        const int limit = stored >= 1 ? std::min(stored, p_regulatory) : p_regulatory;
        if (limit != p_current)
            (this->*p_setter)(limit);
        else if (stored != limit)
            settings->setValue(p_key, limit);
    };
    apply(maxdBAKey(p_adult), regulatoryMaxdBA(p_adult), maxdBA(), &ApplicationSettings::setMaxdBA);
    apply(maxdBCKey(p_adult), regulatoryMaxdBC(p_adult), maxdBC(), &ApplicationSettings::setMaxdBC);
}

void ApplicationSettings::setConcertModeEnabled(bool p_value)
{
    if (storeChanged(concertModeEnabled(), p_value, keyConcertModeEnabled))
        ApplicationSettingsSimpleSource::setConcertModeEnabled(p_value);
}

void ApplicationSettings::setRecordTimerEnabled(bool p_value)
{
    if (storeChanged(recordTimerEnabled(), p_value, keyTimerEnabled))
        ApplicationSettingsSimpleSource::setRecordTimerEnabled(p_value);
}

void ApplicationSettings::setMaxdBA(int p_value)
{
    // Never above what the law allows for the audience: higher, no overrun would be counted.
    if (accepts("maxdBA", p_value, 1, regMaxdBA()) &&
        storeChanged(maxdBA(), p_value, maxdBAKey(adultModeEnabled())))
        ApplicationSettingsSimpleSource::setMaxdBA(p_value);
}

void ApplicationSettings::setMaxdBC(int p_value)
{
    if (accepts("maxdBC", p_value, 1, regMaxdBC()) &&
        storeChanged(maxdBC(), p_value, maxdBCKey(adultModeEnabled())))
        ApplicationSettingsSimpleSource::setMaxdBC(p_value);
}

void ApplicationSettings::setRecordTimerStartTime(QString p_value)
{
    if (storeChanged(recordTimerStartTime(), p_value, keyTimerStartTime))
        ApplicationSettingsSimpleSource::setRecordTimerStartTime(p_value);
}

void ApplicationSettings::setRecordTimerEndTime(QString p_value)
{
    if (storeChanged(recordTimerEndTime(), p_value, keyTimerEndTime))
        ApplicationSettingsSimpleSource::setRecordTimerEndTime(p_value);
}

void ApplicationSettings::setContinuousModeTriggerValue(int p_value)
{
    if (accepts("continuousModeTriggerValue", p_value, 1, kMaxTriggerValue) &&
        storeChanged(continuousModeTriggerValue(), p_value, keyTriggerValue))
        ApplicationSettingsSimpleSource::setContinuousModeTriggerValue(p_value);
}

void ApplicationSettings::setContinuousModeTriggerTime(int p_value)
{
    if (accepts("continuousModeTriggerTime", p_value, 1, kMaxIntegrationTime) &&
        storeChanged(continuousModeTriggerTime(), p_value, keyTriggerTime))
        ApplicationSettingsSimpleSource::setContinuousModeTriggerTime(p_value);
}

void ApplicationSettings::setFastIntegrationTime(int p_value)
{
    if (accepts("fastIntegrationTime", p_value, 1, kMaxIntegrationTime))
        ApplicationSettingsSimpleSource::setFastIntegrationTime(p_value);
}

bool ApplicationSettings::acceptsColour(const char *p_name, const QColor &p_value)
{
    if (!p_value.isValid())
        qWarning().noquote()
            << QStringLiteral("Setting %1 refused : no valid colour").arg(QLatin1String(p_name));
    return p_value.isValid();
}

void ApplicationSettings::setIdleColor(QColor p_value)
{
    if (acceptsColour("idleColor", p_value))
        ApplicationSettingsSimpleSource::setIdleColor(p_value);
}

void ApplicationSettings::setLowLevelColor(QColor p_value)
{
    if (acceptsColour("lowLevelColor", p_value))
        ApplicationSettingsSimpleSource::setLowLevelColor(p_value);
}

void ApplicationSettings::setMiddleLevelColor(QColor p_value)
{
    if (acceptsColour("middleLevelColor", p_value))
        ApplicationSettingsSimpleSource::setMiddleLevelColor(p_value);
}

void ApplicationSettings::setHighLevelColor(QColor p_value)
{
    if (acceptsColour("highLevelColor", p_value))
        ApplicationSettingsSimpleSource::setHighLevelColor(p_value);
}

void ApplicationSettings::setFastIntegrationTime(double p_value)
{
    if (p_value == double(fastIntegrationTime()))
        return;
    // A whole number of seconds is what the engine counts; refuse what has no such value. The file
    // is loaded as it is.
    const double lowest = m_loading ? 0.0 : 1.0;
    const double highest = m_loading ? double(std::numeric_limits<int>::max()) : double(kMaxIntegrationTime);
    if (!std::isfinite(p_value) || p_value < lowest || p_value > highest) {
        qWarning() << "Fast integration time refused :" << p_value;
        return;
    }
    m_ownedBaseSettings->setValue(keyFastIntegrationTime, p_value);
    ApplicationSettingsSimpleSource::setFastIntegrationTime(int(p_value));
}

int ApplicationSettings::regMaxdBC() const
{
    return regulatoryMaxdBC(adultModeEnabled());
}

int ApplicationSettings::regMaxdBA() const
{
    return regulatoryMaxdBA(adultModeEnabled());
}

// A stored flag is true only when it reads as one; anything else counts as false.
bool ApplicationSettings::storedBool(const QString &p_key) const
{
    const QVariant value = m_ownedBaseSettings->value(p_key);
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

void ApplicationSettings::writeFlag(const QString &p_key, bool p_value,
                                    void (ApplicationSettings::*p_signal)(bool))
{
    m_ownedBaseSettings->setValue(p_key, p_value);
    emit(this->*p_signal)(p_value);
}

void ApplicationSettings::writeText(const QString &p_key, const QString &p_value,
                                    void (ApplicationSettings::*p_signal)(const QString &))
{
    m_ownedBaseSettings->setValue(p_key, p_value);
    emit(this->*p_signal)(p_value);
}

bool ApplicationSettings::displaySpectrums() const
{
    return storedBool(keyDisplaySpectrums);
}

void ApplicationSettings::setDisplaySpectrums(bool p_value)
{
    writeFlag(keyDisplaySpectrums, p_value, &ApplicationSettings::displaySpectrumsChanged);
}

bool ApplicationSettings::displayGraphs() const
{
    return storedBool(keyDisplayGraphs);
}

void ApplicationSettings::setDisplayGraphs(bool p_value)
{
    writeFlag(keyDisplayGraphs, p_value, &ApplicationSettings::displayGraphsChanged);
}

bool ApplicationSettings::displayFastLALCeq() const
{
    return storedBool(keyDisplayFastLALCeq);
}

void ApplicationSettings::setDisplayFastLALCeq(bool p_value)
{
    writeFlag(keyDisplayFastLALCeq, p_value, &ApplicationSettings::displayFastLALCeqChanged);
}

bool ApplicationSettings::displayRawLALCeq() const
{
    return storedBool(keyDisplayRawLALCeq);
}

void ApplicationSettings::setDisplayRawLALCeq(bool p_value)
{
    writeFlag(keyDisplayRawLALCeq, p_value, &ApplicationSettings::displayRawLALCeqChanged);
}

bool ApplicationSettings::invertDBValues() const
{
    return storedBool(keyInvertDBValues);
}

void ApplicationSettings::setInvertDBValues(bool p_value)
{
    writeFlag(keyInvertDBValues, p_value, &ApplicationSettings::invertDBValuesChanged);
}

bool ApplicationSettings::initialized() const
{
    return storedBool(keyInitialized);
}

void ApplicationSettings::setInitialized(bool p_value)
{
    m_ownedBaseSettings->setValue(keyInitialized, p_value);
    emit initializedChanged();
}

BaseSettings *ApplicationSettings::baseSettings() const
{
    return m_ownedBaseSettings.get();
}

QString ApplicationSettings::inputDeviceId() const
{
    return m_ownedBaseSettings->value(keyInputDeviceId).toString();
}

void ApplicationSettings::setInputDeviceId(const QString &p_value)
{
    if (p_value == inputDeviceId())
        return;
    writeText(keyInputDeviceId, p_value, &ApplicationSettings::inputDeviceIdChanged);
}

QString ApplicationSettings::address() const
{
    return m_ownedBaseSettings->value(keyAddress).toString();
}

void ApplicationSettings::setAddress(const QString &p_value)
{
    writeText(keyAddress, p_value, &ApplicationSettings::addressChanged);
}

QString ApplicationSettings::postalCode() const
{
    return m_ownedBaseSettings->value(keyPostalCode).toString();
}

void ApplicationSettings::setPostalCode(const QString &p_value)
{
    writeText(keyPostalCode, p_value, &ApplicationSettings::postalCodeChanged);
}

QString ApplicationSettings::city() const
{
    return m_ownedBaseSettings->value(keyCity).toString();
}

void ApplicationSettings::setCity(const QString &p_value)
{
    writeText(keyCity, p_value, &ApplicationSettings::cityChanged);
}

QString ApplicationSettings::country() const
{
    return m_ownedBaseSettings->value(keyCountry).toString();
}

void ApplicationSettings::setCountry(const QString &p_value)
{
    writeText(keyCountry, p_value, &ApplicationSettings::countryChanged);
}

QUrl ApplicationSettings::logo() const
{
    return QUrl(m_ownedBaseSettings->value(keyLogo).toString());
}

void ApplicationSettings::setLogo(const QUrl &p_value)
{
    m_ownedBaseSettings->setValue(keyLogo, p_value);
    emit logoChanged();
}

QMLRoomModel *ApplicationSettings::roomModel() const
{
    return m_roomModel;
}

void ApplicationSettings::setRoomModel(QMLRoomModel *p_value)
{
    m_roomModel = p_value;
    emit roomModelChanged();
}

QMLRoomFilterModel *ApplicationSettings::roomFilterModel() const
{
    return m_roomFilterModel;
}

void ApplicationSettings::setRoomFilterModel(QMLRoomFilterModel *p_value)
{
    m_roomFilterModel = p_value;
    emit roomFilterModelChanged();
}

// ---------------------------------------------------------------------------------------------
// Room operations for QML

void ApplicationSettings::storeRooms()
{
    m_ownedBaseSettings->setValue(keyRooms, m_roomModel->stringList());
}

void ApplicationSettings::sortRooms()
{
    if (m_roomFilterModel)
        m_roomFilterModel->sort(0, Qt::AscendingOrder);
}

void ApplicationSettings::filterRooms(const QString &p_filterString)
{
    if (!m_roomFilterModel)
        return;
    m_roomFilterModel->setFilterFixedString(p_filterString);
    sortRooms();
}

void ApplicationSettings::addRoom(const QString &p_roomName)
{
    if (!m_roomModel)
        return;
    if (!m_roomModel->addRoom(p_roomName)) {
        emit AppMgr::instance()->messageChanged(tr("Room or configuration ") + p_roomName +
                                                tr(" already exists !"));
        return;
    }
    storeRooms();
    sortRooms();
    setRoomIndex(m_roomModel->rowCount() - 1);
}

void ApplicationSettings::removeRoom(int p_index)
{
    if (!m_roomModel || !m_roomModel->removeRoom(p_index))
        return;
    storeRooms();
    sortRooms();
    setRoomIndex(p_index - 1);
}
