// Remote mode with the real settings, controller and models (over a fake system of two
// microphones) and a client in a process of its own, as an outside tool is (with the replica
// classes generated from src/*.rep, or with dynamic replicas): what it reads, what it may change
// and what it may not.

#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include "../controller/controllerfixture.h"
#include "basesettings.h"
#include "clientprocess.h"
#include "messagelog.h"
#include "qmlinterface.h"

namespace {

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, 0) ? probe.serverPort() : 0;
}

const QString settingsName = QStringLiteral("ApplicationSettings");
const QString controllerName = QStringLiteral("QMLAudioInterface");
const QString roomsName = QStringLiteral("QMLRoomModel");
const QString chartName = QStringLiteral("QMLRealTimeModel");
const QString inputsName = QStringLiteral("QMLAudioInputModel");

const QString typedClient = QStringLiteral(VESKARO_TYPED_CLIENT);
const QString guiClient = QStringLiteral(VESKARO_GUI_CLIENT);

// A value as the client writes it: a list as "a,b".
QString plainText(const QVariant &p_value)
{
    if (p_value.metaType() != QMetaType::fromType<QList<double>>())
        return p_value.toString();
    QStringList items;
    for (double item : p_value.value<QList<double>>())
        items << QString::number(item);
    return items.join(QLatin1Char(','));
}

// The properties a client reported, by "object.property": type, value.
QMap<QString, QStringList> reportedProperties(const ClientProcess &p_client)
{
    QMap<QString, QStringList> properties;
    for (const QStringList &line : p_client.linesStartingWith({QStringLiteral("property")}))
        properties.insert(line.value(1) + QLatin1Char('.') + line.value(2), line.mid(3));
    return properties;
}

} // namespace

class TestRemoteClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedReplicasInOneNode();
    void dynamicReplicasInOneNode();
    void resultsDoNotStick();
    void microphoneKeptWhileMeasuring_data();
    void microphoneKeptWhileMeasuring();

private:
    ApplicationSettings *settings() { return ApplicationSettings::instance(); }
    AdvancedAudioDevice *microphone(int p_row) const
    {
        return m_controller->audioInputModel()->deviceFromId(m_system.inputs.at(p_row).id);
    }
    // Publishes the real objects at a free port (once per test) and starts the client p_program
    // (typedClient or guiClient), which acquires p_objects.
    bool publishAndConnect(ClientProcess &p_client, const QString &p_program, const QStringList &p_objects);
    // Once a later request of the same client has arrived, every earlier one was handled.
    bool barrier(ClientProcess &p_client, const QString &p_eventName);

    FakeSystem m_system;
    std::unique_ptr<QMLAudioInterface> m_controller;
    std::unique_ptr<QMLInterface> m_remote;
    quint16 m_port = 0;
};

void TestRemoteClients::initTestCase()
{
    settings()->setEstablishment(QStringLiteral("Le Club"));
    settings()->addRoom(QStringLiteral("Grande salle"));
    settings()->addRoom(QStringLiteral("Club"));
}

void TestRemoteClients::init()
{
    m_system = FakeSystem();
    const QString id = freshMicrophoneId();
    m_system.plug(id, QStringLiteral("UMM-6 A"));
    m_system.plug(id + QStringLiteral("b"), QStringLiteral("UMM-6 B"));
    settings()->setInputDeviceId(QString());
    m_controller = std::make_unique<QMLAudioInterface>(nullptr, m_system.environment());
    markCalibrated(microphone(0), -30.0);
    markCalibrated(microphone(1), -25.0);
    QCOMPARE(m_controller->deviceIndex(), 0);
    m_controller->realTimeModel()->appendData(m_system.now, 90.0, 100.0, 91.0, 101.0);
}

void TestRemoteClients::cleanup()
{
    m_remote.reset();
    m_controller.reset();
}

bool TestRemoteClients::publishAndConnect(ClientProcess &p_client, const QString &p_program,
                                          const QStringList &p_objects)
{
    if (!m_remote) {
        m_port = freePort();
        BaseSettings *base = settings()->baseSettings();
        base->setRemoteModePort(m_port);
        base->setRemoteModeEnabled(true);
        m_remote = std::make_unique<QMLInterface>(QMLInterface::Published{
            base, settings(), settings()->roomModel(), m_controller.get(), m_controller->realTimeModel(),
            m_controller->audioInputModel()});
    }
    if (!m_remote->running())
        return false;
    if (!p_client.start(p_program, QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(m_port)), p_objects))
        return false;
    return p_client.waitFor({QStringLiteral("ready")});
}

bool TestRemoteClients::barrier(ClientProcess &p_client, const QString &p_eventName)
{
    p_client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushEventName"), p_eventName});
    return QTest::qWaitFor([&] { return m_controller->eventName() == p_eventName; }, 10000);
}

// A client built from the definitions as they stand in src/*.rep acquires all five objects in one
// node (no signature mismatch); what it may write arrives, the results it pushes do not: a fresh
// node reads the program's own values.
void TestRemoteClients::typedReplicasInOneNode()
{
    m_controller->QMLAudioInterfaceSimpleSource::setRawLAeq(87.5);
    m_controller->QMLAudioInterfaceSimpleSource::setSlowMaxLAeq(95.25);
    m_controller->QMLAudioInterfaceSimpleSource::setCorrectionName(QStringLiteral("Grande salle 1"));
    const QStringList everything = {settingsName, controllerName, QStringLiteral("model:") + roomsName,
                                    QStringLiteral("model:") + chartName, QStringLiteral("model:") + inputsName};
    {
        ClientProcess client;
        QVERIFY2(publishAndConnect(client, typedClient, everything), qPrintable(client.report()));
        for (const QString &name : {settingsName, controllerName, roomsName, chartName, inputsName})
            QVERIFY2(client.waitFor({QStringLiteral("valid"), name}, 0), qPrintable(name + client.report()));
        QVERIFY2(!client.log().contains("Signature mismatch"), client.log().constData());
        const QMap<QString, QStringList> properties = reportedProperties(client);
        QCOMPARE(properties.size(), 18 + 27);
        QCOMPARE(properties.value(settingsName + QStringLiteral(".lowLevelColor")),
                 QStringList({QStringLiteral("QColor"), QStringLiteral("#3dff33")}));
        QCOMPARE(properties.value(controllerName + QStringLiteral(".octaveFrequencies")),
                 QStringList({QStringLiteral("QList<double>"),
                              QStringLiteral("[31,63,125,250,500,1000,2000,4000,8000,16000]")}));
        QCOMPARE(properties.value(controllerName + QStringLiteral(".rawLAeq")).value(1), QStringLiteral("87.5"));
        QVERIFY2(client.waitFor({QStringLiteral("rows"), roomsName, QStringLiteral("2")}, 0), qPrintable(client.report()));
        QVERIFY2(client.waitFor({QStringLiteral("rows"), chartName, QStringLiteral("1")}, 0), qPrintable(client.report()));
        QVERIFY2(client.waitFor({QStringLiteral("rows"), inputsName, QStringLiteral("2")}, 0), qPrintable(client.report()));

        // What a person at the window may ask for arrives and comes back.
        client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushEventName"), QStringLiteral("Gala")});
        QVERIFY2(client.waitFor({QStringLiteral("changed"), controllerName, QStringLiteral("eventName"),
                                 QStringLiteral("Gala")}),
                 qPrintable(client.report()));
        QCOMPARE(m_controller->eventName(), QStringLiteral("Gala"));

        // Results pushed through the interface's own push slots are logged and refused.
        const MessageLog log;
        client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushRawLAeq"), QStringLiteral("12")});
        client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushSlowMaxLAeq"), QStringLiteral("1")});
        client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushCorrectionName"),
                     QStringLiteral("forged")});
        QVERIFY2(barrier(client, QStringLiteral("Gala 2")), qPrintable(client.report()));
        for (const char *property : {"rawLAeq", "slowMaxLAeq", "correctionName"})
            QVERIFY2(client.waitFor({QStringLiteral("pushed"), controllerName,
                                     QStringLiteral("push") + QChar::fromLatin1(property[0]).toUpper()
                                         + QLatin1String(property + 1)},
                                    0),
                     qPrintable(client.report()));
        for (const char *property : {"rawLAeq", "slowMaxLAeq", "correctionName"})
            QCOMPARE(log.count(QRegularExpression(
                         QStringLiteral("^Refused remote write of %1 : read-only for clients$").arg(property))),
                     1);
        QVERIFY2(client.quit(), qPrintable(client.report()));
    }

    ClientProcess fresh;
    QVERIFY2(publishAndConnect(fresh, typedClient, {controllerName}), qPrintable(fresh.report()));
    const QMap<QString, QStringList> properties = reportedProperties(fresh);
    QCOMPARE(properties.value(controllerName + QStringLiteral(".rawLAeq")).value(1), QStringLiteral("87.5"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".slowMaxLAeq")).value(1), QStringLiteral("95.25"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".correctionName")).value(1),
             QStringLiteral("Grande salle 1"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".eventName")).value(1), QStringLiteral("Gala 2"));
    QVERIFY2(fresh.quit(), qPrintable(fresh.report()));
}

// A client with dynamic replicas, Qt GUI and QList<double> registered acquires all five objects in
// one node: each becomes valid with every property readable, follows the program's changes and
// takes the values a person at the window could give.
void TestRemoteClients::dynamicReplicasInOneNode()
{
    ClientProcess client;
    QVERIFY2(publishAndConnect(client, guiClient,
                               {settingsName, controllerName, QStringLiteral("model:") + roomsName,
                                QStringLiteral("model:") + chartName, QStringLiteral("model:") + inputsName}),
             qPrintable(client.report()));
    for (const QString &name : {settingsName, controllerName, roomsName, chartName, inputsName})
        QVERIFY2(client.waitFor({QStringLiteral("valid"), name}, 0), qPrintable(name + client.report()));

    const QMap<QString, QStringList> properties = reportedProperties(client);
    QCOMPARE(properties.size(), 18 + 27);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QVERIFY2(it.value().value(0) != QLatin1String("invalid"), qPrintable(it.key() + client.report()));
    const QList<QPair<const char *, QString>> colours = {{"idleColor", QStringLiteral("#ffffff")},
                                                         {"lowLevelColor", QStringLiteral("#3dff33")},
                                                         {"middleLevelColor", QStringLiteral("#ffc000")},
                                                         {"highLevelColor", QStringLiteral("#ff0000")}};
    for (const auto &[colour, name] : colours)
        QCOMPARE(properties.value(settingsName + QLatin1Char('.') + QLatin1String(colour)),
                 QStringList({QStringLiteral("QColor"), name}));
    QCOMPARE(properties.value(settingsName + QStringLiteral(".establishment")).value(1), QStringLiteral("Le Club"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".deviceIndex")).value(1), QStringLiteral("0"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".octaveFrequencies")),
             QStringList({QStringLiteral("QList<double>"),
                          QStringLiteral("[31,63,125,250,500,1000,2000,4000,8000,16000]")}));
    for (const char *bands : {"octaveASpectrums", "octaveCSpectrums"})
        QCOMPARE(properties.value(controllerName + QLatin1Char('.') + QLatin1String(bands)),
                 QStringList({QStringLiteral("QList<double>"), QStringLiteral("[0,0,0,0,0,0,0,0,0,0]")}));
    QVERIFY2(client.waitFor({QStringLiteral("rows"), roomsName, QStringLiteral("2")}, 0), qPrintable(client.report()));
    QVERIFY2(client.waitFor({QStringLiteral("rows"), inputsName, QStringLiteral("2")}, 0), qPrintable(client.report()));
    QVERIFY2(client.waitFor({QStringLiteral("data"), inputsName, QStringLiteral("1"), QStringLiteral("0"),
                             QStringLiteral("name"), QStringLiteral("UMM-6 B")}),
             qPrintable(client.report()));
    QVERIFY2(client.waitFor({QStringLiteral("data"), chartName, QStringLiteral("0"), QStringLiteral("2"),
                             QStringLiteral("display"), QStringLiteral("100")}),
             qPrintable(client.report()));

    // The program's changes arrive.
    settings()->setMaxdBA(97);
    QVERIFY2(client.waitFor({QStringLiteral("changed"), settingsName, QStringLiteral("maxdBA"), QStringLiteral("97")}),
             qPrintable(client.report()));
    m_controller->setEventName(QStringLiteral("Soirée"));
    QVERIFY2(client.waitFor({QStringLiteral("changed"), controllerName, QStringLiteral("eventName"),
                             QStringLiteral("Soirée")}),
             qPrintable(client.report()));
    m_controller->QMLAudioInterfaceSimpleSource::setOctaveASpectrums({80.5, 81.0});
    QVERIFY2(client.waitFor({QStringLiteral("changed"), controllerName, QStringLiteral("octaveASpectrums"),
                             QStringLiteral("[80.5,81]")}),
             qPrintable(client.report()));
    m_controller->realTimeModel()->appendData(m_system.now.addSecs(60), 92.0, 102.0, 93.0, 103.0);
    QVERIFY2(client.waitFor({QStringLiteral("rows"), chartName, QStringLiteral("2")}), qPrintable(client.report()));

    // What the window may change, a replica may ask for.
    client.send({QStringLiteral("push"), settingsName, QStringLiteral("pushEstablishment"), QStringLiteral("Le Quai")});
    client.send({QStringLiteral("push"), settingsName, QStringLiteral("pushIdleColor"), QStringLiteral("#123456")});
    client.send({QStringLiteral("set"), roomsName, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("display"),
                 QStringLiteral("Terrasse")});
    client.send({QStringLiteral("set"), inputsName, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("serial"),
                 QStringLiteral("SN-0042")});
    QVERIFY2(barrier(client, QStringLiteral("Gala")), qPrintable(client.report()));
    QCOMPARE(settings()->establishment(), QStringLiteral("Le Quai"));
    QCOMPARE(settings()->idleColor(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(settings()->roomModel()->stringList().value(1), QStringLiteral("Terrasse"));
    QCOMPARE(microphone(0)->serialNumber(), QStringLiteral("SN-0042"));
    QVERIFY2(client.quit(), qPrintable(client.report()));
    QVERIFY2(!client.log().contains("invalid type"), client.log().constData());
}

// During a measurement a dynamic replica can neither push nor write a result, nor set a chart
// point or a microphone's row where it holds no setting; what it may ask for still arrives.
void TestRemoteClients::resultsDoNotStick()
{
    m_controller->setAudioMeasuring(true);
    QVERIFY(m_controller->audioMeasuring());
    ClientProcess client;
    QVERIFY2(publishAndConnect(client, guiClient, {controllerName, QStringLiteral("model:") + chartName,
                                                  QStringLiteral("model:") + inputsName}),
             qPrintable(client.report()));
    QVERIFY2(client.waitFor({QStringLiteral("data"), chartName, QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("display"), QStringLiteral("90")}),
             qPrintable(client.report()));

    // property: the forged value
    const QList<QPair<QByteArray, QString>> forged = {
        {"correctionName", QStringLiteral("forged")}, {"elapsedTime", QStringLiteral("123456789")},
        {"octaveFrequencies", QStringLiteral("1,2")}, {"octaveASpectrums", QStringLiteral("12,12")},
        {"octaveCSpectrums", QStringLiteral("12,12")}, {"rawLAeq", QStringLiteral("12")},
        {"fastLAeq", QStringLiteral("12")},           {"fastLAeqThemeIndex", QStringLiteral("3")},
        {"slowLAeq", QStringLiteral("12")},           {"slowMaxLAeq", QStringLiteral("1")},
        {"slowLAeqThemeIndex", QStringLiteral("3")},  {"rawLCeq", QStringLiteral("12")},
        {"fastLCeq", QStringLiteral("12")},           {"fastLCeqThemeIndex", QStringLiteral("3")},
        {"slowLCeq", QStringLiteral("12")},           {"slowMaxLCeq", QStringLiteral("1")},
        {"slowLCeqThemeIndex", QStringLiteral("3")},  {"lAeqOverrunCount", QStringLiteral("77")},
        {"lAeqOverrunTime", QStringLiteral("7777")},  {"lCeqOverrunCount", QStringLiteral("77")},
        {"lCeqOverrunTime", QStringLiteral("7777")}};
    const MessageLog log;
    for (const auto &[property, value] : forged) {
        const QString name = QString::fromLatin1(property);
        client.send({QStringLiteral("push"), controllerName,
                     QStringLiteral("push") + name.left(1).toUpper() + name.mid(1), value});
        client.send({QStringLiteral("write"), controllerName, name, value});
    }
    client.send({QStringLiteral("set"), inputsName, QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("calibrationdatetime"), QStringLiteral("2020-01-01T12:00:00")});
    client.send({QStringLiteral("set"), chartName, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("display"),
                 QStringLiteral("50")});
    const QDateTime calibratedAt = microphone(0)->calibrationDateTime();
    QVERIFY2(barrier(client, QStringLiteral("Gala")), qPrintable(client.report()));

    // Every push and every write reached the host, and was refused there.
    for (const auto &[property, value] : forged) {
        const QString name = QString::fromLatin1(property);
        QVERIFY2(client.waitFor({QStringLiteral("pushed"), controllerName,
                                 QStringLiteral("push") + name.left(1).toUpper() + name.mid(1)},
                                0),
                 qPrintable(name + client.report()));
        QVERIFY2(client.waitFor({QStringLiteral("written"), controllerName, name}, 0),
                 qPrintable(name + client.report()));
        QCOMPARE(log.count(QRegularExpression(
                     QStringLiteral("^Refused remote write of %1 : read-only for clients$").arg(name))),
                 2);
    }
    QStringList kept;
    for (const auto &[property, value] : forged) {
        if (plainText(m_controller->property(property.constData())) == value)
            kept << QString::fromLatin1(property);
    }
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("forged: %1\n%2").arg(kept.join(QLatin1String(", ")),
                                                                              client.report())));
    QCOMPARE(m_controller->octaveFrequencies().size(), 10);
    QCOMPARE(microphone(0)->calibrationDateTime(), calibratedAt);
    QCOMPARE(m_controller->realTimeModel()->data(m_controller->realTimeModel()->index(0, 1)).toDouble(), 90.0);
    QCOMPARE(log.count(QRegularExpression(QStringLiteral("^Refused remote write of (calibrationdatetime|display) in row 0"))),
             2);
    QVERIFY(m_controller->audioMeasuring());
    QVERIFY2(client.quit(), qPrintable(client.report()));
}

void TestRemoteClients::microphoneKeptWhileMeasuring_data()
{
    QTest::addColumn<bool>("measuring");
    QTest::newRow("measuring") << true;
    QTest::newRow("idle") << false;
}

// While measuring, another microphone asked for by a replica (pushed or written) is refused and
// logged, as the window refuses it; while idle it is taken.
void TestRemoteClients::microphoneKeptWhileMeasuring()
{
    QFETCH(bool, measuring);
    if (measuring) {
        m_controller->setAudioMeasuring(true);
        QVERIFY(m_controller->audioMeasuring());
    }
    const QString first = m_system.inputs.at(0).id;
    const QString second = m_system.inputs.at(1).id;
    QCOMPARE(settings()->inputDeviceId(), first);
    ClientProcess client;
    QVERIFY2(publishAndConnect(client, guiClient, {controllerName}), qPrintable(client.report()));

    const MessageLog log;
    client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushDeviceIndex"), QStringLiteral("1")});
    client.send({QStringLiteral("write"), controllerName, QStringLiteral("deviceIndex"), QStringLiteral("1")});
    QVERIFY2(barrier(client, QStringLiteral("Gala")), qPrintable(client.report()));

    QCOMPARE(m_controller->deviceIndex(), measuring ? 0 : 1);
    QCOMPARE(settings()->inputDeviceId(), measuring ? first : second);
    QCOMPARE(m_controller->audioMeasuring(), measuring);
    // Both the push and the property write come as requests.
    QCOMPARE(log.count(QRegularExpression(QStringLiteral("^Refused microphone row 1 .*while measuring"))),
             measuring ? 2 : 0);
    QVERIFY2(client.quit(), qPrintable(client.report()));
}

QTEST_MAIN(TestRemoteClients)
#include "tst_remoteclients.moc"
