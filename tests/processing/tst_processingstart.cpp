#include <QTest>

#include <cmath>
#include <memory>

#include "filterbankprocessingmodule.h"
#include "testaudioinput.h"

// The filter-bank module started in the middle of a signal against the same module after a long run.
class TestProcessingStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestProcessingStart)
#include "tst_processingstart.moc"
