#pragma once

#include "basesettings.h"
#include "qmlroomfiltermodel.h"
#include "qmlroommodel.h"
#include "rep_applicationsettings_source.h"

#include <QUrl>

#include <memory>

// The application's own settings, stored in the file shared with the base settings. The eighteen
// properties of the remote interface are held in memory; everything else is read from the file.
class ApplicationSettings : public ApplicationSettingsSimpleSource
{
    Q_OBJECT
    Q_PROPERTY(int regMaxdBC READ regMaxdBC NOTIFY regMaxdBCChanged)
    Q_PROPERTY(int regMaxdBA READ regMaxdBA NOTIFY regMaxdBAChanged)
    Q_PROPERTY(
        bool displaySpectrums READ displaySpectrums WRITE setDisplaySpectrums NOTIFY displaySpectrumsChanged)
    Q_PROPERTY(bool displayGraphs READ displayGraphs WRITE setDisplayGraphs NOTIFY displayGraphsChanged)
    Q_PROPERTY(bool displayFastLALCeq READ displayFastLALCeq WRITE setDisplayFastLALCeq NOTIFY
                   displayFastLALCeqChanged)
    Q_PROPERTY(
        bool displayRawLALCeq READ displayRawLALCeq WRITE setDisplayRawLALCeq NOTIFY displayRawLALCeqChanged)
    Q_PROPERTY(bool invertDBValues READ invertDBValues WRITE setInvertDBValues NOTIFY invertDBValuesChanged)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized NOTIFY initializedChanged)
    Q_PROPERTY(BaseSettings *baseSettings READ baseSettings CONSTANT)
    Q_PROPERTY(QString inputDeviceId READ inputDeviceId WRITE setInputDeviceId NOTIFY inputDeviceIdChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode NOTIFY postalCodeChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)
    Q_PROPERTY(QUrl logo READ logo WRITE setLogo NOTIFY logoChanged)
    Q_PROPERTY(QMLRoomModel *roomModel READ roomModel WRITE setRoomModel NOTIFY roomModelChanged)
    Q_PROPERTY(QMLRoomFilterModel *roomFilterModel READ roomFilterModel WRITE setRoomFilterModel NOTIFY
                   roomFilterModelChanged)

public:
    static ApplicationSettings *instance();

    explicit ApplicationSettings(QObject *p_parent = nullptr);
    ~ApplicationSettings() override;

    // Loads every setting and writes the missing defaults; p_reset treats every key as missing.
    void initSettings(bool p_reset);

    Q_INVOKABLE void filterRooms(const QString &p_filterString);
    Q_INVOKABLE void addRoom(const QString &p_roomName);
    Q_INVOKABLE void removeRoom(int p_index);

signals:
    void regMaxdBCChanged(int p_value);
    void regMaxdBAChanged(int p_value);
    void displaySpectrumsChanged(bool p_value);
    void displayGraphsChanged(bool p_value);
    void displayFastLALCeqChanged(bool p_value);
    void displayRawLALCeqChanged(bool p_value);
    void invertDBValuesChanged(bool p_value);
    void initializedChanged();
    void inputDeviceIdChanged(const QString &p_value);
    void addressChanged(const QString &p_value);
    void postalCodeChanged(const QString &p_value);
    void cityChanged(const QString &p_value);
    void countryChanged(const QString &p_value);
    void roomFilterModelChanged();
    void roomModelChanged();
    void logoChanged();

public slots:
    // Remote properties that are stored: compare, write the key, then store and signal.
    void setEstablishment(QString p_value) override;
    void setRoomIndex(int p_value) override;
    void setRecordIntegrationTime(int p_value) override;
    void setSlowIntegrationTime(int p_value) override;
    void setAdultModeEnabled(bool p_value) override;
    void setConcertModeEnabled(bool p_value) override;
    void setRecordTimerEnabled(bool p_value) override;
    void setMaxdBA(int p_value) override;
    void setMaxdBC(int p_value) override;
    void setRecordTimerStartTime(QString p_value) override;
    void setRecordTimerEndTime(QString p_value) override;
    void setContinuousModeTriggerValue(int p_value) override;
    void setContinuousModeTriggerTime(int p_value) override;

    // What a replica's push reaches: checked, kept in memory only.
    void setFastIntegrationTime(int p_value) override;
    // Colours: kept in memory only; an invalid colour is refused.
    void setIdleColor(QColor p_value) override;
    void setLowLevelColor(QColor p_value) override;
    void setMiddleLevelColor(QColor p_value) override;
    void setHighLevelColor(QColor p_value) override;
    void setFastIntegrationTime(double p_value);

    int regMaxdBC() const;
    int regMaxdBA() const;

    bool displaySpectrums() const;
    void setDisplaySpectrums(bool p_value);
    bool displayGraphs() const;
    void setDisplayGraphs(bool p_value);
    bool displayFastLALCeq() const;
    void setDisplayFastLALCeq(bool p_value);
    bool displayRawLALCeq() const;
    void setDisplayRawLALCeq(bool p_value);
    bool invertDBValues() const;
    void setInvertDBValues(bool p_value);
    bool initialized() const;
    void setInitialized(bool p_value);

    BaseSettings *baseSettings() const;

    QString inputDeviceId() const;
    void setInputDeviceId(const QString &p_value);
    QString address() const;
    void setAddress(const QString &p_value);
    QString postalCode() const;
    void setPostalCode(const QString &p_value);
    QString city() const;
    void setCity(const QString &p_value);
    QString country() const;
    void setCountry(const QString &p_value);
    QUrl logo() const;
    void setLogo(const QUrl &p_value);

    QMLRoomModel *roomModel() const;
    void setRoomModel(QMLRoomModel *p_value);
    QMLRoomFilterModel *roomFilterModel() const;
    void setRoomFilterModel(QMLRoomFilterModel *p_value);

private:
    bool accepts(const char *p_name, int p_value, int p_min, int p_max) const;
    static bool acceptsColour(const char *p_name, const QColor &p_value);
    template <typename T> bool storeChanged(const T &p_current, const T &p_value, const QString &p_key);
    bool storedBool(const QString &p_key) const;
    void writeFlag(const QString &p_key, bool p_value, void (ApplicationSettings::*p_signal)(bool));
    void writeText(const QString &p_key, const QString &p_value,
                   void (ApplicationSettings::*p_signal)(const QString &));
    void applyAudienceMaxima(bool p_adult);
    void storeRooms();
    void sortRooms();

    std::unique_ptr<BaseSettings> m_ownedBaseSettings;
    std::unique_ptr<QMLRoomModel> m_ownedRoomModel;
    std::unique_ptr<QMLRoomFilterModel> m_ownedRoomFilterModel;
    QMLRoomModel *m_roomModel = nullptr;
    QMLRoomFilterModel *m_roomFilterModel = nullptr;
    bool m_loading = false;
};
