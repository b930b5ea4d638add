// Remote mode with the real settings, controller and models (over a fake system of two
// microphones) and a plain client in a process of its own, as an outside tool is: what it reads,
// what it may change and what it may not.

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

// A value as the client writes it: a list as "a,b".
QString plainText(const QVariant &p_value)
{
    if (p_value.metaType() != QMetaType::fromType<QVariantList>())
        return p_value.toString();
    QStringList items;
    for (const QVariant &item : p_value.toList())
        items << item.toString();
    return items.join(QLatin1Char(','));
}

} // namespace

class TestRemoteClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyObjectInOneNode();
    void resultsCannotBeWritten();
    void microphoneKeptWhileMeasuring_data();
    void microphoneKeptWhileMeasuring();

private:
    ApplicationSettings *settings() { return ApplicationSettings::instance(); }
    AdvancedAudioDevice *microphone(int p_row) const
    {
        return m_controller->audioInputModel()->deviceFromId(m_system.inputs.at(p_row).id);
    }
    // Publishes the real objects at a free port and starts a client that acquires p_objects.
    bool publishAndConnect(ClientProcess &p_client, const QStringList &p_objects);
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

bool TestRemoteClients::publishAndConnect(ClientProcess &p_client, const QStringList &p_objects)
{
    m_port = freePort();
    BaseSettings *base = settings()->baseSettings();
    base->setRemoteModePort(m_port);
    base->setRemoteModeEnabled(true);
    m_remote = std::make_unique<QMLInterface>(QMLInterface::Published{
        base, settings(), settings()->roomModel(), m_controller.get(), m_controller->realTimeModel(),
        m_controller->audioInputModel()});
    if (!m_remote->running())
        return false;
    if (!p_client.start(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(m_port)), p_objects))
        return false;
    return p_client.waitFor({QStringLiteral("ready")});
}

bool TestRemoteClients::barrier(ClientProcess &p_client, const QString &p_eventName)
{
    p_client.send({QStringLiteral("push"), controllerName, QStringLiteral("pushEventName"), p_eventName});
    return QTest::qWaitFor([&] { return m_controller->eventName() == p_eventName; }, 10000);
}

// One node acquires all five objects: each becomes valid with every property readable, follows
// the program's changes and takes the values a person at the window could give.
void TestRemoteClients::everyObjectInOneNode()
{
    ClientProcess client;
    QVERIFY2(publishAndConnect(client, {settingsName, controllerName, QStringLiteral("model:") + roomsName,
                                        QStringLiteral("model:") + chartName, QStringLiteral("model:") + inputsName}),
             qPrintable(client.report()));
    for (const QString &name : {settingsName, controllerName, roomsName, chartName, inputsName})
        QVERIFY2(client.waitFor({QStringLiteral("valid"), name}, 0), qPrintable(name + client.report()));

    QMap<QString, QStringList> properties; // object.property: type, value
    for (const QStringList &line : client.linesStartingWith({QStringLiteral("property")}))
        properties.insert(line.value(1) + QLatin1Char('.') + line.value(2), line.mid(3));
    QCOMPARE(properties.size(), 18 + 27);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QVERIFY2(it.value().value(0) != QLatin1String("invalid"), qPrintable(it.key() + client.report()));
    // Colours as their names.
    const QList<QPair<const char *, QString>> colours = {{"idleColor", QStringLiteral("#ffffff")},
                                                         {"lowLevelColor", QStringLiteral("#3dff33")},
                                                         {"middleLevelColor", QStringLiteral("#ffc000")},
                                                         {"highLevelColor", QStringLiteral("#ff0000")}};
    for (const auto &[colour, name] : colours)
        QCOMPARE(properties.value(settingsName + QLatin1Char('.') + QLatin1String(colour)).value(1), name);
    QCOMPARE(properties.value(settingsName + QStringLiteral(".establishment")).value(1), QStringLiteral("Le Club"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".deviceIndex")).value(1), QStringLiteral("0"));
    QCOMPARE(properties.value(controllerName + QStringLiteral(".octaveFrequencies")).value(1),
             QStringLiteral("[31,63,125,250,500,1000,2000,4000,8000,16000]"));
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
    m_controller->realTimeModel()->appendData(m_system.now.addSecs(60), 92.0, 102.0, 93.0, 103.0);
    QVERIFY2(client.waitFor({QStringLiteral("rows"), chartName, QStringLiteral("2")}), qPrintable(client.report()));

    // What the window may change, a replica may ask for.
    client.send({QStringLiteral("push"), settingsName, QStringLiteral("pushEstablishment"), QStringLiteral("Le Quai")});
    client.send({QStringLiteral("set"), roomsName, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("display"),
                 QStringLiteral("Terrasse")});
    client.send({QStringLiteral("set"), inputsName, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("serial"),
                 QStringLiteral("SN-0042")});
    QVERIFY2(barrier(client, QStringLiteral("Gala")), qPrintable(client.report()));
    QCOMPARE(settings()->establishment(), QStringLiteral("Le Quai"));
    QCOMPARE(settings()->roomModel()->stringList().value(1), QStringLiteral("Terrasse"));
    QCOMPARE(microphone(0)->serialNumber(), QStringLiteral("SN-0042"));
    QVERIFY2(client.quit(), qPrintable(client.report()));
    QVERIFY2(!client.log().contains("invalid type"), client.log().constData());
}

// During a measurement a replica can neither push nor write a result, nor set a row that holds
// one; what it may ask for still arrives.
void TestRemoteClients::resultsCannotBeWritten()
{
    m_controller->setAudioMeasuring(true);
    QVERIFY(m_controller->audioMeasuring());
    ClientProcess client;
    QVERIFY2(publishAndConnect(client, {controllerName, QStringLiteral("model:") + chartName,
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
    for (const auto &[property, value] : forged) {
        const QString name = QString::fromLatin1(property);
        client.send({QStringLiteral("push"), controllerName,
                     QStringLiteral("push") + name.left(1).toUpper() + name.mid(1), value});
        client.send({QStringLiteral("write"), controllerName, name, value});
    }
    // Calibration results and chart points.
    const MessageLog log;
    for (const char *role : {"calibrated", "hascustomsensitivity", "sensitivity", "calibrationdatetime"}) {
        const QString value = QLatin1String(role) == QLatin1String("sensitivity") ? QStringLiteral("-10")
                                                                                   : QStringLiteral("false");
        client.send({QStringLiteral("set"), inputsName, QStringLiteral("0"), QStringLiteral("0"),
                     QString::fromLatin1(role), value});
    }
    client.send({QStringLiteral("set"), chartName, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("display"),
                 QStringLiteral("50")});
    const QDateTime calibratedAt = microphone(0)->calibrationDateTime();
    QVERIFY2(barrier(client, QStringLiteral("Gala")), qPrintable(client.report()));

    QStringList kept;
    for (const auto &[property, value] : forged) {
        if (plainText(m_controller->property(property.constData())) == value)
            kept << QString::fromLatin1(property);
    }
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("forged: %1\n%2").arg(kept.join(QLatin1String(", ")),
                                                                              client.report())));
    QVERIFY(microphone(0)->calibrated());
    QCOMPARE(microphone(0)->calibrationDateTime(), calibratedAt);
    QCOMPARE(microphone(0)->sensitivity(), -30.0);
    QVERIFY(microphone(0)->isCustomSensitivity());
    QCOMPARE(m_controller->realTimeModel()->data(m_controller->realTimeModel()->index(0, 1)).toDouble(), 90.0);
    QVERIFY(m_controller->audioMeasuring());
    QCOMPARE(log.count(QRegularExpression(QStringLiteral("^Refused remote write of .* : read-only for clients$"))), 5);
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
    QVERIFY2(publishAndConnect(client, {controllerName}), qPrintable(client.report()));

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
