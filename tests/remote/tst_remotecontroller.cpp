// Remote mode with the real controller measuring the virtual "UMM" microphone: a replica sees the
// live levels follow the signal, pushed record states and modes take effect, pushed values out of
// range change nothing.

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
#include "rep_applicationsettings_replica.h"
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

    qint64 clockOffset = 0;
    const ControllerEnvironment environment = systemWithClockOffset(clockOffset);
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

    std::unique_ptr<ApplicationSettingsReplica> settingsReplica(node.acquire<ApplicationSettingsReplica>());
    QVERIFY(settingsReplica->waitForSource(5000));
    // Requests are handled in their order: once a later one has arrived, the earlier one was handled.
    int barriers = 0;
    const auto handled = [&] {
        QSignalSpy barrier(settings, &ApplicationSettings::establishmentChanged);
        settingsReplica->pushEstablishment(QStringLiteral("Le Club %1").arg(++barriers));
        return barrier.wait(5000);
    };

    // Nothing records without a measurement behind it.
    replica->pushAudioRecording(true);
    QVERIFY(handled());
    QVERIFY(!controller.audioRecording());

    // A short correction (a measurement needs one), then a measurement asked for by the replica.
    QVERIFY(UmmSignal::sine(1000, -20));
    QVERIFY(runShortCorrection(controller, clockOffset, 3, 3500, [&] {
        replica->pushRecordState(QMLAudioInterfaceReplica::StateRoomCorrection);
    }));
    replica->pushRecordMode(ReplicaMode::ModeConcert);
    QTRY_COMPARE_WITH_TIMEOUT(controller.recordMode(), RM::ModeConcert, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(replica->recordMode(), ReplicaMode::ModeConcert, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(controller.audioMeasuring() && controller.audioRecording(), 5000);

    // The live level reaches the replica at the value the controller shows, and follows the signal:
    // 10 dB less at the microphone reads about 10 dB less at the replica.
    QTRY_VERIFY_WITH_TIMEOUT(replica->rawLAeq() > 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(replica->rawLAeq() - controller.rawLAeq()) < 1e-9
                                 && std::abs(controller.rawLAeq() - controller.fastLAeq()) < 0.5,
                             15000);
    const double loud = replica->rawLAeq();
    QVERIFY(std::isfinite(loud));
    QVERIFY(UmmSignal::sine(1000, -30));
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(replica->rawLAeq() - (loud - 10.0)) < 1.0,
                              qPrintable(QStringLiteral("%1 after %2").arg(replica->rawLAeq()).arg(loud)), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(replica->rawLAeq(), controller.rawLAeq(), 5000);

    // Values out of range change nothing: the concert goes on with its limits.
    const int maxdBA = settings->maxdBA();
    const int fast = settings->fastIntegrationTime();
    settingsReplica->pushMaxdBA(200);
    settingsReplica->pushFastIntegrationTime(-3);
    replica->pushDeviceIndex(5);
    QVERIFY(handled());
    QCOMPARE(settings->maxdBA(), maxdBA);
    QCOMPARE(settings->fastIntegrationTime(), fast);
    QCOMPARE(controller.deviceIndex(), 0);
    QVERIFY(controller.audioMeasuring());
    QVERIFY(controller.audioRecording());
    QCOMPARE(controller.recordMode(), RM::ModeConcert);

    // Measuring switched off from the replica ends the record with it.
    replica->pushAudioMeasuring(false);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.audioMeasuring(), 5000);
    QVERIFY(!controller.audioRecording());
    QCOMPARE(controller.recordMode(), RM::ModeUndefined);
    QTRY_VERIFY_WITH_TIMEOUT(!replica->audioRecording(), 5000);

}

QTEST_MAIN(TestRemoteController)
#include "tst_remotecontroller.moc"
