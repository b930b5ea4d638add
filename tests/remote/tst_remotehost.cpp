// Remote mode over loopback: what a replica client sees and may do, switching on and off, the port,
// the allowed peers and a port that cannot be listened on.
#include "advancedaudiodevice.h"
#include "applicationsettings.h"
#include "appmgr.h"
#include "qmlaudioinputmodel.h"
#include "qmlinterface.h"
#include "qmlrealtimemodel.h"
#include "remotepeerserver.h"
#include "rep_applicationsettings_replica.h"
#include "rep_qmlaudiointerface_replica.h"
#include "rep_qmlaudiointerface_source.h"
#include "messagelog.h"

#include <QAbstractItemModelReplica>
#include <QMutex>
#include <QCoreApplication>
#include <QProcess>
#include <QRemoteObjectNode>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, 0) ? probe.serverPort() : 0;
}

QUrl loopback(quint16 p_port)
{
    return QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(p_port));
}

bool portAccepts(quint16 p_port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, p_port);
    return socket.waitForConnected(1000);
}

// Everything the host publishes: the real settings, room list and models, and the plain simple
// source in place of the controller.
struct Fixture
{
    explicit Fixture(const QByteArray &p_misc)
    {
        static int counter = 0;
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO-remote-%1").arg(++counter));
        {
            QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
            const QList<QByteArray> lines = p_misc.split('\n');
            for (const QByteArray &line : lines) {
                const int eq = line.indexOf('=');
                if (eq > 0)
                    ini.setValue(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
            }
            ini.setValue(QStringLiteral("General/Rooms"), QStringList{"Grande salle", "Club"});
        }
        settings = std::make_unique<ApplicationSettings>();
        const QDateTime start = QDateTime::currentDateTime();
        for (int row = 0; row < 3; ++row)
            realTime.appendData(start.addSecs(60 * row), 90.0 + row, 100.0 + row, 91.0, 101.0);
        audioInputs.addDevice(&microphone);
    }

    QMLInterface::Published objects()
    {
        return {settings->baseSettings(),
                settings.get(),
                settings->roomModel(),
                &controller,
                &realTime,
                &audioInputs};
    }

    std::unique_ptr<ApplicationSettings> settings;
    QMLAudioInterfaceSimpleSource controller;
    QMLRealTimeModel realTime;
    AdvancedAudioDevice microphone{nullptr, QStringLiteral("umm-1"), QStringLiteral("UMM-6 Stage")};
    QMLAudioInputModel audioInputs;
};

QByteArray enabledAt(quint16 p_port, const QByteArray &p_extra = {})
{
    return "Misc/RemoteModeEnabled=true\nMisc/RemoteModePort=" + QByteArray::number(p_port) + "\n" + p_extra;
}

} // namespace

class TestRemoteHost : public QObject
{
    Q_OBJECT

private slots:
    void storedOnPublishesEverything();
    void storedOffListensNowhere();
    void offThenOnFollowsTheStoredPort();
    void portChangeWhileOnKeepsThePort();
    void pushedValuesReachTheSetters();
    void dynamicSourceReplicas_data();
    void dynamicSourceReplicas();
    void modelReplicasReadFollowAndWrite();
    void badPushesRefused_data();
    void badPushesRefused();
    void modelWrites_data();
    void modelWrites();
    void connectionsAreLogged();
    void allowedPeers_data();
    void allowedPeers();
    void peerMatching_data();
    void peerMatching();
    void defaultPeers_data();
    void defaultPeers();
    // Last: it creates the application manager.
    void listenFailureIsShown_data();
    void listenFailureIsShown();
};

void TestRemoteHost::storedOnPublishesEverything()
{
    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    fixture.settings->setRoomIndex(1);
    fixture.controller.setRawLAeq(87.25);
    QMLInterface remote(fixture.objects());
    QVERIFY(remote.running());
    QCOMPARE(remote.serverPort(), port);

    QRemoteObjectNode node;
    QVERIFY(node.connectToNode(loopback(port)));
    std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
    std::unique_ptr<QMLAudioInterfaceReplica> controller(node.acquire<QMLAudioInterfaceReplica>());
    QVERIFY(settings->waitForSource(5000));
    QVERIFY(controller->waitForSource(5000));
    QCOMPARE(settings->roomIndex(), 1);
    QCOMPARE(settings->maxdBA(), fixture.settings->maxdBA());
    QCOMPARE(settings->lowLevelColor(), fixture.settings->lowLevelColor());
    QCOMPARE(controller->rawLAeq(), 87.25);

    // A live value follows the source.
    QSignalSpy levels(controller.get(), &QMLAudioInterfaceReplica::rawLAeqChanged);
    fixture.controller.setRawLAeq(91.5);
    QVERIFY(levels.wait(5000));
    QCOMPARE(controller->rawLAeq(), 91.5);

    std::unique_ptr<QAbstractItemModelReplica> rooms(node.acquireModel(QStringLiteral("QMLRoomModel")));
    std::unique_ptr<QAbstractItemModelReplica> realTime(
        node.acquireModel(QStringLiteral("QMLRealTimeModel")));
    std::unique_ptr<QAbstractItemModelReplica> inputs(
        node.acquireModel(QStringLiteral("QMLAudioInputModel")));
    QTRY_VERIFY_WITH_TIMEOUT(rooms->isInitialized() && realTime->isInitialized() && inputs->isInitialized(),
                             5000);
    QCOMPARE(rooms->rowCount(), 2);
    QCOMPARE(realTime->rowCount(), 3);
    QCOMPARE(inputs->rowCount(), 1);
    QCOMPARE(rooms->roleNames().value(Qt::DisplayRole), QByteArray("display"));
    QTRY_COMPARE_WITH_TIMEOUT(rooms->data(rooms->index(1, 0), Qt::DisplayRole).toString(),
                              QStringLiteral("Club"), 5000);
    QCOMPARE(inputs->roleNames(), fixture.audioInputs.roleNames());
    QTRY_COMPARE_WITH_TIMEOUT(inputs->data(inputs->index(0, 0), 257).toString(),
                              QStringLiteral("UMM-6 Stage"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(realTime->data(realTime->index(2, 1), Qt::DisplayRole).toDouble(), 92.0, 5000);

    // The chart takes no data from a client.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refused remote write of display")));
    realTime->setData(realTime->index(2, 1), 50.0, Qt::DisplayRole);
    // A later push on the same connection has arrived, so the chart's request was handled before.
    controller->pushEventName(QStringLiteral("after the chart"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.controller.eventName(), QStringLiteral("after the chart"), 5000);
    QCOMPARE(fixture.realTime.data(fixture.realTime.index(2, 1), Qt::DisplayRole).toDouble(), 92.0);
}

void TestRemoteHost::storedOffListensNowhere()
{
    const quint16 port = freePort();
    Fixture fixture("Misc/RemoteModeEnabled=false\nMisc/RemoteModePort=" + QByteArray::number(port));
    QMLInterface remote(fixture.objects());
    QVERIFY(!remote.running());
    QVERIFY(!portAccepts(port));
}

void TestRemoteHost::offThenOnFollowsTheStoredPort()
{
    const quint16 first = freePort();
    Fixture fixture(enabledAt(first));
    QMLInterface remote(fixture.objects());
    BaseSettings *base = fixture.settings->baseSettings();

    QRemoteObjectNode node;
    node.connectToNode(loopback(first));
    std::unique_ptr<QMLAudioInterfaceReplica> controller(node.acquire<QMLAudioInterfaceReplica>());
    QVERIFY(controller->waitForSource(5000));

    QSignalSpy running(&remote, &QMLInterface::runningChanged);
    base->setRemoteModeEnabled(false);
    QCOMPARE(running.count(), 1);
    QVERIFY(!remote.running());
    QTRY_VERIFY_WITH_TIMEOUT(controller->state() != QRemoteObjectReplica::Valid, 5000);
    QVERIFY(!portAccepts(first));

    const quint16 second = freePort();
    base->setRemoteModePort(second);
    base->setRemoteModeEnabled(true);
    QVERIFY(remote.running());
    QCOMPARE(remote.serverPort(), second);
    QVERIFY(!portAccepts(first));

    // A new node on the new port reaches all five objects again: the host was made anew.
    QRemoteObjectNode fresh;
    fresh.connectToNode(loopback(second));
    std::unique_ptr<ApplicationSettingsReplica> settings(fresh.acquire<ApplicationSettingsReplica>());
    std::unique_ptr<QMLAudioInterfaceReplica> again(fresh.acquire<QMLAudioInterfaceReplica>());
    QVERIFY(settings->waitForSource(5000));
    QVERIFY(again->waitForSource(5000));
    for (const char *name : {"QMLRoomModel", "QMLRealTimeModel", "QMLAudioInputModel"}) {
        std::unique_ptr<QAbstractItemModelReplica> model(fresh.acquireModel(QString::fromLatin1(name)));
        QTRY_VERIFY_WITH_TIMEOUT(model->isInitialized(), 5000);
    }
}

void TestRemoteHost::portChangeWhileOnKeepsThePort()
{
    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    QMLInterface remote(fixture.objects());
    fixture.settings->baseSettings()->setRemoteModePort(freePort());
    QCOMPARE(remote.serverPort(), port);
    QVERIFY(portAccepts(port));
}

void TestRemoteHost::pushedValuesReachTheSetters()
{
    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    QMLInterface remote(fixture.objects());

    QRemoteObjectNode node;
    node.connectToNode(loopback(port));
    std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
    QVERIFY(settings->waitForSource(5000));

    QSignalSpy stored(fixture.settings.get(), &ApplicationSettings::maxdBAChanged);
    settings->pushMaxdBA(97);
    QVERIFY(stored.wait(5000));
    QCOMPARE(fixture.settings->maxdBA(), 97);
    QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("General/Adult/MaxdBA")).toInt(), 97);
    QTRY_COMPARE_WITH_TIMEOUT(settings->maxdBA(), 97, 5000);

    // A colour is taken as it comes; one that is no valid colour is logged and refused.
    settings->pushMiddleLevelColor(QColor(0x12, 0x34, 0x56));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.settings->middleLevelColor(), QColor(0x12, 0x34, 0x56), 5000);
    QTest::ignoreMessage(QtWarningMsg, "Setting middleLevelColor refused : no valid colour");
    settings->pushMiddleLevelColor(QColor());
    QSignalSpy barrier(fixture.settings.get(), &ApplicationSettings::establishmentChanged);
    settings->pushEstablishment(QStringLiteral("after the colour"));
    QVERIFY(barrier.wait(5000));
    QCOMPARE(fixture.settings->middleLevelColor(), QColor(0x12, 0x34, 0x56));
}

void TestRemoteHost::dynamicSourceReplicas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("propertyCount");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<QString>("pushSlot");
    QTest::addColumn<QString>("pushValue");
    QTest::newRow("settings") << "ApplicationSettings" << 18 << "roomIndex" << "pushEstablishment" << "Le Club";
    QTest::newRow("controller") << "QMLAudioInterface" << 27 << "rawLAeq" << "pushEventName" << "Gala";
}

// A client without the program's types (a separate process) reads every property of a source,
// sees a change arrive and pushes a value back.
void TestRemoteHost::dynamicSourceReplicas()
{
    QFETCH(QString, name);
    QFETCH(int, propertyCount);
    QFETCH(QString, watched);
    QFETCH(QString, pushSlot);
    QFETCH(QString, pushValue);

    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    fixture.controller.setOctaveFrequencies({31.0, 63.0});
    fixture.controller.setRecordState(QMLAudioInterfaceSource::StateIdle);
    fixture.controller.setElapsedTime(qint64(1) << 40);
    QMLInterface remote(fixture.objects());
    QVERIFY(remote.running());

    QProcess client;
    QStringList lines;
    QByteArray pending;
    connect(&client, &QProcess::readyReadStandardOutput, &client, [&] {
        pending += client.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
        }
    });
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(QStringLiteral(VESKARO_DYNAMIC_CLIENT),
                 {loopback(port).toString(), name, watched, pushSlot, pushValue});
    QVERIFY2(client.waitForStarted(10000), qPrintable(client.errorString()));
    const auto failure = [&] {
        return QStringLiteral("client output:\n%1\nclient log:\n%2")
            .arg(lines.join(QLatin1Char('\n')), QString::fromUtf8(client.readAllStandardError()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(lines.contains(QStringLiteral("ready")) || client.state() == QProcess::NotRunning,
                              qPrintable(failure()), 20000);
    QVERIFY2(lines.contains(QStringLiteral("ready")), qPrintable(failure()));

    QMap<QString, QStringList> properties; // name: type, value
    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(QLatin1String("property ")))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        properties.insert(parts.value(1), {parts.value(2), parts.mid(3).join(QLatin1Char(' '))});
    }
    QCOMPARE(properties.size(), propertyCount);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QVERIFY2(it.value().at(0) != QLatin1String("invalid"), qPrintable(it.key() + QLatin1Char('\n') + failure()));
    }

    QObject *source = nullptr;
    if (name == QLatin1String("ApplicationSettings")) {
        source = fixture.settings.get();
        QCOMPARE(properties.value(QStringLiteral("roomIndex")).at(1), QString::number(fixture.settings->roomIndex()));
        QCOMPARE(properties.value(QStringLiteral("maxdBA")).at(1), QString::number(fixture.settings->maxdBA()));
        QCOMPARE(properties.value(QStringLiteral("lowLevelColor")).at(1), QStringLiteral("#3dff33"));
        fixture.settings->setRoomIndex(fixture.settings->roomIndex() == 1 ? 0 : 1);
    } else {
        source = &fixture.controller;
        QCOMPARE(properties.value(QStringLiteral("recordMode")).at(1), QStringLiteral("ModeUndefined"));
        QCOMPARE(properties.value(QStringLiteral("recordState")).at(1), QStringLiteral("StateIdle"));
        QCOMPARE(properties.value(QStringLiteral("elapsedTime")).at(1), QString::number(qint64(1) << 40));
        QCOMPARE(properties.value(QStringLiteral("octaveFrequencies")).at(1), QStringLiteral("[31,63]"));
        fixture.controller.setRawLAeq(91.5);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(lines.contains(QStringLiteral("pushed")) || client.state() == QProcess::NotRunning,
                              qPrintable(failure()), 20000);
    QVERIFY2(lines.contains(QStringLiteral("pushed")), qPrintable(failure()));
    if (source == &fixture.controller)
        QVERIFY2(lines.contains(QStringLiteral("changed 91.5")), qPrintable(failure()));
    else
        QVERIFY2(lines.contains(QStringLiteral("changed %1").arg(fixture.settings->roomIndex())), qPrintable(failure()));

    const QByteArray property = pushSlot.mid(4, 1).toLower().toUtf8() + pushSlot.mid(5).toUtf8();
    QTRY_COMPARE_WITH_TIMEOUT(source->property(property.constData()).toString(), pushValue, 5000);
    QVERIFY(client.waitForFinished(10000));
    const QByteArray log = client.readAllStandardError();
    QVERIFY2(client.exitCode() == 0, log.constData());
    QVERIFY2(!log.contains("invalid type"), log.constData());
}

// The three models reach a client as model replicas built from what the host sends.
void TestRemoteHost::modelReplicasReadFollowAndWrite()
{
    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    QMLInterface remote(fixture.objects());
    QRemoteObjectNode node;
    QVERIFY(node.connectToNode(loopback(port)));
    std::unique_ptr<QAbstractItemModelReplica> rooms(node.acquireModel(QStringLiteral("QMLRoomModel")));
    std::unique_ptr<QAbstractItemModelReplica> realTime(node.acquireModel(QStringLiteral("QMLRealTimeModel")));
    std::unique_ptr<QAbstractItemModelReplica> inputs(node.acquireModel(QStringLiteral("QMLAudioInputModel")));
    QTRY_VERIFY_WITH_TIMEOUT(rooms->isInitialized() && realTime->isInitialized() && inputs->isInitialized(), 5000);

    // Every published role of every row reads as at the source.
    const auto sameData = [](QAbstractItemModel *p_source, QAbstractItemModel *p_replica) {
        if (p_source->rowCount() != p_replica->rowCount() || p_source->columnCount() != p_replica->columnCount())
            return false;
        const QList<int> roles = p_source->roleNames().keys();
        for (int row = 0; row < p_source->rowCount(); ++row) {
            for (int column = 0; column < p_source->columnCount(); ++column) {
                for (int role : roles) {
                    const QVariant expected = p_source->data(p_source->index(row, column), role);
                    const QVariant seen = p_replica->data(p_replica->index(row, column), role);
                    if (expected.isValid() && seen.toString() != expected.toString())
                        return false;
                }
            }
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sameData(fixture.settings->roomModel(), rooms.get()), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(sameData(&fixture.realTime, realTime.get()), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(sameData(&fixture.audioInputs, inputs.get()), 5000);

    // Changes arrive.
    fixture.realTime.appendData(QDateTime::currentDateTime().addSecs(300), 95.0, 105.0, 92.0, 102.0);
    QTRY_COMPARE_WITH_TIMEOUT(realTime->rowCount(), 4, 5000);
    fixture.settings->addRoom(QStringLiteral("Terrasse"));
    QTRY_COMPARE_WITH_TIMEOUT(rooms->rowCount(), 3, 5000);

    // A pushed value reaches the source model.
    inputs->setData(inputs->index(0, 0), QStringLiteral("SN-42"), QMLAudioInputModel::SerialRole);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.microphone.serialNumber(), QStringLiteral("SN-42"), 5000);
    rooms->setData(rooms->index(1, 0), QStringLiteral("Le Club"), Qt::DisplayRole);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.settings->roomModel()->stringList().at(1), QStringLiteral("Le Club"), 5000);
}

void TestRemoteHost::badPushesRefused_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key"); // the stored key; empty: kept in memory only

    QTest::newRow("maxdBA above the regulatory maximum") << QByteArray("maxdBA") << 200 << "General/Adult/MaxdBA";
    QTest::newRow("maxdBA just above") << QByteArray("maxdBA") << 103 << "General/Adult/MaxdBA";
    QTest::newRow("maxdBC above the regulatory maximum") << QByteArray("maxdBC") << 119 << "General/Adult/MaxdBC";
    QTest::newRow("maxdBA zero") << QByteArray("maxdBA") << 0 << "General/Adult/MaxdBA";
    QTest::newRow("negative record integration time")
        << QByteArray("recordIntegrationTime") << -5 << "Record/RecordIntegrationTime";
    QTest::newRow("zero slow integration time")
        << QByteArray("slowIntegrationTime") << 0 << "General/SlowIntegrationTime";
    QTest::newRow("huge slow integration time")
        << QByteArray("slowIntegrationTime") << 1000000000 << "General/SlowIntegrationTime";
    QTest::newRow("negative fast integration time") << QByteArray("fastIntegrationTime") << -3 << "";
    QTest::newRow("negative trigger value")
        << QByteArray("continuousModeTriggerValue") << -1 << "Record/TriggerValue";
    QTest::newRow("trigger value out of reach")
        << QByteArray("continuousModeTriggerValue") << 500 << "Record/TriggerValue";
    QTest::newRow("zero trigger time") << QByteArray("continuousModeTriggerTime") << 0 << "Record/TriggerTime";
    QTest::newRow("huge trigger time")
        << QByteArray("continuousModeTriggerTime") << 1000000000 << "Record/TriggerTime";
}

// A value that QML could not set cannot come in from a replica either: it is logged and refused,
// and neither the source nor the settings file changes.
void TestRemoteHost::badPushesRefused()
{
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QString, key);

    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    QMLInterface remote(fixture.objects());
    QRemoteObjectNode node;
    node.connectToNode(loopback(port));
    std::unique_ptr<ApplicationSettingsReplica> replica(node.acquire<ApplicationSettingsReplica>());
    QVERIFY(replica->waitForSource(5000));

    ApplicationSettings *settings = fixture.settings.get();
    const int before = settings->property(property.constData()).toInt();
    QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
    const QVariant storedBefore = key.isEmpty() ? QVariant() : ini.value(key);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));

    const QByteArray slot = "push" + property.left(1).toUpper() + property.mid(1);
    QVERIFY(QMetaObject::invokeMethod(replica.get(), slot.constData(), Q_ARG(int, value)));
    // Requests are handled in their order: once the next one has arrived, this one was handled.
    QSignalSpy barrier(settings, &ApplicationSettings::establishmentChanged);
    replica->pushEstablishment(QStringLiteral("after %1").arg(QString::fromLatin1(property)));
    QVERIFY(barrier.wait(5000));

    QCOMPARE(settings->property(property.constData()).toInt(), before);
    if (!key.isEmpty()) {
        ini.sync();
        QCOMPARE(ini.value(key), storedBefore);
    }
    QCOMPARE(replica->property(property.constData()).toInt(), before);
}

void TestRemoteHost::modelWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected"); // what the source holds afterwards; invalid: as before
    QTest::addColumn<bool>("refused");      // logged and refused

    const QString rooms = QStringLiteral("QMLRoomModel");
    QTest::newRow("room renamed, trimmed") << rooms << int(Qt::DisplayRole) << QVariant(QStringLiteral("  Terrasse "))
                                           << QVariant(QStringLiteral("Terrasse")) << false;
    QTest::newRow("empty room name") << rooms << int(Qt::DisplayRole) << QVariant(QString()) << QVariant() << true;
    QTest::newRow("blank room name") << rooms << int(Qt::DisplayRole) << QVariant(QStringLiteral("   ")) << QVariant()
                                     << true;
    QTest::newRow("duplicate room name") << rooms << int(Qt::DisplayRole) << QVariant(QStringLiteral("Club"))
                                         << QVariant() << true;
    QTest::newRow("duplicate without diacritics") << rooms << int(Qt::DisplayRole)
                                                  << QVariant(QStringLiteral(" Clüb ")) << QVariant() << true;

    const QString inputs = QStringLiteral("QMLAudioInputModel");
    using M = QMLAudioInputModel;
    QTest::newRow("calibrated flag") << inputs << int(M::CalibratedRole) << QVariant(false) << QVariant(false) << false;
    QTest::newRow("custom-sensitivity flag") << inputs << int(M::HasCustomSensitivityRole) << QVariant(true)
                                             << QVariant(true) << false;
    QTest::newRow("sensitivity") << inputs << int(M::SensitivityRole) << QVariant(-42.5) << QVariant(-42.5) << false;
    QTest::newRow("sensitivity at the lower end") << inputs << int(M::SensitivityRole) << QVariant(-140.0)
                                                  << QVariant(-140.0) << false;
    QTest::newRow("sensitivity below the range") << inputs << int(M::SensitivityRole) << QVariant(-140.5) << QVariant()
                                                 << true;
    QTest::newRow("sensitivity above 0") << inputs << int(M::SensitivityRole) << QVariant(12.0) << QVariant() << true;
    QTest::newRow("sensitivity NaN") << inputs << int(M::SensitivityRole)
                                     << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant() << true;
    QTest::newRow("sensitivity infinite") << inputs << int(M::SensitivityRole)
                                          << QVariant(std::numeric_limits<double>::infinity()) << QVariant() << true;
    QTest::newRow("serial number") << inputs << int(M::SerialRole) << QVariant(QStringLiteral("SN-0042"))
                                   << QVariant(QStringLiteral("SN-0042")) << false;
    QTest::newRow("calibration date") << inputs << int(M::CalibrationDateTimeRole)
                                      << QVariant(QDateTime(QDate(2020, 1, 1), QTime(12, 0))) << QVariant() << true;
    QTest::newRow("identifier") << inputs << int(M::IdRole) << QVariant(QStringLiteral("umm-forged")) << QVariant()
                                << true;
    QTest::newRow("sample rate") << inputs << int(M::SampleRateRole) << QVariant(44100) << QVariant() << true;

    QTest::newRow("chart point") << QStringLiteral("QMLRealTimeModel") << int(Qt::DisplayRole) << QVariant(50.0)
                                 << QVariant() << true;
}

// A model replica writes what the window may ask for, checked as the window's writes are; every
// other write is logged and refused, and the source keeps its value.
void TestRemoteHost::modelWrites()
{
    QFETCH(QString, model);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(bool, refused);

    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    fixture.microphone.setSensitivity(-30.0, false);
    fixture.microphone.setCalibrated(true);
    QMLInterface remote(fixture.objects());
    QRemoteObjectNode node;
    node.connectToNode(loopback(port));
    std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
    std::unique_ptr<QAbstractItemModelReplica> replica(node.acquireModel(model));
    QVERIFY(settings->waitForSource(5000));
    QTRY_VERIFY_WITH_TIMEOUT(replica->isInitialized(), 5000);
    // The chart's column 1 holds a level; the lists have one column.
    const int column = model == QLatin1String("QMLRealTimeModel") ? 1 : 0;
    QTRY_VERIFY_WITH_TIMEOUT(replica->data(replica->index(0, column), role).isValid(), 5000);

    QAbstractItemModel *source = model == QLatin1String("QMLRoomModel")
        ? static_cast<QAbstractItemModel *>(fixture.settings->roomModel())
        : model == QLatin1String("QMLAudioInputModel") ? static_cast<QAbstractItemModel *>(&fixture.audioInputs)
                                                       : &fixture.realTime;
    const QVariant before = source->data(source->index(0, column), role);
    const QStringList storedRooms = fixture.settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList();
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refused")));
    else
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Refused")));
    replica->setData(replica->index(0, column), value, role);
    QSignalSpy barrier(fixture.settings.get(), &ApplicationSettings::establishmentChanged);
    settings->pushEstablishment(QStringLiteral("after the write"));
    QVERIFY(barrier.wait(5000));

    QCOMPARE(source->data(source->index(0, column), role), expected.isValid() ? expected : before);
    if (role == QMLAudioInputModel::SensitivityRole && !refused)
        QVERIFY(fixture.microphone.isCustomSensitivity());
    // A renamed row is stored with the next change of the list.
    QCOMPARE(fixture.settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList(), storedRooms);
}

void TestRemoteHost::connectionsAreLogged()
{
    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    QMLInterface remote(fixture.objects());

    const QRegularExpression connected(QStringLiteral("^Remote connection from 127\\.0\\.0\\.1:\\d+$"));
    const QRegularExpression disconnected(QStringLiteral("^Remote disconnection from 127\\.0\\.0\\.1:\\d+$"));
    QTest::ignoreMessage(QtInfoMsg, connected);
    QTest::ignoreMessage(QtInfoMsg, disconnected);
    const MessageLog log;
    {
        QRemoteObjectNode node;
        node.connectToNode(loopback(port));
        std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
        QVERIFY(settings->waitForSource(5000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(disconnected), 5000);
}

void TestRemoteHost::allowedPeers_data()
{
    QTest::addColumn<QByteArray>("peers"); // the stored list; empty for none stored
    QTest::addColumn<bool>("reached");

    QTest::newRow("default list") << QByteArray() << true;
    QTest::newRow("the address") << QByteArray("127.0.0.1") << true;
    QTest::newRow("loopback network") << QByteArray("127.0.0.0/8") << true;
    QTest::newRow("among others") << QByteArray("192.168.7.0/24, 127.0.0.1") << true;
    QTest::newRow("another subnet") << QByteArray("10.255.255.0/24") << false;
    QTest::newRow("no address") << QByteArray("somewhere") << false;
    QTest::newRow("stored empty") << QByteArray("\"\"") << false;
}

void TestRemoteHost::allowedPeers()
{
    QFETCH(QByteArray, peers);
    QFETCH(bool, reached);

    const quint16 port = freePort();
    Fixture fixture(enabledAt(port));
    if (!peers.isEmpty()) {
        QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
        ini.setValue(QMLInterface::allowedPeersKey,
                     peers == "\"\"" ? QStringList() : QString::fromUtf8(peers).split(QLatin1Char(',')));
    }
    fixture.settings->baseSettings()->sync();
    if (peers == "somewhere")
        QTest::ignoreMessage(QtWarningMsg, "Remote mode : allowed peer ignored, not an address : somewhere");
    if (!reached)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Remote connection refused from 127\\.0\\.0\\.1:")));
    QMLInterface remote(fixture.objects());
    QVERIFY(remote.running());

    QRemoteObjectNode node;
    node.connectToNode(loopback(port));
    std::unique_ptr<ApplicationSettingsReplica> settings(node.acquire<ApplicationSettingsReplica>());
    QCOMPARE(settings->waitForSource(reached ? 5000 : 1500), reached);
}

void TestRemoteHost::peerMatching_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("inside /24") << QStringList{"192.168.1.0/24"} << "192.168.1.200" << true;
    QTest::newRow("outside /24") << QStringList{"192.168.1.0/24"} << "192.168.2.1" << false;
    QTest::newRow("single host") << QStringList{"10.0.0.7"} << "10.0.0.7" << true;
    QTest::newRow("neighbour of host") << QStringList{"10.0.0.7"} << "10.0.0.8" << false;
    QTest::newRow("mapped IPv4") << QStringList{"10.0.0.0/8"} << "::ffff:10.1.2.3" << true;
    QTest::newRow("IPv6 loopback") << QStringList{"::1"} << "::1" << true;
    QTest::newRow("nothing allowed") << QStringList{} << "127.0.0.1" << false;
}

void TestRemoteHost::peerMatching()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, peer);
    QFETCH(bool, allowed);

    RemotePeerServer server;
    QStringList invalid;
    server.setAllowedPeers(RemotePeerServer::parsePeers(entries, &invalid));
    QVERIFY(invalid.isEmpty());
    QCOMPARE(server.isAllowed(QHostAddress(peer)), allowed);
}

void TestRemoteHost::defaultPeers_data()
{
    QTest::addColumn<QString>("interfaceSubnet");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("home /24") << "192.168.1.0/24" << true;
    QTest::newRow("private /16") << "10.8.0.0/16" << true;
    QTest::newRow("private /8 VPN") << "10.0.0.0/8" << false;
    QTest::newRow("172.16/12 too wide") << "172.16.0.0/12" << false;
    QTest::newRow("172.20 /24") << "172.20.5.0/24" << true;
    QTest::newRow("public /24") << "8.8.8.0/24" << false;
    QTest::newRow("shared address space") << "100.64.0.0/24" << false;
    QTest::newRow("link-local v4") << "169.254.0.0/16" << true;
    QTest::newRow("link-local v6") << "fe80::/64" << true;
    QTest::newRow("unique-local /48") << "fd12:3456:789a::/48" << true;
    QTest::newRow("unique-local /64") << "fd12:3456:789a:1::/64" << true;
    QTest::newRow("unique-local /8 too wide") << "fd00::/8" << false;
    QTest::newRow("global v6") << "2001:db8:1::/64" << false;
}

// Without a stored list only the loopback and the machine's own small private networks may
// connect.
void TestRemoteHost::defaultPeers()
{
    QFETCH(QString, interfaceSubnet);
    QFETCH(bool, allowed);
    const RemotePeerServer::Subnet subnet = QHostAddress::parseSubnet(interfaceSubnet);
    QVERIFY(!subnet.first.isNull());
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Remote mode : network .* left out")));
    const QList<RemotePeerServer::Subnet> peers = RemotePeerServer::defaultPeersOf({subnet});
    QCOMPARE(peers.contains(subnet), allowed);
    QVERIFY(peers.contains(RemotePeerServer::Subnet(QHostAddress(QStringLiteral("127.0.0.0")), 8)));
    QVERIFY(peers.contains(RemotePeerServer::Subnet(QHostAddress(QHostAddress::LocalHostIPv6), 128)));
    QCOMPARE(peers.size(), allowed ? 3 : 2);

    // What this machine's interfaces give follows the same rule.
    for (const RemotePeerServer::Subnet &peer : RemotePeerServer::defaultPeers()) {
        const bool v4 = peer.first.protocol() == QAbstractSocket::IPv4Protocol;
        QVERIFY2(peer.second >= (v4 ? 16 : 48) || peer.first.isLoopback(),
                 qPrintable(QStringLiteral("%1/%2").arg(peer.first.toString()).arg(peer.second)));
    }
}

void TestRemoteHost::listenFailureIsShown_data()
{
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<int>("port");
    QTest::newRow("port in use") << true << 0;
    QTest::newRow("port out of range") << false << 70000;
}

void TestRemoteHost::listenFailureIsShown()
{
    QFETCH(bool, portTaken);
    QFETCH(int, port);

    QTcpServer taken;
    if (portTaken) {
        QVERIFY(taken.listen(QHostAddress::AnyIPv4, 0));
        port = taken.serverPort();
    }
    Fixture fixture("Misc/RemoteModeEnabled=false\nMisc/RemoteModePort=" + QByteArray::number(port));
    QMLInterface remote(fixture.objects());

    // The application manager's own message handler takes over the log from here on.
    QSignalSpy messages(AppMgr::instance(), &AppMgr::messageChanged);
    fixture.settings->baseSettings()->setRemoteModeEnabled(true);
    QVERIFY(!remote.running());
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.at(0).at(0).toString().startsWith(
        QStringLiteral("Remote mode could not listen on port %1").arg(port)));
    QCOMPARE(fixture.settings->baseSettings()->value(QMLInterface::enabledKey).toBool(), true);

    // Once the port is free, switching off and on again listens.
    taken.close();
    fixture.settings->baseSettings()->setRemoteModeEnabled(false);
    if (portTaken) {
        fixture.settings->baseSettings()->setRemoteModeEnabled(true);
        QVERIFY(remote.running());
        QVERIFY(portAccepts(quint16(port)));
    }
}

QTEST_GUILESS_MAIN(TestRemoteHost)
#include "tst_remotehost.moc"
