#include <QTest>

#include <cmath>
#include <memory>
#include <random>

#include "directformi.h"
#include "filterbankprocessingmodule.h"
#include "testaudioinput.h"

// The filter-bank module's results against a straightforward computation of the same values.
class TestProcessingReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestProcessingReference)
#include "tst_processingreference.moc"
