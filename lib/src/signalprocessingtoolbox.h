#pragma once

#include <QList>
#include <QMap>

#include <memory>
#include <utility>

class IIRFilter;

// Level arithmetic and frequency bands shared by the whole measurement engine.
namespace SignalProcessingToolbox {

// 20*log10(20 uPa): the reference sound pressure in dB re 1 Pa.
inline constexpr double m_p0Db = -93.97940008672037;
// 10*log10(1/2): mean-square level of a full-scale sine.
inline constexpr double m_rmsdBOffset = -3.010299956639812;

extern const QMap<int, double> m_octaveBandNominalFrequency;
// The nominal mid-band frequencies of the ten octave bands measured, 31.5 Hz to 16 kHz, ascending.
QList<double> octaveNominalFrequencies();
extern const QMap<int, double> m_thirdOctaveBandNominalFrequency;

enum eFrequencyWeightType { eAWeighting = 0, eCWeighting = 1 };
enum eInterpolationMethod { eLinear = 0 };

struct frequencyBand
{
    double low = 0.0;      // lower band edge, Hz
    double centre = 0.0;   // exact base-10 mid-band frequency, Hz
    double high = 0.0;     // upper band edge, Hz
    double nominal = -1.0; // nominal mid-band frequency, -1 when none
};

// Base-10 fractional-octave bands (1/bandsPerOctave octave) for every index in
// [firstIndex, lastIndex]; index 0 is the 1 kHz band.
QList<frequencyBand> octaveBands(int bandsPerOctave, int firstIndex, int lastIndex);

// Ranges are inclusive; start -1 means the first index, end -1 the last.
double sumLog(const QList<double> &levels, int start = -1, int end = -1);
double meanLog(const QList<double> &levels, int start = -1, int end = -1);
QList<double> meanLog(const QList<QList<double>> &rows, int start = -1, int end = -1);
double meanSquare(QList<double> samples, int start = -1, int end = -1);

// Piecewise-linear interpolation of an ascending (abscissa, value) table at ascending
// abscissae; values outside the table are held at the end values.
QList<double> interpolate(QList<std::pair<double, double>> table, QList<double> abscissae,
                          eInterpolationMethod method = eLinear);

// Loads the A or C weighting for 44100, 48000 or 96000 Hz into p_filter (cleared first). Any other
// rate or type leaves the filter empty, so that it passes the signal unweighted.
void initIIRWeightFilter(IIRFilter &p_filter, int p_sampleRate, eFrequencyWeightType p_type);

// One band of a filter bank: an order-16 Butterworth band-pass with its -3.01 dB points on the band
// edges and unit gain in the band, processed in direct form II. Its state runs on from call to call.
class octaveFilter
{
public:
    octaveFilter(frequencyBand p_band, int p_sampleRate);
    ~octaveFilter();
    octaveFilter(const octaveFilter &) = delete;
    octaveFilter &operator=(const octaveFilter &) = delete;

    // p_output receives the filtered p_input, sample for sample.
    void processData(const QList<double> &p_input, QList<double> &p_output);
    // The same for p_length samples at p_input.
    void processData(const double *p_input, qsizetype p_length, QList<double> &p_output);

    int stageCount() const;

    struct Impl;

private:
    friend class octaveFilterBank;
    std::unique_ptr<Impl> m_impl;
};

// Splits a signal into fractional-octave bands at the input's sample rate, without decimation.
class octaveFilterBank
{
public:
    octaveFilterBank();
    virtual ~octaveFilterBank();
    octaveFilterBank(const octaveFilterBank &) = delete;
    octaveFilterBank &operator=(const octaveFilterBank &) = delete;

    // Replaces every band filter by a new one at rest, for octaveBands(p_bandsPerOctave,
    // p_firstIndex, p_lastIndex).
    void init(int p_sampleRate, int p_bandsPerOctave, int p_firstIndex, int p_lastIndex);

    // p_output gets one list per band, in the order of bands. The band filters run side by side;
    // every value equals that of processDataPlain exactly.
    void processData(const QList<double> &p_input, QList<QList<double>> &p_output);

    // Reference form: each band filter in turn, sample by sample.
    void processDataPlain(const QList<double> &p_input, QList<QList<double>> &p_output);

    // Runs several banks, bank i on p_inputs[i] into p_outputs[i], side by side in one pass. Every
    // value equals that of each bank's processDataPlain exactly. Null banks are skipped.
    static void processBanks(const QList<octaveFilterBank *> &p_banks, const QList<QList<double>> &p_inputs,
                             QList<QList<QList<double>>> &p_outputs);

    // Like processBanks, but keeps only the mean square of each band signal over the block:
    // p_meanSquares[i][k] equals meanSquare() of band k of bank i exactly (NaN for an empty block).
    // No band signal is stored, which makes this the fastest way to band levels.
    static void processBanksMeanSquares(const QList<octaveFilterBank *> &p_banks,
                                        const QList<QList<double>> &p_inputs,
                                        QList<QList<double>> &p_meanSquares);
    // The same for inputs of p_length samples each, read from p_inputs[i] (which must stay valid
    // during the call); nothing is copied or allocated per sample.
    static void processBanksMeanSquares(const QList<octaveFilterBank *> &p_banks,
                                        const QList<const double *> &p_inputs, qsizetype p_length,
                                        QList<QList<double>> &p_meanSquares);

    QList<frequencyBand> bands;

private:
    // One input of run(): p_length samples at data.
    struct Input
    {
        const double *data = nullptr;
        qsizetype length = 0;
    };
    static void run(const QList<octaveFilterBank *> &p_banks, const QList<Input> &p_inputs,
                    QList<QList<QList<double>>> *p_outputs, QList<QList<double>> *p_meanSquares);

    QList<octaveFilter *> m_filters;
};

} // namespace SignalProcessingToolbox
