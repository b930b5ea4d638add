#include <QTest>

#include <cmath>
#include <complex>

#include "directformi.h"
#include "filterresponses.h"
#include "iirfilter.h"
#include "signalprocessingtoolbox.h"

using namespace SignalProcessingToolbox;
using namespace FilterResponses;

namespace {

double iecWeighting(eFrequencyWeightType type, double f)
{
    return type == eAWeighting ? iecA(f) : iecC(f);
}

// IEC 61672-1:2013 table 3 at the octave nominal frequencies 31.5 Hz .. 16 kHz: A and C weightings
// (dB, to 0.1 dB) and the class 1 acceptance limits (dB, upper and lower).
struct IecRow
{
    double nominal;
    double a;
    double c;
    double upper;
    double lower;
};
constexpr IecRow iecTable[] = {
    {31.5, -39.4, -3.0, 2.0, -2.0},  {63, -26.2, -0.8, 1.5, -1.5}, {125, -16.1, -0.2, 1.5, -1.5},
    {250, -8.6, 0.0, 1.4, -1.4},     {500, -3.2, 0.0, 1.4, -1.4},  {1000, 0.0, 0.0, 1.1, -1.1},
    {2000, 1.2, -0.2, 1.6, -1.6},    {4000, 1.0, -0.8, 1.6, -1.6}, {8000, -1.1, -3.0, 2.1, -3.1},
    {16000, -6.6, -8.5, 3.5, -17.0},
};

// Exact base-10 mid-band frequency of octave index n (IEC 61260-1).
double exactCentre(int n)
{
    return std::pow(10.0, 0.3 * n + 3.0);
}

QList<double> sine(double amplitude, double f, double sampleRate, int count)
{
    QList<double> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = amplitude * std::sin(2.0 * M_PI * f * i / sampleRate);
    return x;
}

double levelDb(const QList<double> &x, int start, int end)
{
    return 10.0 * std::log10(meanSquare(x, start, end));
}

} // namespace

class TestWeightingFilters : public QObject
{
    Q_OBJECT

private:
    void addTableRows()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rate");
        for (int type : {eAWeighting, eCWeighting})
            for (int rate : {44100, 48000, 96000})
                QTest::addRow("%s %d", type == eAWeighting ? "A" : "C", rate) << type << rate;
    }

private Q_SLOTS:
    // The closed form used as reference reproduces the standard's tabulated values.
    void referenceMatchesIecTable()
    {
        for (int i = 0; i < 10; ++i) {
            const double f = exactCentre(i - 5);
            QVERIFY2(std::abs(iecA(f) - iecTable[i].a) <= 0.05, qPrintable(QString::number(f)));
            QVERIFY2(std::abs(iecC(f) - iecTable[i].c) <= 0.05, qPrintable(QString::number(f)));
        }
        QVERIFY(std::abs(iecA(1000.0)) < 1e-3);
        QVERIFY(std::abs(iecC(1000.0)) < 1e-3);
    }

    void sectionsFollowIec_data() { addTableRows(); }

    // The loaded sections at the ten octave centres: close to the closed form up to 4 kHz, inside the
    // class 1 limits up to 16 kHz, 0 dB at 1 kHz.
    void sectionsFollowIec()
    {
        QFETCH(int, type);
        QFETCH(int, rate);
        IIRFilter filter;
        initIIRWeightFilter(filter, rate, eFrequencyWeightType(type));
        QCOMPARE(filter.sections().size(), type == eAWeighting ? 3 : 2);

        QVERIFY(std::abs(sectionsGainDb(filter, rate, 1000.0)) <= 0.01);
        for (int i = 0; i < 10; ++i) {
            const IecRow &row = iecTable[i];
            const double f = exactCentre(i - 5);
            const double gain = sectionsGainDb(filter, rate, f);
            const QString where = QString("%1 Hz: %2 dB").arg(row.nominal).arg(gain);
            if (row.nominal <= 4000)
                QVERIFY2(std::abs(gain - iecWeighting(eFrequencyWeightType(type), f)) <= 0.15,
                         qPrintable(where));
            const double tabulated = type == eAWeighting ? row.a : row.c;
            QVERIFY2(gain <= tabulated + row.upper && gain >= tabulated + row.lower, qPrintable(where));
        }
    }

    void sinesThroughFilter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("tolerance");
        for (int type : {eAWeighting, eCWeighting}) {
            const char *name = type == eAWeighting ? "A" : "C";
            for (int rate : {44100, 48000, 96000})
                QTest::addRow("%s %d 1 kHz", name, rate) << type << rate << 1000.0 << 0.01;
            for (double f : {31.5, 63.0, 125.0, 250.0, 500.0, 2000.0, 4000.0})
                QTest::addRow("%s 48000 %g Hz", name, f) << type << 48000 << f << 0.15;
        }
    }

    // A steady sine filtered by processSignal (after one second of settling) loses what the IEC
    // weighting takes from it.
    void sinesThroughFilter()
    {
        QFETCH(int, type);
        QFETCH(int, rate);
        QFETCH(double, frequency);
        QFETCH(double, tolerance);
        IIRFilter filter;
        initIIRWeightFilter(filter, rate, eFrequencyWeightType(type));
        const double amplitude = 0.5;
        const QList<double> x = sine(amplitude, frequency, rate, 2 * rate);
        const QList<double> y = filter.processSignal(x, -1);
        QCOMPARE(y.size(), x.size());
        // 2f is an integer, so one second holds a whole number of periods of sin^2.
        const double gain = levelDb(y, rate, 2 * rate - 1) - levelDb(x, rate, 2 * rate - 1);
        const double expected =
            frequency == 1000.0 ? 0.0 : iecWeighting(eFrequencyWeightType(type), frequency);
        QVERIFY2(std::abs(gain - expected) <= tolerance,
                 qPrintable(QString("%1 dB, expected %2 dB").arg(gain).arg(expected)));
    }

    void unknownRateOrTypeLeavesFilterEmpty_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rate");
        QTest::newRow("22050 Hz") << int(eAWeighting) << 22050;
        QTest::newRow("0 Hz") << int(eCWeighting) << 0;
        QTest::newRow("type 2") << 2 << 48000;
    }

    void unknownRateOrTypeLeavesFilterEmpty()
    {
        QFETCH(int, type);
        QFETCH(int, rate);
        IIRFilter filter;
        initIIRWeightFilter(filter, 48000, eAWeighting);
        initIIRWeightFilter(filter, rate, eFrequencyWeightType(type));
        QVERIFY(filter.sections().isEmpty());
        const QList<double> x = sine(0.3, 1000.0, 48000, 100);
        QCOMPARE(filter.processSignal(x, -1), x);
    }

    // Reloading a weighting starts it from rest.
    void reloadStartsFromRest()
    {
        IIRFilter fresh;
        initIIRWeightFilter(fresh, 48000, eAWeighting);
        IIRFilter used;
        initIIRWeightFilter(used, 48000, eAWeighting);
        used.processSignal(sine(0.8, 440.0, 48000, 1000), -1);
        initIIRWeightFilter(used, 48000, eAWeighting);
        const QList<double> x = sine(0.5, 1000.0, 48000, 500);
        QCOMPARE(used.processSignal(x, -1), fresh.processSignal(x, -1));
    }

    void count_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("-1 filters all") << -1 << 10;
        QTest::newRow("0 filters all") << 0 << 10;
        QTest::newRow("1 filters all") << 1 << 10;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("9") << 9 << 9;
        QTest::newRow("10 filters all") << 10 << 10;
        QTest::newRow("11 filters all") << 11 << 10;
    }

    // count limits the output and how far the state advances.
    void count()
    {
        QFETCH(int, count);
        QFETCH(int, expected);
        const QList<double> x = sine(0.7, 3000.0, 48000, 10);
        IIRFilter reference;
        initIIRWeightFilter(reference, 48000, eCWeighting);
        const QList<double> whole = reference.processSignal(x, -1);

        IIRFilter filter;
        initIIRWeightFilter(filter, 48000, eCWeighting);
        const QList<double> first = filter.processSignal(x, count);
        QCOMPARE(first, whole.mid(0, expected));
        // The next call continues after the samples filtered so far.
        if (expected < x.size())
            QCOMPARE(filter.processSignal(x.mid(expected), -1), whole.mid(expected));
    }

    void blocksInTwoCallsEqualOneCall()
    {
        const QList<double> x = sine(0.9, 1234.0, 48000, 4801);
        IIRFilter one;
        initIIRWeightFilter(one, 48000, eAWeighting);
        IIRFilter two;
        initIIRWeightFilter(two, 48000, eAWeighting);
        const QList<double> whole = one.processSignal(x, -1);
        QList<double> parts = two.processSignal(x.mid(0, 1777), -1);
        parts += two.processSignal(x.mid(1777), -1);
        QCOMPARE(parts, whole);
    }

    // The fast forms give, bit for bit, the straightforward direct form I (section after section,
    // sample by sample) for any number of sections, in place or not, alone or side by side, and
    // carry the state over from call to call.
    void fastFormsEqualDirectFormI_data()
    {
        QTest::addColumn<int>("sectionsA");
        QTest::addColumn<int>("sectionsB");
        QTest::addColumn<bool>("inPlace");
        for (const auto &[a, b] : {std::pair{3, 2}, {2, 3}, {0, 0}, {1, 4}, {4, 1}, {5, 6}, {3, 3}})
            for (bool inPlace : {false, true})
                QTest::addRow("%d and %d sections%s", a, b, inPlace ? ", in place" : "") << a << b << inPlace;
    }
    void fastFormsEqualDirectFormI()
    {
        QFETCH(int, sectionsA);
        QFETCH(int, sectionsB);
        QFETCH(bool, inPlace);
        // Stable sections with gains, zeros and poles that differ from section to section.
        const auto filterOf = [](int p_sections, double p_seed) {
            IIRFilter filter;
            for (int k = 0; k < p_sections; ++k) {
                const double r = 0.5 + 0.08 * k + 0.01 * p_seed;
                const double theta = 0.3 + 0.4 * k + 0.05 * p_seed;
                filter.appendBiQuad(0.3 + 0.1 * k, -0.7 + 0.05 * p_seed, 0.2, 1.0 + 0.25 * k, -2.0 * r * std::cos(theta),
                                    r * r);
            }
            return filter;
        };
        const auto directFormI = [](QList<IIRFilter::BiQuad> &p_sections, const QList<double> &p_x) {
            QList<double> out;
            for (double x : p_x)
                out.append(::directFormI(p_sections, x));
            return out;
        };
        IIRFilter a = filterOf(sectionsA, 1.0);
        IIRFilter b = filterOf(sectionsB, 2.0);
        IIRFilter aAlone = a;
        IIRFilter bAlone = b;
        QList<IIRFilter::BiQuad> referenceA = a.sections();
        QList<IIRFilter::BiQuad> referenceB = b.sections();
        QList<double> x = sine(0.9, 1234.0, 48000, 3000);
        for (qsizetype i = 0; i < x.size(); ++i)
            x[i] += 0.3 * std::sin(0.37 * double(i) * double(i % 7)); // not periodic
        // Three calls of uneven lengths: the state carries over.
        for (const auto &[from, count] : {std::pair<qsizetype, qsizetype>{0, 1}, {1, 1200}, {1201, 1799}}) {
            const QList<double> part = x.mid(from, count);
            const QList<double> wantA = directFormI(referenceA, part);
            const QList<double> wantB = directFormI(referenceB, part);
            QList<double> pairA = part;
            QList<double> pairB(part.size());
            QList<double> aloneA(part.size());
            QList<double> aloneB = part;
            if (inPlace) {
                double *inAndOutA = pairA.data();
                IIRFilter::processPair(a, b, inAndOutA, inAndOutA, pairB.data(), count);
                double *inAndOutB = aloneB.data();
                bAlone.process(inAndOutB, inAndOutB, count);
            } else {
                IIRFilter::processPair(a, b, part.constData(), pairA.data(), pairB.data(), count);
                bAlone.process(part.constData(), aloneB.data(), count);
            }
            aloneA = aAlone.processSignal(part, -1);
            QCOMPARE(pairA, wantA);
            QCOMPARE(pairB, wantB);
            QCOMPARE(aloneA, wantA);
            QCOMPARE(aloneB, wantB);
        }
    }

    // a0 multiplies the feed-forward sum; the feedback coefficients act on the previous outputs.
    void sectionArithmetic()
    {
        const QList<double> x{1.0, -0.5, 0.25, 3.0, 0.0};
        IIRFilter identity;
        identity.appendBiQuad(1, 0, 0, 1, 0, 0);
        QCOMPARE(identity.processSignal(x, -1), x);

        IIRFilter doubling;
        doubling.appendBiQuad(1, 0, 0, 2, 0, 0);
        QCOMPARE(doubling.processSignal(x, -1), (QList<double>{2.0, -1.0, 0.5, 6.0, 0.0}));

        // y[n] = 2*(x[n] + x[n-1]) - 0.5*y[n-1], impulse response 2, 1, -0.5, 0.25, ...
        IIRFilter recursive;
        recursive.appendBiQuad(1, 1, 0, 2, 0.5, 0);
        QCOMPARE(recursive.processSignal({1, 0, 0, 0}, -1), (QList<double>{2.0, 1.0, -0.5, 0.25}));

        // Two sections run in order: a one-sample delay, then the doubling.
        IIRFilter chain;
        chain.appendBiQuad(0, 1, 0, 1, 0, 0);
        chain.appendBiQuad(1, 0, 0, 2, 0, 0);
        QCOMPARE(chain.processSignal({1, 2, 3}, -1), (QList<double>{0.0, 2.0, 4.0}));

        chain.clearConfig();
        QVERIFY(chain.sections().isEmpty());
        QCOMPARE(chain.processSignal({1, 2, 3}, -1), (QList<double>{1, 2, 3}));
        QCOMPARE(chain.processSignal({}, -1), QList<double>{});
    }
};

QTEST_APPLESS_MAIN(TestWeightingFilters)
#include "tst_weightingfilters.moc"
