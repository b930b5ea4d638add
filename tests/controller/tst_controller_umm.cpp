// The whole measuring chain on the virtual "UMM" microphone: calibration against a 1 kHz sine
// presented as the 94 dB source, a correction, then a concert with the sine 10 dB lower.

#include <QDirIterator>
#include <QRegularExpression>

#include <cmath>

#include "controllerfixture.h"
#include "datamusicrecordmgr.h"
#include "recordlines.h"
#include "ummrecorder.h"
#include "ummsignal.h"
#include "ummsource.h"

using RS = QMLAudioInterfaceSource::RecordState;
using RM = QMLAudioInterfaceSource::RecordMode;

namespace {

constexpr double kCalibrationPeakDbfs = -20.0;
constexpr double kMeasuredLevel = 84.0; // the same sine 10 dB lower
constexpr double kTolerance = 0.2;

// The data lines of the record files below p_folder.
QStringList recordLines(const QString &p_folder)
{
    QStringList lines;
    QDirIterator it(p_folder, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression dataLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d[,;]"));
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList all = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : all)
            if (dataLine.match(line).hasMatch())
                lines << line;
    }
    return lines;
}

// Waits until p_count more seconds of results have reached the controller and the record manager
// (the record manager signals its record time with each), so that the fast window holds seconds
// of the steady signal only.
bool measuredSeconds(QSignalSpy &p_seconds, int p_count)
{
    const qsizetype target = p_seconds.count() + p_count;
    return QTest::qWaitFor([&] { return p_seconds.count() >= target; }, 10000 + 2000 * p_count);
}

} // namespace

class TestControllerUmm : public QObject
{
    Q_OBJECT

private slots:
    void calibrateThenMeasure();
    void microphoneUnpluggedDuringConcert();
};

void TestControllerUmm::calibrateThenMeasure()
{
    ApplicationSettings *settings = ApplicationSettings::instance();
    settings->setEstablishment(QStringLiteral("Le Club"));
    settings->addRoom(QStringLiteral("Main Hall"));
    settings->setInputDeviceId(QString());

    qint64 clockOffset = 0;
    const ControllerEnvironment environment = systemWithClockOffset(clockOffset);
    QSignalSpy messages(AppMgr::instance(), &AppMgr::messageChanged);

    QMLAudioInterface controller(nullptr, environment);
    QCOMPARE(controller.audioInputModel()->rowCount(), 1);
    QCOMPARE(controller.deviceIndex(), 0);
    AdvancedAudioDevice *mic = controller.audioInputModel()->deviceFromId(settings->inputDeviceId());
    QVERIFY(mic);
    QVERIFY(mic->description().contains(QStringLiteral("UMM-6_Virtual")));

    // Calibration: more than 10 s of a steady 94 dB.
    QVERIFY(UmmSignal::sine(1000, kCalibrationPeakDbfs));
    QVERIFY(controller.startCalibration());
    QVERIFY(QTest::qWaitFor([&] { return !controller.calibrationStarted(); }, 40000));
    QVERIFY(mic->calibrated());
    QVERIFY(messages.count() >= 1);
    QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Calibration OK"));

    // The same signal in the room and at the console: a correction of about 0 dB in every band.
    QVERIFY(UmmSignal::sine(1000, kCalibrationPeakDbfs - 10.0));
    QVERIFY(UmmRecorder::sinePlaying(kCalibrationPeakDbfs - 10.0));
    QVERIFY(runShortCorrection(controller, clockOffset, 6, 5500,
                               [&] { controller.setRecordState(RS::StateRoomCorrection); }));

    // A concert, recorded.
    controller.setEventName(QStringLiteral("Sine"));
    QSignalSpy seconds(DataMusicRecordMgr::instance(), &DataMusicRecordMgr::recordTimeChanged);
    controller.setRecordMode(RM::ModeConcert);
    QCOMPARE(controller.recordState(), RS::StateMeasurement);
    QVERIFY(controller.audioRecording());

    QVERIFY(QTest::qWaitFor([&] { return controller.fastLAeq() > 0; }, 5000));
    QVERIFY(measuredSeconds(seconds, 3));
    QVERIFY2(std::abs(controller.rawLAeq() - kMeasuredLevel) <= kTolerance, qPrintable(QString::number(controller.rawLAeq())));
    QVERIFY2(std::abs(controller.fastLAeq() - kMeasuredLevel) <= kTolerance, qPrintable(QString::number(controller.fastLAeq())));
    QVERIFY2(std::abs(controller.fastLCeq() - kMeasuredLevel) <= kTolerance, qPrintable(QString::number(controller.fastLCeq())));

    // One minute later: a chart point and a record line.
    QMLRealTimeModel *chart = controller.realTimeModel();
    QVERIFY(QTest::qWaitFor([&] { return chart->rowCount() >= 1; }, 75000));
    const double slow = chart->data(chart->index(0, 1)).toDouble();
    const double minute = chart->data(chart->index(0, 5)).toDouble();
    QVERIFY2(std::abs(slow - kMeasuredLevel) <= kTolerance, qPrintable(QString::number(slow)));
    QVERIFY2(std::abs(minute - kMeasuredLevel) <= kTolerance, qPrintable(QString::number(minute)));
    QVERIFY2(std::abs(controller.slowLAeq() - kMeasuredLevel) <= kTolerance,
             qPrintable(QString::number(controller.slowLAeq())));

    const QString folder = DataMusicRecordMgr::instance()->m_recordDir.absolutePath();
    QStringList lines;
    QVERIFY(QTest::qWaitFor([&] { return !(lines = recordLines(folder)).isEmpty(); }, 10000));
    qInfo() << "fast" << controller.fastLAeq() << "slow" << controller.slowLAeq() << "1 min" << minute
            << "record line" << lines.last();
    const QList<double> values = recordLineValues(lines.last());
    QVERIFY(values.size() > 6);
    // LAeq1min, LAeq15min, LCeq1min, LCeq15min
    for (int column = 2; column <= 5; ++column)
        QVERIFY2(std::abs(values[column] - kMeasuredLevel) <= kTolerance, qPrintable(lines.last()));

    controller.setRecordMode(RM::ModeUndefined);
    QVERIFY(!controller.audioRecording());
    QVERIFY(!controller.audioMeasuring());
    QCOMPARE(controller.recordState(), RS::StateReadyForMeasurement);
}

// The microphone's source taken away during a recorded concert: on Qt's PulseAudio backend the
// capture goes on over exact zeros, as for a muted microphone, so measuring and recording go on
// with the warning shown; given back, the microphone is captured again and the warning goes.
void TestControllerUmm::microphoneUnpluggedDuringConcert()
{
    ApplicationSettings *settings = ApplicationSettings::instance();
    settings->setEstablishment(QStringLiteral("Le Club"));
    settings->addRoom(QStringLiteral("Main Hall"));
    settings->setInputDeviceId(QString());

    qint64 clockOffset = 0;
    QMLAudioInterface controller(nullptr, systemWithClockOffset(clockOffset));
    QCOMPARE(controller.deviceIndex(), 0);
    AdvancedAudioDevice *mic = controller.audioInputModel()->deviceFromId(settings->inputDeviceId());
    QVERIFY(mic);
    markCalibrated(mic, kCalibrationPeakDbfs);
    QVERIFY(UmmSignal::sine(1000, kCalibrationPeakDbfs - 10.0));
    QVERIFY(UmmRecorder::sinePlaying(kCalibrationPeakDbfs - 10.0));
    QVERIFY(runShortCorrection(controller, clockOffset, 6, 5500,
                               [&] { controller.setRecordState(RS::StateRoomCorrection); }));

    controller.setEventName(QStringLiteral("Unplugged"));
    QSignalSpy seconds(DataMusicRecordMgr::instance(), &DataMusicRecordMgr::recordTimeChanged);
    controller.setRecordMode(RM::ModeConcert);
    QVERIFY(controller.audioRecording());
    QVERIFY(QTest::qWaitFor([&] { return controller.fastLAeq() > 40; }, 10000));
    QVERIFY(measuredSeconds(seconds, 3));
    const double measured = controller.fastLAeq(); // the sine, as measured
    const QString stored = settings->inputDeviceId();

    QSignalSpy messages(AppMgr::instance(), &AppMgr::messageChanged);
    UmmSource source;
    QVERIFY2(source.unplug(), qPrintable(source.error()));
    QVERIFY(QTest::qWaitFor([&] { return controller.noSignal(); }, 10000));
    QVERIFY(std::isnan(controller.rawLAeq()));
    QVERIFY(controller.audioMeasuring());
    QVERIFY(controller.audioRecording());
    QCOMPARE(controller.recordMode(), RM::ModeConcert);
    QCOMPARE(controller.deviceIndex(), 0);
    QCOMPARE(controller.audioInputModel()->rowCount(), 1);
    QCOMPARE(settings->inputDeviceId(), stored);

    QVERIFY2(source.plug(), qPrintable(source.error()));
    QVERIFY(QTest::qWaitFor([&] { return !controller.noSignal(); }, 20000));
    // Three seconds of the sine again fill the fast window.
    QVERIFY(QTest::qWaitFor([&] { return std::abs(controller.fastLAeq() - measured) <= kTolerance; }, 10000));
    QVERIFY(controller.audioRecording());
    QCOMPARE(controller.deviceIndex(), 0);
    QCOMPARE(settings->inputDeviceId(), stored);
    QCOMPARE(messages.count(), 0);
    controller.setRecordMode(RM::ModeUndefined);
}

QTEST_MAIN(TestControllerUmm)
#include "tst_controller_umm.moc"
