#include <QTest>

#include <cmath>
#include <complex>

#include "dspfilters/Butterworth.h"
#include "filterresponses.h"
#include "signalprocessingtoolbox.h"

using namespace SignalProcessingToolbox;
using FilterResponses::stagesGainDb;

namespace {

// Magnitude in dB of the digital Butterworth band-pass of order n whose -3.01 dB edges are lowHz and
// highHz (edges in radians per sample kept inside (0, pi)): bilinear transform of the analog
// band-pass, |H|^2 = 1 / (1 + W^2n) with W = (t^2 - tl*th) / (t*(th - tl)) and t = tan(w/2).
double analyticGainDb(int n, double rate, double lowHz, double highHz, double f)
{
    const double wl = std::max(2.0 * M_PI * lowHz / rate, 1e-8);
    const double wh = std::min(2.0 * M_PI * highHz / rate, M_PI - 1e-8);
    const double tl = std::tan(wl / 2.0);
    const double th = std::tan(wh / 2.0);
    const double t = std::tan(M_PI * f / rate);
    const double w = (t * t - tl * th) / (t * (th - tl));
    return -10.0 * std::log10(1.0 + std::pow(w * w, n));
}

struct Design
{
    Dsp::Butterworth::BandPassBase filter;
    Design(int order, double rate, const frequencyBand &band)
    {
        filter.setup(order, rate, (band.low + band.high) / 2.0, band.high - band.low);
    }
};

const double G = std::pow(10.0, 0.3);

} // namespace

class TestBandPassDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void octaveBands_data()
    {
        QTest::addColumn<int>("index");
        for (int n = -5; n <= 4; ++n)
            QTest::addRow("band %d", n) << n;
    }

    // Each octave band at 48 kHz: 16 stages, unit gain at the centre, -3.0103 dB on both edges, the
    // analytic Butterworth shape, and the IEC 61260-1 class 1 minimum attenuation one, two and three
    // octaves away.
    void octaveBands()
    {
        QFETCH(int, index);
        const double rate = 48000;
        const frequencyBand band = SignalProcessingToolbox::octaveBands(1, index, index).first();
        Design d(16, rate, band);
        const Dsp::Cascade &c = d.filter;
        QCOMPARE(c.getNumStages(), 16);

        QVERIFY(std::abs(stagesGainDb(c, rate, band.centre)) <= 1e-4);
        QVERIFY(std::abs(stagesGainDb(c, rate, band.low) + 3.0103) <= 1e-3);
        QVERIFY(std::abs(stagesGainDb(c, rate, band.high) + 3.0103) <= 1e-3);

        // Shape against the analytic design, down to 200 dB of attenuation.
        for (double f = 1.0; f < rate / 2; f *= 1.01) {
            const double expected = analyticGainDb(16, rate, band.low, band.high, f);
            if (expected < -200.0)
                continue;
            const double gain = stagesGainDb(c, rate, f);
            QVERIFY2(std::abs(gain - expected) <= 1e-6 + 1e-6 * std::abs(expected),
                     qPrintable(QString("%1 Hz: %2 dB, analytic %3 dB").arg(f).arg(gain).arg(expected)));
            // The cascade's own response agrees with the stages.
            QVERIFY(std::abs(20.0 * std::log10(std::abs(c.response(f / rate))) - gain) <=
                    1e-9 + 1e-9 * std::abs(gain));
        }

        // IEC 61260-1:2014 class 1, octave-band filters: minimum relative attenuation at G^1, G^2 and
        // G^3 from the exact mid-band frequency.
        const double minimum[] = {16.6, 40.5, 60.0};
        for (int k = 1; k <= 3; ++k) {
            for (double f : {band.centre * std::pow(G, k), band.centre / std::pow(G, k)}) {
                if (f >= rate / 2)
                    continue;
                QVERIFY2(-stagesGainDb(c, rate, f) >= minimum[k - 1], qPrintable(QString::number(f)));
            }
        }
    }

    // The 1 kHz octave: its design arguments, and its neighbours' centres deep in the stop band.
    void oneKilohertzOctave()
    {
        const frequencyBand band = SignalProcessingToolbox::octaveBands(1, 0, 0).first();
        QVERIFY(std::abs((band.low + band.high) / 2.0 - 1060.2417) < 1e-4);
        QVERIFY(std::abs((band.high - band.low) - 704.5918) < 1e-4);
        Design d(16, 48000, band);
        QVERIFY(std::abs(stagesGainDb(d.filter, 48000, 1000.0)) <= 1e-4);
        QVERIFY(stagesGainDb(d.filter, 48000, 500.0) < -100.0);
        QVERIFY(stagesGainDb(d.filter, 48000, 2000.0) < -100.0);
        // A 1 kHz tone is 100 dB down in the 500 Hz and 2 kHz bands.
        for (int n : {-1, 1}) {
            Design neighbour(16, 48000, SignalProcessingToolbox::octaveBands(1, n, n).first());
            QVERIFY(stagesGainDb(neighbour.filter, 48000, 1000.0) < -100.0);
        }
    }

    void orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("stages");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("16") << 16 << 16;
    }

    // Odd orders add the prototype's real pole as one two-pole stage; every order follows the
    // analytic shape.
    void orders()
    {
        QFETCH(int, order);
        QFETCH(int, stages);
        const frequencyBand band = SignalProcessingToolbox::octaveBands(1, -2, -2).first();
        Design d(order, 44100, band);
        QCOMPARE(d.filter.getNumStages(), stages);
        for (double f = 5.0; f < 22050; f *= 1.05) {
            const double expected = analyticGainDb(order, 44100, band.low, band.high, f);
            if (expected < -200.0)
                continue;
            QVERIFY2(std::abs(stagesGainDb(d.filter, 44100, f) - expected) <=
                         1e-6 + 1e-6 * std::abs(expected),
                     qPrintable(QString::number(f)));
        }
    }

    // Every stage has its double zero at z = -1 (low-pass half) or z = +1 (high-pass half), and only
    // the first stage carries the gain.
    void stageZeros()
    {
        Design d(16, 48000, SignalProcessingToolbox::octaveBands(1, -5, -5).first());
        const Dsp::Cascade &c = d.filter;
        const double scale = c[0].getB0();
        QVERIFY(scale > 0.0 && scale < 1e-40);
        QCOMPARE(c[0].getB1() / scale, 2.0);
        QCOMPARE(c[0].getB2() / scale, 1.0);
        for (int i = 1; i < 16; ++i) {
            QCOMPARE(c[i].getA0(), 1.0);
            QCOMPARE(c[i].getB0(), 1.0);
            QCOMPARE(c[i].getB1(), i % 2 ? -2.0 : 2.0);
            QCOMPARE(c[i].getB2(), 1.0);
        }
    }

    // At 44.1 kHz the 16 kHz octave's upper edge lies above half the sample rate: it is clamped, and
    // the band passes everything from its lower edge up.
    void upperEdgeClamped()
    {
        const frequencyBand band = SignalProcessingToolbox::octaveBands(1, 4, 4).first();
        QVERIFY(band.high > 22050);
        Design d(16, 44100, band);
        QCOMPARE(d.filter.getNumStages(), 16);
        QVERIFY(std::abs(stagesGainDb(d.filter, 44100, band.low) + 3.0103) <= 1e-3);
        for (double f : {14000.0, 16000.0, 20000.0, 22000.0})
            QVERIFY2(std::abs(stagesGainDb(d.filter, 44100, f)) <= 0.01, qPrintable(QString::number(f)));
        for (double f = 1000.0; f < 22050; f *= 1.01) {
            const double expected = analyticGainDb(16, 44100, band.low, band.high, f);
            if (expected >= -200.0)
                QVERIFY(std::abs(stagesGainDb(d.filter, 44100, f) - expected) <=
                        1e-6 + 1e-6 * std::abs(expected));
        }
    }
};

QTEST_APPLESS_MAIN(TestBandPassDesign)
#include "tst_bandpassdesign.moc"
