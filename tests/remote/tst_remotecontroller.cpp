// Remote mode with the real controller measuring the virtual "UMM" microphone: a replica sees the
// live levels change every second, pushed record states and modes take effect.

#include <QElapsedTimer>
#include <QRemoteObjectNode>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cmath>
#include <memory>

#include "../controller/controllerfixture.h"
#include "basesettings.h"
#include "qmlinterface.h"
#include "rep_qmlaudiointerface_replica.h"
#include "ummsignal.h"

using RS = QMLAudioInterfaceSource::RecordState;
using RM = QMLAudioInterfaceSource::RecordMode;
using ReplicaMode = QMLAudioInterfaceReplica::RecordMode;

class TestRemoteController : public QObject
{
    Q_OBJECT

private slots:
    void replicaFollowsAMeasurement();
};

void TestRemoteController::replicaFollowsAMeasurement()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::AnyIPv4, 0));
        port = probe.serverPort();
    }
    {
        QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
        ini.setValue(QMLInterface::enabledKey, true);
        ini.setValue(QMLInterface::portKey, port);
    }
    ApplicationSettings *settings = ApplicationSettings::instance();
    settings->setEstablishment(QStringLiteral("Le Club"));
    settings->addRoom(QStringLiteral("Main Hall"));
    settings->setInputDeviceId(QString());

    // The console phase ends without waiting its 30 s; no pictures.
    qint64 clockOffset = 0;
    ControllerEnvironment environment = ControllerEnvironment::system();
    const auto systemMs = environment.monotonicMs;
    environment.monotonicMs = [&] { return systemMs() + clockOffset; };
    environment.takeScreenshot = [](bool, QString, bool) {};
    QMLAudioInterface controller(nullptr, environment);
    QCOMPARE(controller.audioInputModel()->rowCount(), 1);
    AdvancedAudioDevice *mic = controller.audioInputModel()->deviceFromId(settings->inputDeviceId());
    QVERIFY(mic);
    markCalibrated(mic, -30.0);

    QMLInterface remote({settings->baseSettings(), settings, settings->roomModel(), &controller,
                         controller.realTimeModel(), controller.audioInputModel()});
    QVERIFY(remote.running());

    QRemoteObjectNode node;
    node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(port)));
    std::unique_ptr<QMLAudioInterfaceReplica> replica(node.acquire<QMLAudioInterfaceReplica>());
    QVERIFY(replica->waitForSource(5000));

    // A short correction (a measurement needs one), then a measurement asked for by the replica.
    QVERIFY(UmmSignal::sine(1000, -20));
    QTest::qWait(1500);
    QVERIFY(runShortCorrection(controller, clockOffset, 3, 3500, [&] {
        replica->pushRecordState(QMLAudioInterfaceReplica::StateRoomCorrection);
    }));
    replica->pushRecordMode(ReplicaMode::ModeRehearsals);
    QTRY_COMPARE_WITH_TIMEOUT(controller.recordMode(), RM::ModeRehearsals, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(replica->recordMode(), ReplicaMode::ModeRehearsals, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(controller.audioMeasuring(), 5000);

    // The live level reaches the replica once a second, at the value the controller shows.
    QSignalSpy levels(replica.get(), &QMLAudioInterfaceReplica::rawLAeqChanged);
    QTRY_VERIFY_WITH_TIMEOUT(levels.count() >= 4, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(replica->rawLAeq(), controller.rawLAeq(), 3000);
    QVERIFY(std::isfinite(replica->rawLAeq()));

    levels.clear();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(levels.wait(5000));
    QVERIFY(levels.wait(5000));
    QVERIFY(levels.wait(5000));
    QVERIFY2(clock.elapsed() >= 1500, "levels arrive once a second, not faster");

    replica->pushRecordMode(ReplicaMode::ModeUndefined);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.audioMeasuring(), 5000);
}

QTEST_MAIN(TestRemoteController)
#include "tst_remotecontroller.moc"
