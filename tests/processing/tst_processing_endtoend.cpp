#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numeric>

#include "advancedaudiodevice.h"
#include "calibrationprocessingmodule.h"
#include "deviceaudioinput.h"
#include "filterbankprocessingmodule.h"
#include "pinknoise.h"
#include "ummdevice.h"
#include "ummsignal.h"


// The whole road of a measurement second: virtual microphone, capture, both processing modules.
class TestProcessingEndToEnd : public QObject
{
    Q_OBJECT

    struct Sink
    {
        QList<ProcessingResults> results;
        QList<QThread *> threads;
    };
    static void collect(AbstractProcessingModule *p_module, QObject *p_context, Sink &p_sink)
    {
        QObject::connect(p_module, &AbstractProcessingModule::processingResultsReady, p_context,
                         [&p_sink](const ProcessingResults &p_result) {
                             p_sink.results.append(p_result);
                             p_sink.threads.append(QThread::currentThread());
                         });
    }

private Q_SLOTS:
    void sineThroughTheChain()
    {
        const QAudioDevice device = ummDevice();
        QVERIFY2(!device.isNull(), "no input whose description contains UMM");

        // The microphone's offset: kind "MM-6" with sensitivity s gives -20·log10(20 µPa) - s.
        const double sensitivity = -20.0;
        const double offset = 93.97940008672037 - sensitivity;
        AdvancedAudioDevice microphone(nullptr, device);
        microphone.setSensitivity(sensitivity, true);

        // The generator scales full scale to 32767 and the input divides by 32768.
        const double peakDbfs = -12.0;
        const double expectedDbfs = peakDbfs + 20.0 * std::log10(32767.0 / 32768.0) + 10.0 * std::log10(0.5);
        // The generator only moves on while the microphone is read: capture first, then change the
        // signal and wait until whole blocks of it arrive.
        DeviceAudioInput input(nullptr);
        input.setAudioDevice(&microphone);
        int sineBlocks = 0;
        QObject watcher;
        connect(&input, &AbstractAudioInput::dataReady, &watcher, [&](const QList<double> &p_data) {
            const double dbfs = 10.0 * std::log10(SignalProcessingToolbox::meanSquare(p_data));
            sineBlocks = std::abs(dbfs - expectedDbfs) < 0.05 ? sineBlocks + 1 : 0;
        });
        input.start();
        QVERIFY(UmmSignal::sine(1000, peakDbfs));
        QTRY_VERIFY_WITH_TIMEOUT(sineBlocks >= 2, 20000);

        FilterBankProcessingModule filterBank;
        filterBank.setAudioInput(&input);
        filterBank.setIntegrationTime(1.0);
        filterBank.start();
        CalibrationProcessingModule calibration;
        calibration.setAudioInput(&input);
        calibration.start();

        QObject context;
        Sink bank;
        Sink cal;
        collect(&filterBank, &context, bank);
        collect(&calibration, &context, cal);

        QTRY_VERIFY_WITH_TIMEOUT(bank.results.size() >= 11 && cal.results.size() >= 12, 40000);
        input.stop();
        filterBank.stop();
        calibration.stop();

        for (qsizetype i = 0; i < bank.results.size(); ++i) {
            const ProcessingResults &r = bank.results[i];
            QCOMPARE(bank.threads[i], QThread::currentThread());
            QVERIFY2(std::abs(r.dBFS - expectedDbfs) < 0.05,
                     qPrintable(QStringLiteral("result %1: %2 dBFS").arg(i).arg(r.dBFS, 0, 'f', 4)));
            QVERIFY(std::abs(r.dB - (r.dBFS + offset)) < 1e-9);
            // One result per whole second of audio received: none skipped, none twice.
            // (The results of one block share its elapsedMs.)
            const bool lastOfBlock = i + 1 == bank.results.size() || bank.results[i + 1].elapsedMs != r.elapsedMs;
            if (lastOfBlock)
                QCOMPARE(qint64(i + 1), r.elapsedMs / 1000);
        }
        QVERIFY(bank.results.last().elapsedMs >= 10000);

        // The filter bank's first second only lets its filters settle; the calibration module
        // measures it.
        const qsizetype n = std::min(bank.results.size(), cal.results.size() - 1);
        for (qsizetype i = 0; i < n; ++i) {
            QCOMPARE(cal.threads[i + 1], QThread::currentThread());
            QVERIFY2(std::abs(cal.results[i + 1].dB - bank.results[i].dB) < 1e-9, qPrintable(QString::number(i)));
        }
    }

    // Seeded pink noise played by the virtual microphone and measured by the capture and the
    // filter bank: LAeq and LCeq against the response of the A and C tables at 48 kHz, the ten
    // unweighted bands against the response of the octave band-pass design, both applied here to
    // the spectrum of the very samples played.
    //
    // The file repeats one second of noise, so every one-second block holds exactly one period,
    // whatever sample it starts at, and the filters' steady state gives each line of the period
    // the filter's response at its frequency: the reference has no leakage and no block edges.
    // The samples are the file's 16-bit values, so quantisation is part of the signal and of the
    // reference alike. What is left is the filters' start: they start at rest in the middle of
    // the noise, and the filter bank gives no result for its first second; the slowest of them
    // (31.5 Hz band, its poles 0.098 times the half band width, 6.9 /s, off the axis) keeps
    // e^-6.9 = 1e-3 of the start in amplitude after that second, under 0.01 dB in the first
    // result and nothing in the later ones. The weightings' poles (20.6 Hz and up) settle within
    // 8 ms. Hence 0.05 dB for LAeq and LCeq and 0.1 dB for each band, far above that.
    void pinkNoiseThroughTheChain()
    {
        const QAudioDevice device = ummDevice();
        QVERIFY2(!device.isNull(), "no input whose description contains UMM");
        using namespace PinkNoise;
        const QList<qint16> period = PinkNoise::period();
        QList<qint16> file;
        for (int i = 0; i < 60; ++i) // longer than the case takes on a loaded machine
            file += period;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("pink.wav"));
        QVERIFY(UmmSignal::writeWav(path, file));

        // The transform keeps the energy of the period.
        const std::vector<double> lines = linePowers(period);
        double direct = 0;
        for (qint16 v : period)
            direct += double(v) * v / (32768.0 * 32768.0 * double(kRate));
        QVERIFY(std::abs(std::accumulate(lines.cbegin(), lines.cend(), 0.0) / direct - 1.0) < 1e-9);

        // Kind "MM-6": the offset is -20*log10(20 uPa) - sensitivity.
        const double sensitivity = -20.0;
        const double offset = 93.97940008672037 - sensitivity;
        AdvancedAudioDevice microphone(nullptr, device);
        microphone.setSensitivity(sensitivity, true);
        QVERIFY(std::abs(microphone.dBOffsetFStoSPL() - offset) < 1e-9);
        const Levels reference = levels(period, offset);
        const double tableA = reference.tableA;
        const double tableC = reference.tableC;
        const double curveA = reference.curveA;
        const double curveC = reference.curveC;
        const QList<double> &bandReference = reference.bands;
        const QList<SignalProcessingToolbox::frequencyBand> bands = SignalProcessingToolbox::octaveBands(1, -5, 4);

        DeviceAudioInput input(nullptr);
        input.setAudioDevice(&microphone);
        // Until the filter bank starts: how many blocks in a row were the noise and nothing else;
        // then every sample that the filter bank is given.
        int noiseBlocks = 0;
        bool feeding = false;
        QList<qint16> fed;
        QObject watcher;
        connect(&input, &AbstractAudioInput::dataReady, &watcher, [&](const QList<double> &p_data) {
            QList<qint16> block(p_data.size());
            for (qsizetype i = 0; i < p_data.size(); ++i)
                block[i] = qint16(std::lround(p_data.at(i) * 32768.0));
            if (feeding)
                fed += block;
            else
                noiseBlocks = periodOffset(period, block) >= 0 ? noiseBlocks + 1 : 0;
        });
        input.start();
        QVERIFY(UmmSignal::wav(path));
        QTRY_VERIFY_WITH_TIMEOUT(noiseBlocks >= 1, 20000);

        FilterBankProcessingModule filterBank;
        filterBank.setAudioInput(&input);
        filterBank.setIntegrationTime(1.0);
        filterBank.start();
        feeding = true;
        QObject context;
        Sink bank;
        collect(&filterBank, &context, bank);
        constexpr int seconds = 10;
        QTRY_VERIFY_WITH_TIMEOUT(bank.results.size() >= seconds, 40000);
        input.stop();
        filterBank.stop();
        QVERIFY(UmmSignal::silence());

        // The settling second and the measured ones are the noise, continued without a loss.
        const QList<qint16> used = fed.first(std::min<qsizetype>(fed.size(), (bank.results.size() + 1) * kRate));
        QCOMPARE(used.size(), (bank.results.size() + 1) * kRate);
        QVERIFY2(periodOffset(period, used) >= 0, "the filter bank was not given the noise alone, continued");

        double worstA = 0, worstC = 0, worstFirstBand = 0, worstBand = 0;
        for (qsizetype r = 0; r < bank.results.size(); ++r) {
            const ProcessingResults &result = bank.results.at(r);
            const QString which = QStringLiteral("second %1: ").arg(r);
            QVERIFY2(std::abs(result.dBA - tableA) <= 0.05,
                     qPrintable(which + QStringLiteral("LAeq %1 dB, the A table gives %2 dB").arg(result.dBA).arg(tableA)));
            QVERIFY2(std::abs(result.dBC - tableC) <= 0.05,
                     qPrintable(which + QStringLiteral("LCeq %1 dB, the C table gives %2 dB").arg(result.dBC).arg(tableC)));
            worstA = std::max(worstA, std::abs(result.dBA - tableA));
            worstC = std::max(worstC, std::abs(result.dBC - tableC));
            QCOMPARE(result.spectrumZ.size(), bands.size());
            for (qsizetype i = 0; i < bands.size(); ++i) {
                const double measured = result.spectrumZ.at(i);
                QVERIFY2(std::abs(measured - bandReference.at(i)) <= 0.1,
                         qPrintable(which + QStringLiteral("%1 Hz band %2 dB, the design gives %3 dB")
                                                .arg(bands.at(i).nominal)
                                                .arg(measured)
                                                .arg(bandReference.at(i))));
                double &worst = r == 0 ? worstFirstBand : worstBand;
                worst = std::max(worst, std::abs(measured - bandReference.at(i)));
            }
        }

        const ProcessingResults &last = bank.results.last();
        for (qsizetype i = 0; i < bands.size(); ++i)
            qInfo("%6g Hz band: measured %.4f dB, design %.4f dB, difference %+.4f dB", bands.at(i).nominal,
                  last.spectrumZ.at(i), bandReference.at(i), last.spectrumZ.at(i) - bandReference.at(i));
        qInfo("LAeq: measured %.4f dB, A table %.4f dB (%+.4f), IEC 61672-1 curve %.4f dB (measured %+.4f)",
              last.dBA, tableA, last.dBA - tableA, curveA, last.dBA - curveA);
        qInfo("LCeq: measured %.4f dB, C table %.4f dB (%+.4f), IEC 61672-1 curve %.4f dB (measured %+.4f)",
              last.dBC, tableC, last.dBC - tableC, curveC, last.dBC - curveC);
        qInfo("largest differences over %lld seconds: LAeq %.5f dB, LCeq %.5f dB, bands %.5f dB in the first "
              "second, %.5f dB later",
              qlonglong(bank.results.size()), worstA, worstC, worstFirstBand, worstBand);
    }
};

QTEST_MAIN(TestProcessingEndToEnd)
#include "tst_processing_endtoend.moc"
