// Every capture start on the virtual "UMM" microphone: the correction phases and a measurement of
// a steady bass sine, where the filters' start-up would weigh most.

#include <QMediaDevices>

#include <cmath>

#include "controllerfixture.h"
#include "deviceaudioinput.h"
#include "ummsignal.h"

using RS = QMLAudioInterfaceSource::RecordState;

namespace {

constexpr double kFrequency = 31.6;
constexpr double kPeakDbfs = -30.0;
constexpr double kSensitivity = -20.0;

// Closed-form A weighting (IEC 61672-1), dB.
double iecA(double f)
{
    const double f2 = f * f;
    const double r = 12194.0 * 12194.0 * f2 * f2
                     / ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9))
                        * (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10(r) + 2.0;
}

// The sine's mean square in dB re full scale: the generator scales full scale to 32767, the
// input divides by 32768.
double sineDbfs() { return kPeakDbfs + 20.0 * std::log10(32767.0 / 32768.0) + 10.0 * std::log10(0.5); }

QString text(double p_value) { return QString::number(p_value, 'f', 3); }

// Whether p_block holds the sine alone from its first sample to its last: a least-squares fit of a
// sine at kFrequency leaves no more than the 16-bit quantization noise (1.6e-7 of the energy; a
// block that holds a switch of signal, another signal or a gap leaves 1e-3 and more), at the
// generator's amplitude. (The block's mean square would not tell: over a block that cuts the sine
// anywhere else than at a whole number of periods it moves by up to 0.02 dB.)
bool onlyTheSine(const QList<double> &p_block)
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0, xx = 0;
    for (qsizetype k = 0; k < p_block.size(); ++k) {
        const double w = 2 * M_PI * kFrequency * double(k) / 48000.0;
        const double c = std::cos(w), s = std::sin(w), x = p_block.at(k);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x * c;
        xs += x * s;
        xx += x * x;
    }
    const double det = cc * ss - cs * cs;
    if (xx <= 0 || det <= 0)
        return false;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    const double residual = (xx - (a * xc + b * xs)) / xx;
    const double peak = 32767.0 * std::pow(10.0, kPeakDbfs / 20.0) / 32768.0;
    return residual < 1e-5 && std::abs(20.0 * std::log10(std::hypot(a, b) / peak)) < 0.01;
}

} // namespace

class TestControllerStartup : public QObject
{
    Q_OBJECT

private slots:
    void steadyBassFromEveryStart();
};

void TestControllerStartup::steadyBassFromEveryStart()
{
    ApplicationSettings *settings = ApplicationSettings::instance();
    settings->setEstablishment(QStringLiteral("Le Caveau"));
    settings->addRoom(QStringLiteral("Cellar"));
    settings->setInputDeviceId(QString());

    // The microphone plays the sine before any capture below starts: a whole block of it is heard
    // first, so that every capture below hears the sine only.
    {
        QAudioDevice umm;
        for (const QAudioDevice &d : QMediaDevices::audioInputs())
            if (d.description().contains(QStringLiteral("UMM")))
                umm = d;
        QVERIFY2(!umm.isNull(), "no input whose description contains UMM");
        AdvancedAudioDevice microphone(nullptr, umm);
        DeviceAudioInput input(nullptr);
        input.setAudioDevice(&microphone);
        bool sineHeard = false;
        QObject watcher;
        connect(&input, &AbstractAudioInput::dataReady, &watcher,
                [&](const QList<double> &p_data) { sineHeard = sineHeard || onlyTheSine(p_data); });
        input.start();
        QVERIFY(UmmSignal::sine(kFrequency, kPeakDbfs));
        QTRY_VERIFY_WITH_TIMEOUT(sineHeard, 20000);
        input.stop();
    }

    qint64 clockOffset = 0;
    const ControllerEnvironment environment = systemWithClockOffset(clockOffset);

    QMLAudioInterface controller(nullptr, environment);
    QCOMPARE(controller.audioInputModel()->rowCount(), 1);
    AdvancedAudioDevice *mic = controller.audioInputModel()->deviceFromId(settings->inputDeviceId());
    QVERIFY(mic);
    markCalibrated(mic, kSensitivity);
    const double steadyA = sineDbfs() + mic->dBOffsetFStoSPL() + iecA(kFrequency);

    // Room and console hear the same sine: the correction is 0 in every band.
    QVERIFY(runShortCorrection(controller, clockOffset, 6, 5500,
                               [&] { controller.setRecordState(RS::StateRoomCorrection); }));
    // The 31.5 Hz band carries the sine; the others hold only the capture's own 16-bit
    // quantization noise, which differs from phase to phase.
    QMLCorrectionResultModel *correction = controller.correctionResultModel();
    const auto cell = [correction](int p_row) {
        bool ok = false;
        const double value = correction->data(correction->index(p_row, 0)).toString().toDouble(&ok);
        return ok ? value : std::nan("");
    };
    for (int room : {1, 4}) // room dBA and dBC, then console and correction
        QVERIFY2(std::abs(cell(room + 2)) <= 0.05,
                 qPrintable(QStringLiteral("room %1, console %2, correction %3")
                                .arg(text(cell(room)), text(cell(room + 1)), text(cell(room + 2)))));

    // A rehearsal: the first published second is already the steady level, and so is the
    // fifteen-minute level ten seconds later.
    QSignalSpy rawA(&controller, &QMLAudioInterfaceSimpleSource::rawLAeqChanged);
    QSignalSpy fastA(&controller, &QMLAudioInterfaceSimpleSource::fastLAeqChanged);
    QSignalSpy slowA(&controller, &QMLAudioInterfaceSimpleSource::slowLAeqChanged);
    QSignalSpy rawC(&controller, &QMLAudioInterfaceSimpleSource::rawLCeqChanged);
    controller.setEventName(QStringLiteral("Bass"));
    controller.setRecordMode(QMLAudioInterfaceSource::ModeRehearsals);
    QCOMPARE(controller.recordState(), RS::StateMeasurement);
    const auto published = [](const QSignalSpy &p_spy) {
        QList<double> values;
        for (const QList<QVariant> &args : p_spy)
            if (args.at(0).toDouble() > 0) // the reset to 0 at the start is no second
                values << args.at(0).toDouble();
        return values;
    };
    QTRY_VERIFY_WITH_TIMEOUT(published(rawC).size() >= 11, 30000);
    const QList<double> raws = published(rawA);
    const QList<double> fasts = published(fastA);
    const QList<double> slows = published(slowA);
    const QList<double> rawCs = published(rawC);
    QVERIFY(!raws.isEmpty() && !fasts.isEmpty() && !slows.isEmpty());
    qInfo() << "first second: raw" << text(raws.first()) << "fast" << text(fasts.first()) << "slow"
            << text(slows.first()) << "C" << text(rawCs.first()) << "; steady A" << text(steadyA);
    for (double value : {raws.first(), fasts.first(), slows.first()})
        QVERIFY2(std::abs(value - steadyA) <= 0.1, qPrintable(text(value) + QStringLiteral(" against ") + text(steadyA)));
    QVERIFY2(std::abs(rawCs.first() - rawCs.last()) <= 0.1, qPrintable(text(rawCs.first()) + QStringLiteral(" against ") + text(rawCs.last())));
    QVERIFY2(std::abs(slows.last() - steadyA) <= 0.1, qPrintable(text(slows.last())));
    QVERIFY2(std::abs(controller.slowLAeq() - steadyA) <= 0.1, qPrintable(text(controller.slowLAeq())));

    controller.setRecordMode(QMLAudioInterfaceSource::ModeUndefined);
    QVERIFY(!controller.audioMeasuring());
}

QTEST_MAIN(TestControllerStartup)
#include "tst_controller_startup.moc"
