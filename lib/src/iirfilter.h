#pragma once

#include <QList>

// Cascade of second-order sections in direct form I, with coefficients given directly.
class IIRFilter
{
public:
    struct BiQuad
    {
        double a0 = 1.0; // gain of the feed-forward sum
        double a1 = 0.0; // feedback of the previous output
        double a2 = 0.0; // feedback of the second previous output
        double b0 = 1.0; // feed-forward of the current input
        double b1 = 0.0; // feed-forward of the previous input
        double b2 = 0.0; // feed-forward of the second previous input
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    IIRFilter() = default;

    // Removes every section with its state.
    void clearConfig();
    // Appends a section at rest: y = a0*(b0*x + b1*x1 + b2*x2) - a1*y1 - a2*y2.
    void appendBiQuad(double b0, double b1, double b2, double a0, double a1, double a2);

    // Filters the first count values (all of them unless 2 <= count < size) and returns them; the
    // state carries over to the next call.
    QList<double> processSignal(QList<double> input, int count = -1);
    // Filters p_count values of p_input into p_output, which may be p_input itself; the state
    // carries over to the next call. Gives the same values as processSignal.
    void process(const double *p_input, double *p_output, qsizetype p_count);
    // p_a.process into p_outputA and p_b.process into p_outputB of the same input, side by side:
    // the values are exactly those of the two calls.
    static void processPair(IIRFilter &p_a, IIRFilter &p_b, const double *p_input, double *p_outputA,
                            double *p_outputB, qsizetype p_count);

    const QList<BiQuad> &sections() const { return m_sections; }

private:
    QList<BiQuad> m_sections;
};
