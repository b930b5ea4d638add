#include <QMediaDevices>
#include <QTest>

#include <cmath>

#include "advancedaudiodevice.h"
#include "calibrationprocessingmodule.h"
#include "deviceaudioinput.h"
#include "filterbankprocessingmodule.h"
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
};

QTEST_MAIN(TestProcessingEndToEnd)
#include "tst_processing_endtoend.moc"
