#pragma once

// Frequency responses computed here, independently of the filtering code: the IEC 61672-1 closed-form
// weightings and the responses of biquad cascades evaluated from their coefficients.

#include <cmath>
#include <complex>

#include "dspfilters/Cascade.h"
#include "iirfilter.h"

namespace FilterResponses {

// IEC 61672-1:2013, closed-form frequency weightings (annex E): pole frequencies in Hz and the
// normalisation constants A1000 = -2.000 dB and C1000 = -0.062 dB.
constexpr double f1 = 20.598997;
constexpr double f2 = 107.65265;
constexpr double f3 = 737.86223;
constexpr double f4 = 12194.217;

inline double iecA(double f)
{
    const double ff = f * f;
    return 20.0 * std::log10(
                      f4 * f4 * ff * ff /
                      ((ff + f1 * f1) * std::sqrt(ff + f2 * f2) * std::sqrt(ff + f3 * f3) * (ff + f4 * f4))) +
           2.000;
}

inline double iecC(double f)
{
    const double ff = f * f;
    return 20.0 * std::log10(f4 * f4 * ff / ((ff + f1 * f1) * (ff + f4 * f4))) + 0.062;
}

// Gain in dB of the sections at f, evaluated from their coefficients:
// H(z) = prod a0 (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
inline double sectionsGainDb(const IIRFilter &filter, double sampleRate, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / sampleRate);
    std::complex<double> h = 1.0;
    for (const IIRFilter::BiQuad &q : filter.sections())
        h *= q.a0 * (q.b0 + q.b1 * z1 + q.b2 * z1 * z1) / (1.0 + q.a1 * z1 + q.a2 * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

// Response in dB of the designed stages, evaluated from their coefficients.
inline double stagesGainDb(const Dsp::Cascade &cascade, double rate, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> h = 1.0;
    for (int i = 0; i < cascade.getNumStages(); ++i) {
        const Dsp::Biquad &s = cascade[i];
        h *= (s.getB0() + s.getB1() * z1 + s.getB2() * z1 * z1) /
             (s.getA0() + s.getA1() * z1 + s.getA2() * z1 * z1);
    }
    return 20.0 * std::log10(std::abs(h));
}

} // namespace FilterResponses
