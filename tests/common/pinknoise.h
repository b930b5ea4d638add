#pragma once

// One second of seeded pink noise that repeats itself seamlessly, as 16-bit samples, and the levels
// that the A and C weighting tables, the IEC 61672-1 closed-form curves and the octave band-pass
// design give for it, computed here from its spectrum.

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "dspfilters/Butterworth.h"
#include "filterresponses.h"
#include "iirfilter.h"
#include "signalprocessingtoolbox.h"

namespace PinkNoise {

using Complex = std::complex<double>;
constexpr qsizetype kRate = 48000;

// X_k = sum of x_n e^(-2 pi i k n / N) over n, for a length whose prime factors are small
// (48000 = 2^7 * 3 * 5^3): recursive decimation in time, each twiddle factor computed directly.
inline void dft(const Complex *p_x, qsizetype p_n, qsizetype p_stride, Complex *p_out)
{
    if (p_n == 1) {
        p_out[0] = p_x[0];
        return;
    }
    qsizetype p = 2;
    while (p_n % p != 0)
        ++p;
    const qsizetype m = p_n / p;
    for (qsizetype r = 0; r < p; ++r)
        dft(p_x + r * p_stride, m, p_stride * p, p_out + r * m);
    std::vector<Complex> combined(size_t(p_n), 0.0);
    for (qsizetype k = 0; k < p_n; ++k)
        for (qsizetype r = 0; r < p; ++r)
            combined[size_t(k)] +=
                p_out[r * m + k % m] * std::polar(1.0, -2.0 * M_PI * double(r * k % p_n) / double(p_n));
    std::copy(combined.cbegin(), combined.cend(), p_out);
}

inline std::vector<Complex> dft(const std::vector<Complex> &p_x)
{
    std::vector<Complex> out(p_x.size());
    dft(p_x.data(), qsizetype(p_x.size()), 1, out.data());
    return out;
}

// One second: lines 1 Hz apart from 10 Hz to 23 kHz, of equal energy per octave (amplitude
// 1/sqrt(f)) and random phases, at an RMS level of -20 dBFS, rounded to 16 bits.
inline QList<qint16> period()
{
    std::mt19937 random(20261217);
    std::vector<Complex> spectrum(size_t(kRate), 0.0);
    for (qsizetype k = 10; k <= 23000; ++k) {
        spectrum[size_t(k)] = std::polar(1.0 / std::sqrt(double(k)), 2.0 * M_PI * double(random()) / 4294967296.0);
        spectrum[size_t(kRate - k)] = std::conj(spectrum[size_t(k)]);
    }
    // The inverse transform through the forward one: a real signal is the transform of its
    // conjugate spectrum, scaled.
    for (Complex &c : spectrum)
        c = std::conj(c);
    const std::vector<Complex> x = dft(spectrum);
    double sum = 0;
    for (const Complex &v : x)
        sum += v.real() * v.real();
    const double scale = 32768.0 * std::pow(10.0, -20.0 / 20.0) / std::sqrt(sum / double(kRate));
    QList<qint16> samples(kRate);
    for (qsizetype i = 0; i < kRate; ++i)
        samples[i] = qint16(std::clamp(std::lround(x[size_t(i)].real() * scale), -32768L, 32767L));
    return samples;
}

// Where p_samples, continued, run through the repeated period (at which of its samples they
// begin); -1 when they do not.
inline qsizetype periodOffset(const QList<qint16> &p_period, const QList<qint16> &p_samples)
{
    const qsizetype n = p_period.size();
    if (p_samples.isEmpty())
        return -1;
    for (qsizetype o = 0; o < n; ++o) {
        qsizetype i = 0;
        while (i < p_samples.size() && p_samples.at(i) == p_period.at((o + i) % n))
            ++i;
        if (i == p_samples.size())
            return o;
    }
    return -1;
}

// |X_k|^2 / N^2 of each line of the period, in full-scale units (as the capture divides by 32768):
// their sum is the period's mean square (Parseval).
inline std::vector<double> linePowers(const QList<qint16> &p_period)
{
    std::vector<Complex> x(static_cast<size_t>(p_period.size()));
    for (qsizetype i = 0; i < p_period.size(); ++i)
        x[size_t(i)] = p_period.at(i) / 32768.0;
    const std::vector<Complex> X = dft(x);
    const double n = double(X.size());
    std::vector<double> lines(X.size());
    for (size_t k = 0; k < X.size(); ++k)
        lines[k] = std::norm(X[k]) / n / n;
    return lines;
}

// The mean square of what a filter of power response p_power (of the frequency in Hz) makes of the
// period repeated for ever: in its steady state each line takes the response at its frequency.
inline double filteredMeanSquare(const std::vector<double> &p_lines, const std::function<double(double)> &p_power)
{
    const qsizetype n = qsizetype(p_lines.size());
    double sum = 0;
    for (qsizetype k = 0; k <= n / 2; ++k) {
        const double weight = k == 0 || 2 * k == n ? 1.0 : 2.0; // the line at -f has the same power
        sum += weight * p_lines[size_t(k)] * p_power(double(k) * double(kRate) / double(n));
    }
    return sum;
}

struct Levels
{
    double tableA; // through the A table at 48 kHz
    double tableC;
    double curveA; // through the IEC 61672-1 closed-form curve
    double curveC;
    QList<double> bands; // through each octave band-pass of the design, 31.5 Hz to 16 kHz
};

// The levels in dB SPL of the period repeated for ever, p_offset dB being added to the level in dB
// re full scale.
inline Levels levels(const QList<qint16> &p_period, double p_offset)
{
    using namespace FilterResponses;
    const std::vector<double> lines = linePowers(p_period);
    const auto power = [](double p_db) { return std::pow(10.0, p_db / 10.0); };
    const auto level = [&](const std::function<double(double)> &p_power) {
        return 10.0 * std::log10(filteredMeanSquare(lines, p_power)) + p_offset;
    };
    // The tables at 48 kHz: b0, b1, b2, a0, a1, a2 of each section.
    IIRFilter a;
    a.appendBiQuad(0.2343017922995135, 0.468603584599027, 0.2343017922995135, 1, -0.2245584580597792,
                   0.0126066252715464);
    a.appendBiQuad(1, -2, 1, 1, -1.89387049472307, 0.8951597690946614);
    a.appendBiQuad(1, -2, 1, 1, -1.994614455993022, 0.9946217070140845);
    IIRFilter c;
    c.appendBiQuad(0.197887, 0.395774, 0.197887, 1, -0.224558, 0.012607);
    c.appendBiQuad(1, -2, 1, 1, -1.994614, 0.994622);

    Levels result;
    result.tableA = level([&](double f) { return power(sectionsGainDb(a, double(kRate), f)); });
    result.tableC = level([&](double f) { return power(sectionsGainDb(c, double(kRate), f)); });
    result.curveA = level([&](double f) { return power(iecA(f)); });
    result.curveC = level([&](double f) { return power(iecC(f)); });
    for (const SignalProcessingToolbox::frequencyBand &band : SignalProcessingToolbox::octaveBands(1, -5, 4)) {
        Dsp::Butterworth::BandPassBase design;
        design.setup(16, double(kRate), (band.low + band.high) / 2.0, band.high - band.low);
        result.bands << level([&](double f) { return power(stagesGainDb(design, double(kRate), f)); });
    }
    return result;
}

} // namespace PinkNoise
