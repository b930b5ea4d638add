#include <QTest>

#include <cmath>
#include <memory>

#include "calibrationprocessingmodule.h"
#include "filterbankprocessingmodule.h"
#include "testaudioinput.h"

namespace {
// Closed-form A and C weightings (IEC 61672-1), dB.
double iecA(double f)
{
    const double f2 = f * f;
    const double r = 12194.0 * 12194.0 * f2 * f2
                     / ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9))
                        * (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10(r) + 2.0;
}
double iecC(double f)
{
    const double f2 = f * f;
    const double r = 12194.0 * 12194.0 * f2 / ((f2 + 20.6 * 20.6) * (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10(r) + 0.062;
}

// Exact centre of octave band n (base-10 system, 1 kHz reference).
double bandCentre(int n) { return 1000.0 * std::pow(10.0, 0.3 * n); }
} // namespace

// Levels and spectra of the filter-bank module against analytic sine levels and the weightings.
class TestProcessingLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A sine of amplitude a has a mean square of a^2/2; the weightings leave 1 kHz untouched.
    void levelsOfASine_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::newRow("full scale") << 1.0;
        QTest::newRow("-6 dB") << 0.5;
        QTest::newRow("-40 dB") << 0.01;
    }
    void levelsOfASine()
    {
        QFETCH(double, amplitude);
        const QList<ProcessingResults> results = filterBankResults(ToneGenerator{{{1000, amplitude}}}, 3);
        QCOMPARE(results.size(), 3);
        const double dbfs = 20.0 * std::log10(amplitude) + 10.0 * std::log10(0.5);
        for (qsizetype i = 0; i < results.size(); ++i) {
            const ProcessingResults &r = results[i];
            QVERIFY2(std::abs(r.dBFS - dbfs) < 1e-9, qPrintable(QString::number(r.dBFS, 'g', 17)));
            QCOMPARE(r.dB, r.dBFS + kOffset);
            QCOMPARE(r.bands.size(), 10);
            QCOMPARE(r.spectrumZ.size(), 10);
            QVERIFY(std::abs(r.dBA - r.dB) <= 0.01);
            QVERIFY(std::abs(r.dBC - r.dB) <= 0.01);
            QVERIFY(std::abs(r.spectrumZ[5] - r.dB) <= 0.01);
            QVERIFY(r.spectrumZ[4] <= r.dB - 100.0);
            QVERIFY(r.spectrumZ[6] <= r.dB - 100.0);
        }
    }

    // A tone at each nominal band frequency: the weighted band minus the unweighted band is the
    // weighting at that frequency. The weighting filters follow the IEC curves up to 4 kHz and fall
    // below them above; the designed responses hold for every band.
    void weightingPerBand_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("designA");
        QTest::addColumn<double>("designC");
        const double nominal[] = {31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
        const double designA[] = {-39.52, -26.22, -16.19, -8.67, -3.25, 0.00, 1.20, 0.93, -1.69, -13.14};
        const double designC[] = {-2.93, -0.75, -0.15, 0.01, 0.03, 0.00, -0.17, -0.87, -3.59, -15.07};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("%g Hz", nominal[i]) << i << nominal[i] << designA[i] << designC[i];
    }
    void weightingPerBand()
    {
        QFETCH(int, band);
        QFETCH(double, frequency);
        QFETCH(double, designA);
        QFETCH(double, designC);
        // 2·f·T is an integer for every nominal frequency: each block holds whole half periods.
        const QList<ProcessingResults> results = filterBankResults(ToneGenerator{{{frequency, 0.5}}}, 3);
        QCOMPARE(results.size(), 3);
        const ProcessingResults &r = results.last();
        const double a = r.spectrumA[band] - r.spectrumZ[band];
        const double c = r.spectrumC[band] - r.spectrumZ[band];
        QVERIFY2(std::abs(a - designA) <= 0.02, qPrintable(QString::number(a)));
        QVERIFY2(std::abs(c - designC) <= 0.02, qPrintable(QString::number(c)));
        QVERIFY2(std::abs(r.dBA - r.dB - designA) <= 0.02, qPrintable(QString::number(r.dBA - r.dB)));
        QVERIFY2(std::abs(r.dBC - r.dB - designC) <= 0.02, qPrintable(QString::number(r.dBC - r.dB)));
        if (frequency <= 4000) {
            QVERIFY2(std::abs(a - iecA(frequency)) <= 0.05, qPrintable(QString::number(a - iecA(frequency))));
            QVERIFY2(std::abs(c - iecC(frequency)) <= 0.12, qPrintable(QString::number(c - iecC(frequency))));
        }
        // The tone keeps its level in its own band.
        QVERIFY2(std::abs(r.spectrumZ[band] - r.dB) <= 0.05, qPrintable(QString::number(r.spectrumZ[band] - r.dB)));
    }


    // The spectra are lowered by the microphone's response at each band centre; the overall
    // levels are not.
    void frequencyResponseCorrection_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QList<double>>("correction");
        QTest::newRow("+2 dB everywhere") << Response{{20, 2}, {20000, 2}} << QList<double>(10, 2.0);
        QList<double> ramp;
        for (int n = -5; n <= 4; ++n) {
            const double f = bandCentre(n);
            ramp.append(f <= 100 ? 0.0 : f >= 10000 ? 10.0 : 10.0 * (f - 100) / 9900);
        }
        QTest::newRow("0 dB at 100 Hz to 10 dB at 10 kHz") << Response{{100, 0}, {10000, 10}} << ramp;
        QTest::newRow("single point") << Response{{1000, -1.5}} << QList<double>(10, -1.5);
    }
    void frequencyResponseCorrection()
    {
        QFETCH(Response, response);
        QFETCH(QList<double>, correction);
        const ToneGenerator signal{{{125, 0.3}, {1000, 0.2}, {8000, 0.1}}};
        const QList<ProcessingResults> plain = filterBankResults(signal, 2);
        const QList<ProcessingResults> corrected = filterBankResults(signal, 2, response);
        QCOMPARE(corrected.size(), 2);
        for (qsizetype k = 0; k < corrected.size(); ++k) {
            QCOMPARE(corrected[k].dB, plain[k].dB);
            QCOMPARE(corrected[k].dBA, plain[k].dBA);
            QCOMPARE(corrected[k].dBC, plain[k].dBC);
            for (int i = 0; i < 10; ++i) {
                QVERIFY(std::abs(plain[k].spectrumZ[i] - corrected[k].spectrumZ[i] - correction[i]) < 1e-9);
                QVERIFY(std::abs(plain[k].spectrumA[i] - corrected[k].spectrumA[i] - correction[i]) < 1e-9);
                QVERIFY(std::abs(plain[k].spectrumC[i] - corrected[k].spectrumC[i] - correction[i]) < 1e-9);
            }
        }
    }

    // The response is taken when the module initialises, not at every block.
    void responseTakenAtInitialisation()
    {
        TestAudioInput input;
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        input.push(signal.next(48000)); // settling
        input.push(signal.next(48000));
        flush(module.get());
        input.setResponse({{1000, 3.0}});
        input.push(signal.next(48000));
        flush(module.get());
        module->reset();
        input.push(signal.next(48000)); // settling
        input.push(signal.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 3);
        QVERIFY(std::abs(sink.results[1].spectrumZ[5] - sink.results[1].dB) < 0.01);
        QVERIFY(std::abs(sink.results[2].spectrumZ[5] - sink.results[2].dB + 3.0) < 0.01);
    }

    // Every value of a result carries the one offset taken for it, even while the microphone's
    // sensitivity changes with each request.
    void oneOffsetPerResult()
    {
        const ToneGenerator signal{{{63, 0.3}, {1000, 0.2}, {8000, 0.1}}};
        const QList<ProcessingResults> plain = filterBankResults(signal, 2);
        TestAudioInput input;
        input.setOffsetStep(0.5);
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        ToneGenerator replay = signal;
        for (int s = 0; s < 3; ++s)
            input.push(replay.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), plain.size());
        QCOMPARE(input.offsetRequests(), plain.size()); // asked once a result, never cached
        for (qsizetype k = 0; k < plain.size(); ++k) {
            const ProcessingResults &r = sink.results[k];
            const ProcessingResults &p = plain[k];
            const double shift = r.dB - p.dB; // this result's offset minus the plain one
            QVERIFY2(std::abs(shift - 0.5 * double(k)) < 1e-9, qPrintable(QString::number(shift)));
            QList<double> got{r.dBA, r.dBC};
            QList<double> want{p.dBA, p.dBC};
            got << r.spectrumZ << r.spectrumA << r.spectrumC;
            want << p.spectrumZ << p.spectrumA << p.spectrumC;
            for (qsizetype i = 0; i < got.size(); ++i)
                QVERIFY2(std::abs(got[i] - want[i] - shift) < 1e-9, qPrintable(QStringLiteral("result %1, value %2").arg(k).arg(i)));
        }
    }

    // Without a weighting table for the rate the weighted levels are the unweighted ones.
    void rateWithoutWeighting()
    {
        const QList<ProcessingResults> results = filterBankResults(ToneGenerator{{{1000, 0.5}}, 22050}, 2);
        QCOMPARE(results.size(), 2);
        for (const ProcessingResults &r : results) {
            QCOMPARE(r.dBA, r.dB);
            QCOMPARE(r.dBC, r.dB);
            QVERIFY(sameValues(r.spectrumA, r.spectrumZ));
            QVERIFY(sameValues(r.spectrumC, r.spectrumZ));
            QVERIFY(std::abs(r.dBFS - (20.0 * std::log10(0.5) + 10.0 * std::log10(0.5))) < 1e-9);
        }
        QCOMPARE(results[1].elapsedMs, qint64(2000));
    }

    // An input without format: the samples are dropped, nothing is emitted, nothing divides by 0.
    void rateZero_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("filter bank") << false;
        QTest::newRow("calibration") << true;
    }
    void rateZero()
    {
        QFETCH(bool, calibration);
        TestAudioInput input(0);
        auto module = runningModule(calibration, input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        for (int i = 0; i < 3; ++i)
            input.push(signal.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 0);

        // Once the input has a format again, the next reset makes the module measure (the filter
        // bank after the second in which its filters settle, which counts as no run time).
        input.setRate(48000);
        module->reset();
        input.push(signal.next(48000));
        input.push(signal.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), calibration ? 2 : 1);
        QCOMPARE(sink.results.last().elapsedMs, qint64(calibration ? 5000 : 4000));
    }

    void silence()
    {
        const QList<ProcessingResults> results = filterBankResults(ToneGenerator{}, 2);
        QCOMPARE(results.size(), 2);
        for (const ProcessingResults &r : results) {
            QVERIFY(std::isinf(r.dBFS) && r.dBFS < 0);
            QVERIFY(std::isinf(r.dB) && std::isinf(r.dBA) && std::isinf(r.dBC));
            for (const QList<double> &spectrum : {r.spectrumZ, r.spectrumA, r.spectrumC})
                for (double v : spectrum)
                    QVERIFY2(std::isfinite(v) && v < kOffset - 150, qPrintable(QString::number(v)));
        }
    }
};

QTEST_GUILESS_MAIN(TestProcessingLevels)
#include "tst_processinglevels.moc"
