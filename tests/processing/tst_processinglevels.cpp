#include <QTest>

#include <cmath>
#include <memory>
#include <random>

#include "calibrationprocessingmodule.h"
#include "directformi.h"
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

// Equal value for value; NaN (the 16 kHz band lies above half of 22050 Hz) equals NaN.
bool sameValues(const QList<double> &p_a, const QList<double> &p_b)
{
    if (p_a.size() != p_b.size())
        return false;
    for (qsizetype i = 0; i < p_a.size(); ++i)
        if (!(p_a[i] == p_b[i] || (std::isnan(p_a[i]) && std::isnan(p_b[i]))))
            return false;
    return true;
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

    // A signal that starts abruptly (capture begins in the middle of it) against the same signal
    // after a long run: whatever the module hands on carries the steady levels, the start-up of
    // the weighting and band filters included.
    void abruptStart_data()
    {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("dc"); // a constant added from the first sample: a step
        QTest::newRow("cosine 31.5 Hz") << 31.5 << 0.0;
        QTest::newRow("cosine 125 Hz") << 125.0 << 0.0;
        QTest::newRow("cosine 1 kHz") << 1000.0 << 0.0;
        QTest::newRow("cosine 8 kHz") << 8000.0 << 0.0;
        QTest::newRow("step under a 1 kHz cosine") << 1000.0 << 0.25;
    }
    void abruptStart()
    {
        QFETCH(double, frequency);
        QFETCH(double, dc);
        const auto signal = [&](qint64 p_from, qsizetype p_count) {
            QList<double> out(p_count);
            for (qsizetype i = 0; i < p_count; ++i)
                out[i] = dc + 0.5 * std::cos(2.0 * M_PI * frequency * double(p_from + i) / 48000.0);
            return out;
        };
        // Both runs end on the same sample, so the last results of both cover the same audio.
        const auto run = [&](qint64 p_from, int p_seconds) {
            TestAudioInput input;
            auto module = runningFilterBank(input);
            ResultSink sink(module.get());
            for (int s = 0; s < p_seconds; ++s)
                input.push(signal(p_from + s * 48000, 48000));
            flush(module.get());
            return sink.results;
        };
        const QList<ProcessingResults> started = run(0, 4);
        const QList<ProcessingResults> steady = run(-8 * 48000, 12);
        QCOMPARE(started.size(), 3); // the first second only lets the filters settle
        QCOMPARE(steady.size(), 11);
        const qsizetype shift = steady.size() - started.size();
        for (qsizetype k = 0; k < started.size(); ++k) {
            const ProcessingResults &r = started[k];
            const ProcessingResults &s = steady[k + shift];
            QList<double> got{r.dB, r.dBA, r.dBC};
            QList<double> want{s.dB, s.dBA, s.dBC};
            got << r.spectrumZ << r.spectrumA << r.spectrumC;
            want << s.spectrumZ << s.spectrumA << s.spectrumC;
            QCOMPARE(got.size(), 33);
            QCOMPARE(want.size(), 33);
            // A band more than 60 dB under the overall level of its weighting changes no level or
            // sum of bands by as much as 0.00001 dB: there both only have to stay under that line.
            for (qsizetype i = 0; i < got.size(); ++i) {
                const double floor = want[i < 3 ? i : (i - 3) / 10] - 60.0;
                const QString what = QStringLiteral("result %1, value %2: %3 against %4")
                                         .arg(k)
                                         .arg(i)
                                         .arg(got[i], 0, 'f', 4)
                                         .arg(want[i], 0, 'f', 4);
                if (want[i] > floor)
                    QVERIFY2(std::abs(got[i] - want[i]) <= 0.05, qPrintable(what));
                else
                    QVERIFY2(got[i] <= floor, qPrintable(what));
            }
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

    // The banks of the module run side by side; their band levels are exactly those of plain banks
    // fed with the same weighted blocks.
    void spectraEqualPlainBanks()
    {
        using namespace SignalProcessingToolbox;
        const ToneGenerator signal{{{63, 0.3}, {1000, 0.2}, {12000, 0.1}}};
        const QList<ProcessingResults> results = filterBankResults(signal, 2);
        QCOMPARE(results.size(), 2);

        IIRFilter a;
        IIRFilter c;
        initIIRWeightFilter(a, 48000, eAWeighting);
        initIIRWeightFilter(c, 48000, eCWeighting);
        octaveFilterBank banks[3];
        for (octaveFilterBank &bank : banks)
            bank.init(48000, 1, -5, 4);
        ToneGenerator replay = signal;
        QList<QList<double>> bandSignals;
        for (int s = -1; s < results.size(); ++s) {
            const QList<double> block = replay.next(48000);
            const QList<double> inputs[3] = {block, a.processSignal(block, 48000), c.processSignal(block, 48000)};
            if (s < 0) { // the second in which the module's filters settle
                for (int b = 0; b < 3; ++b)
                    banks[b].processDataPlain(inputs[b], bandSignals);
                continue;
            }
            const ProcessingResults &r = results[s];
            const QList<double> *spectra[3] = {&r.spectrumZ, &r.spectrumA, &r.spectrumC};
            for (int b = 0; b < 3; ++b) {
                banks[b].processDataPlain(inputs[b], bandSignals);
                QCOMPARE(bandSignals.size(), spectra[b]->size());
                for (qsizetype i = 0; i < bandSignals.size(); ++i)
                    QVERIFY(10.0 * std::log10(meanSquare(bandSignals[i])) + kOffset == spectra[b]->at(i));
            }
        }
    }

    // Every value of every result equals, bit for bit, the straightforward computation: the
    // weighting sections sample by sample in direct form I, each band filter of plain banks in
    // turn, sums of squares in sample order. The blocks are cut across pushes of uneven sizes.
    void resultsEqualStraightforwardComputation_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<qsizetype>>("pushes");
        QTest::addColumn<Response>("response");
        const QList<qsizetype> uneven{30000, 61000, 48000, 1, 47999, 100000, 20000, 96000};
        QTest::newRow("48000 Hz, uneven pushes, response") << 48000 << uneven << Response{{40, 1.5}, {9000, -2.0}};
        QTest::newRow("48000 Hz, one-second pushes") << 48000 << QList<qsizetype>(5, 48000) << Response{};
        QTest::newRow("44100 Hz, uneven pushes") << 44100 << uneven << Response{};
        QTest::newRow("22050 Hz, no weighting") << 22050 << QList<qsizetype>{30000, 22050, 40000} << Response{};
    }
    void resultsEqualStraightforwardComputation()
    {
        using namespace SignalProcessingToolbox;
        QFETCH(int, rate);
        QFETCH(QList<qsizetype>, pushes);
        QFETCH(Response, response);

        std::mt19937 generator(7);
        std::normal_distribution<double> noise(0.0, 0.05);
        ToneGenerator tones{{{63, 0.2}, {1000, 0.1}, {7000, 0.05}}, rate};
        QList<double> signal;
        for (qsizetype n : pushes)
            for (double x : tones.next(n))
                signal.append(x + noise(generator));

        TestAudioInput input(rate, kOffset);
        input.setResponse(response);
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        qsizetype at = 0;
        for (qsizetype n : pushes) {
            input.push(signal.mid(at, n));
            at += n;
        }
        flush(module.get());

        // Direct form I, one section after the other, exactly as written down.
        struct Weighting
        {
            QList<IIRFilter::BiQuad> sections;
            double next(double x) { return directFormI(sections, x); }
        };
        const auto weighting = [rate](eFrequencyWeightType p_type) {
            IIRFilter filter;
            initIIRWeightFilter(filter, rate, p_type);
            return Weighting{filter.sections()};
        };
        Weighting a = weighting(eAWeighting);
        Weighting c = weighting(eCWeighting);
        const auto level = [](const QList<double> &p_x) {
            double sum = 0.0;
            for (double v : p_x)
                sum += v * v;
            return 10.0 * std::log10(sum / double(p_x.size()));
        };
        octaveFilterBank banks[3];
        for (octaveFilterBank &bank : banks)
            bank.init(rate, 1, -5, 4);
        QList<double> centres;
        for (const frequencyBand &band : std::as_const(banks[0].bands))
            centres.append(band.centre);
        const QList<double> correction = response.isEmpty() ? QList<double>(10, 0.0) : interpolate(response, centres);

        const qsizetype blocks = signal.size() / rate;
        QCOMPARE(sink.results.size(), blocks - 1); // the first block lets the filters settle
        QList<QList<double>> bandSignals;
        for (qsizetype k = 0; k < blocks; ++k) {
            const QList<double> block = signal.mid(k * rate, rate);
            QList<double> weighted[2] = {QList<double>(rate), QList<double>(rate)};
            for (qsizetype i = 0; i < rate; ++i) {
                weighted[0][i] = a.next(block[i]);
                weighted[1][i] = c.next(block[i]);
            }
            const QList<double> *inputs[3] = {&block, &weighted[0], &weighted[1]};
            QList<double> spectra[3];
            for (int b = 0; b < 3; ++b) {
                banks[b].processDataPlain(*inputs[b], bandSignals);
                for (qsizetype i = 0; i < bandSignals.size(); ++i)
                    spectra[b].append(level(bandSignals[i]) + kOffset - correction[i]);
            }
            if (k == 0)
                continue;
            const ProcessingResults &r = sink.results[k - 1];
            const QString where = QStringLiteral("result %1").arg(k - 1);
            QVERIFY2(r.dBFS == level(block), qPrintable(where));
            QVERIFY2(r.dB == level(block) + kOffset, qPrintable(where));
            QVERIFY2(r.dBA == level(weighted[0]) + kOffset, qPrintable(where));
            QVERIFY2(r.dBC == level(weighted[1]) + kOffset, qPrintable(where));
            QVERIFY2(sameValues(r.spectrumZ, spectra[0]), qPrintable(where));
            QVERIFY2(sameValues(r.spectrumA, spectra[1]), qPrintable(where));
            QVERIFY2(sameValues(r.spectrumC, spectra[2]), qPrintable(where));
        }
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
