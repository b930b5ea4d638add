// The two remote interfaces: initial values, the compare-store-signal rule of the simple sources,
// and what a replica on a loopback host sees and may request.
#include "rep_applicationsettings_replica.h"
#include "rep_applicationsettings_source.h"
#include "rep_qmlaudiointerface_replica.h"
#include "rep_qmlaudiointerface_source.h"

#include <QRemoteObjectHost>
#include <QRemoteObjectNode>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

using AudioSource = QMLAudioInterfaceSimpleSource;

// A controller stand-in that, like the real one, overrides the record-state setter.
class StateSource : public AudioSource
{
    Q_OBJECT
public:
    using AudioSource::AudioSource;
    void setRecordState(RecordState p_value) override
    {
        requested.append(p_value);
        AudioSource::setRecordState(p_value);
    }
    QList<RecordState> requested;
};

QUrl freeLoopbackUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
    return QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(probe.serverPort()));
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestRemoteInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initialValues_data();
    void initialValues();
    void enumerationValues();
    void signatures_data();
    void signatures();
    void equalValueEmitsNothing();
    void nanAlwaysCounts();
    void replicaSeesValuesAndPushesReachSetters();
};

void TestRemoteInterfaces::initialValues_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // The settings interface.
    QTest::newRow("establishment") << "S:establishment" << QVariant(QString());
    QTest::newRow("roomIndex") << "S:roomIndex" << QVariant(-1);
    QTest::newRow("recordIntegrationTime") << "S:recordIntegrationTime" << QVariant(0);
    QTest::newRow("slowIntegrationTime") << "S:slowIntegrationTime" << QVariant(0);
    QTest::newRow("fastIntegrationTime") << "S:fastIntegrationTime" << QVariant(0);
    QTest::newRow("adultModeEnabled") << "S:adultModeEnabled" << QVariant(false);
    QTest::newRow("concertModeEnabled") << "S:concertModeEnabled" << QVariant(false);
    QTest::newRow("recordTimerEnabled") << "S:recordTimerEnabled" << QVariant(false);
    QTest::newRow("maxdBA") << "S:maxdBA" << QVariant(0);
    QTest::newRow("maxdBC") << "S:maxdBC" << QVariant(0);
    QTest::newRow("recordTimerStartTime") << "S:recordTimerStartTime" << QVariant(QString());
    QTest::newRow("recordTimerEndTime") << "S:recordTimerEndTime" << QVariant(QString());
    QTest::newRow("continuousModeTriggerValue") << "S:continuousModeTriggerValue" << QVariant(0);
    QTest::newRow("continuousModeTriggerTime") << "S:continuousModeTriggerTime" << QVariant(0);
    QTest::newRow("idleColor") << "S:idleColor" << QVariant(QColor());
    QTest::newRow("lowLevelColor") << "S:lowLevelColor" << QVariant(QColor());
    QTest::newRow("middleLevelColor") << "S:middleLevelColor" << QVariant(QColor());
    QTest::newRow("highLevelColor") << "S:highLevelColor" << QVariant(QColor());

    // The controller interface.
    QTest::newRow("recordMode") << "A:recordMode" << QVariant(-1);
    QTest::newRow("recordState") << "A:recordState" << QVariant(-1);
    QTest::newRow("deviceIndex") << "A:deviceIndex" << QVariant(-1);
    QTest::newRow("audioRecording") << "A:audioRecording" << QVariant(false);
    QTest::newRow("audioMeasuring") << "A:audioMeasuring" << QVariant(false);
    QTest::newRow("eventName") << "A:eventName" << QVariant(QString());
    QTest::newRow("correctionName") << "A:correctionName" << QVariant(QString());
    QTest::newRow("elapsedTime") << "A:elapsedTime" << QVariant(qint64(0));
    for (const char *name : {"octaveFrequencies", "octaveASpectrums", "octaveCSpectrums"})
        QTest::newRow(name) << QStringLiteral("A:%1").arg(name) << QVariant::fromValue(QList<double>());
    for (const char *name :
         {"rawLAeq", "fastLAeq", "slowLAeq", "slowMaxLAeq", "rawLCeq", "fastLCeq", "slowLCeq", "slowMaxLCeq"})
        QTest::newRow(name) << QStringLiteral("A:%1").arg(name) << QVariant(0.0);
    for (const char *name : {"fastLAeqThemeIndex", "slowLAeqThemeIndex", "fastLCeqThemeIndex",
                             "slowLCeqThemeIndex", "lAeqOverrunCount", "lCeqOverrunCount"})
        QTest::newRow(name) << QStringLiteral("A:%1").arg(name) << QVariant(0);
    QTest::newRow("lAeqOverrunTime") << "A:lAeqOverrunTime" << QVariant(qint64(0));
    QTest::newRow("lCeqOverrunTime") << "A:lCeqOverrunTime" << QVariant(qint64(0));
}

void TestRemoteInterfaces::initialValues()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    ApplicationSettingsSimpleSource settings;
    QMLAudioInterfaceSimpleSource audio;
    QObject *object = property.startsWith(QLatin1String("S:")) ? static_cast<QObject *>(&settings) : &audio;
    const QByteArray name = property.mid(2).toLatin1();

    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    QVERIFY2(index >= 0, name.constData());
    const QMetaProperty metaProperty = meta->property(index);
    // The default access: written through the setter, signalled, pushed through "push" + Name.
    QVERIFY(metaProperty.isWritable());
    QVERIFY(metaProperty.hasNotifySignal());
    QCOMPARE(metaProperty.notifySignal().name(), name + "Changed");
    const QByteArray push = "push" + name.left(1).toUpper() + name.mid(1);
    bool pushSlot = false;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        pushSlot = pushSlot
            || (method.methodType() == QMetaMethod::Slot && method.name() == push && method.parameterCount() == 1
                && method.parameterMetaType(0) == metaProperty.metaType());
    }
    QVERIFY2(pushSlot, push.constData());

    QVariant value = metaProperty.read(object);
    if (metaProperty.isEnumType())
        value = QVariant(value.toInt());
    QCOMPARE(value, expected);
}

void TestRemoteInterfaces::enumerationValues()
{
    const QMetaObject &meta = QMLAudioInterfaceSource::staticMetaObject;
    const QMetaEnum mode = meta.enumerator(meta.indexOfEnumerator("RecordMode"));
    const QMetaEnum state = meta.enumerator(meta.indexOfEnumerator("RecordState"));
    QVERIFY(mode.isValid() && state.isValid());
    QVERIFY(!mode.isFlag() && !mode.isScoped() && !state.isFlag() && !state.isScoped());

    const QList<QPair<const char *, int>> modes = {
        {"ModeUndefined", -1}, {"ModeAutomatic", 0}, {"ModeConcert", 1}, {"ModeRehearsals", 2}};
    QCOMPARE(mode.keyCount(), modes.size());
    for (const auto &[key, value] : modes)
        QCOMPARE(mode.keyToValue(key), value);

    const QList<QPair<const char *, int>> states = {
        {"StateUndefined", -1},          {"StateIdle", 0},
        {"StateRoomCorrection", 1},      {"StateRoomCorrectionPaused", 2},
        {"StateRoomCorrectionDone", 3},  {"StateRoomCorrectionValidated", 4},
        {"StateConsoleCorrection", 5},   {"StateConsoleCorrectionDone", 6},
        {"StateReadyForMeasurement", 7}, {"StateMeasurement", 8}};
    QCOMPARE(state.keyCount(), states.size());
    for (const auto &[key, value] : states)
        QCOMPARE(state.keyToValue(key), value);

    QCOMPARE(ApplicationSettingsSource::staticMetaObject.propertyCount() -
                 QObject::staticMetaObject.propertyCount(),
             18);
    QCOMPARE(meta.propertyCount() - QObject::staticMetaObject.propertyCount(), 27);
}

void TestRemoteInterfaces::signatures_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("settings") << QByteArray("ApplicationSettings")
                              << QByteArray("747b88acdc020624e088d0b5f564f11833adb4c7");
    QTest::newRow("controller") << QByteArray("QMLAudioInterface")
                                << QByteArray("ce8eb5ca2f4e4398e6f8511a64a1662090b2d1f6");
}

// The hash of each definition, from which every peer's replica is generated: a change of a name,
// a type, the order or an access breaks every client.
void TestRemoteInterfaces::signatures()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, signature);
    const QMetaObject &meta = type == "ApplicationSettings" ? ApplicationSettingsSource::staticMetaObject
                                                            : QMLAudioInterfaceSource::staticMetaObject;
    const auto info = [&meta](const char *p_name) {
        const int index = meta.indexOfClassInfo(p_name);
        return index >= 0 ? QByteArray(meta.classInfo(index).value()) : QByteArray();
    };
    QCOMPARE(info("RemoteObject Type"), type);
    QCOMPARE(info("RemoteObject Signature"), signature);
}

void TestRemoteInterfaces::equalValueEmitsNothing()
{
    ApplicationSettingsSimpleSource settings;
    QSignalSpy establishment(&settings, &ApplicationSettingsSource::establishmentChanged);
    QSignalSpy room(&settings, &ApplicationSettingsSource::roomIndexChanged);
    QSignalSpy colour(&settings, &ApplicationSettingsSource::idleColorChanged);

    settings.setEstablishment(QString());
    settings.setEstablishment(QLatin1String(""));
    settings.setRoomIndex(-1);
    settings.setIdleColor(QColor());
    QCOMPARE(establishment.count() + room.count() + colour.count(), 0);

    settings.setRoomIndex(2);
    settings.setRoomIndex(2);
    settings.setIdleColor(QColor(0xff, 0xff, 0xff));
    settings.setIdleColor(QColor(QStringLiteral("#ffffff")));
    QCOMPARE(room.count(), 1);
    QCOMPARE(room.first().first().toInt(), 2);
    QCOMPARE(colour.count(), 1);

    AudioSource audio;
    QSignalSpy mode(&audio, &QMLAudioInterfaceSource::recordModeChanged);
    QSignalSpy bands(&audio, &QMLAudioInterfaceSource::octaveFrequenciesChanged);
    audio.setRecordMode(QMLAudioInterfaceSource::ModeUndefined);
    audio.setRecordMode(QMLAudioInterfaceSource::ModeConcert);
    audio.setRecordMode(QMLAudioInterfaceSource::ModeConcert);
    audio.setOctaveFrequencies({31.5, 63.0});
    audio.setOctaveFrequencies({31.5, 63.0});
    audio.setOctaveFrequencies({31.5});
    QCOMPARE(mode.count(), 1);
    QCOMPARE(bands.count(), 2);
}

void TestRemoteInterfaces::nanAlwaysCounts()
{
    AudioSource audio;
    QSignalSpy level(&audio, &QMLAudioInterfaceSource::rawLAeqChanged);
    QSignalSpy spectrum(&audio, &QMLAudioInterfaceSource::octaveASpectrumsChanged);

    audio.setRawLAeq(notANumber);
    audio.setRawLAeq(notANumber);
    QCOMPARE(level.count(), 2);
    QVERIFY(std::isnan(audio.rawLAeq()));
    audio.setRawLAeq(80.5);
    audio.setRawLAeq(80.5);
    QCOMPARE(level.count(), 3);

    audio.setOctaveASpectrums({70.0, notANumber});
    audio.setOctaveASpectrums({70.0, notANumber});
    QCOMPARE(spectrum.count(), 2);
}

void TestRemoteInterfaces::replicaSeesValuesAndPushesReachSetters()
{
    const QUrl url = freeLoopbackUrl();
    QVERIFY(url.isValid());

    ApplicationSettingsSimpleSource settings;
    settings.setRoomIndex(3);
    settings.setMaxdBA(102);
    settings.setLowLevelColor(QColor(0x3d, 0xff, 0x33));
    StateSource audio;
    audio.setOctaveFrequencies({31.5, 63.0, 125.0});
    audio.setEventName(QStringLiteral("Concert"));

    QRemoteObjectHost host(url);
    QVERIFY(host.enableRemoting(&settings, QStringLiteral("ApplicationSettings")));
    QVERIFY(host.enableRemoting(&audio, QStringLiteral("QMLAudioInterface")));

    QRemoteObjectNode client;
    QVERIFY(client.connectToNode(url));
    QScopedPointer<ApplicationSettingsReplica> settingsReplica(
        client.acquire<ApplicationSettingsReplica>(QStringLiteral("ApplicationSettings")));
    QScopedPointer<QMLAudioInterfaceReplica> audioReplica(
        client.acquire<QMLAudioInterfaceReplica>(QStringLiteral("QMLAudioInterface")));
    QVERIFY(settingsReplica->waitForSource(5000));
    QVERIFY(audioReplica->waitForSource(5000));

    QCOMPARE(settingsReplica->roomIndex(), 3);
    QCOMPARE(settingsReplica->maxdBA(), 102);
    QCOMPARE(settingsReplica->lowLevelColor(), QColor(0x3d, 0xff, 0x33));
    QCOMPARE(audioReplica->octaveFrequencies(), QList<double>({31.5, 63.0, 125.0}));
    QCOMPARE(audioReplica->eventName(), QStringLiteral("Concert"));
    QCOMPARE(int(audioReplica->recordState()), -1);

    // A replica's request arrives at the source's virtual setter, as a QML write does.
    audioReplica->pushRecordState(QMLAudioInterfaceReplica::StateRoomCorrection);
    QTRY_COMPARE(audio.requested.size(), 1);
    QCOMPARE(audio.requested.first(), QMLAudioInterfaceSource::StateRoomCorrection);
    QTRY_COMPARE(int(audioReplica->recordState()), int(QMLAudioInterfaceSource::StateRoomCorrection));

    // A value that no subclass overrides only changes memory and is signalled back.
    QSignalSpy fast(&settings, &ApplicationSettingsSource::fastIntegrationTimeChanged);
    settingsReplica->pushFastIntegrationTime(5);
    QTRY_COMPARE(settings.fastIntegrationTime(), 5);
    QCOMPARE(fast.count(), 1);
    QTRY_COMPARE(settingsReplica->fastIntegrationTime(), 5);

    // Source-side changes reach the replica.
    audio.setRawLAeq(93.25);
    QTRY_COMPARE(audioReplica->rawLAeq(), 93.25);
}

QTEST_GUILESS_MAIN(TestRemoteInterfaces)
#include "tst_remoteinterfaces.moc"
