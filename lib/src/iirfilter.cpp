#include "iirfilter.h"

#include <algorithm>

namespace {

// The state of a section in locals, so that it stays in registers from sample to sample.
struct Section
{
    double a0, a1, a2, b0, b1, b2, x1, x2, y1, y2;

    Section() = default;
    explicit Section(const IIRFilter::BiQuad &q)
        : a0(q.a0), a1(q.a1), a2(q.a2), b0(q.b0), b1(q.b1), b2(q.b2), x1(q.x1), x2(q.x2), y1(q.y1), y2(q.y2)
    {
    }

    void store(IIRFilter::BiQuad &q) const
    {
        q.x1 = x1;
        q.x2 = x2;
        q.y1 = y1;
        q.y2 = y2;
    }

    inline double process(double x)
    {
        const double y = a0 * (b0 * x + b1 * x1 + b2 * x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// N sections, sample by sample. The sections of consecutive samples overlap in the processor,
// since each one's state only depends on its own previous outputs.
template <int N>
void runSections(IIRFilter::BiQuad *p_sections, const double *p_in, double *p_out, qsizetype p_count)
{
    Section s[N];
    for (int k = 0; k < N; ++k)
        s[k] = Section(p_sections[k]);
    for (qsizetype i = 0; i < p_count; ++i) {
        double x = p_in[i];
#pragma GCC unroll 8
        for (int k = 0; k < N; ++k)
            x = s[k].process(x);
        p_out[i] = x;
    }
    for (int k = 0; k < N; ++k)
        s[k].store(p_sections[k]);
}

// Any number of sections, each over the whole signal in turn.
void runAnySections(IIRFilter::BiQuad *p_sections, qsizetype p_sectionCount, const double *p_in,
                    double *p_out, qsizetype p_count)
{
    for (qsizetype k = 0; k < p_sectionCount; ++k) {
        Section s(p_sections[k]);
        const double *in = k == 0 ? p_in : p_out;
        for (qsizetype i = 0; i < p_count; ++i)
            p_out[i] = s.process(in[i]);
        s.store(p_sections[k]);
    }
}

// Two filters of NA and NB sections on the same input: section k of both runs in the two lanes of
// one vector, lane by lane the same operations as Section::process; the sections that only the
// longer filter has run alone after them.
template <int NA, int NB>
void runPair(IIRFilter::BiQuad *p_a, IIRFilter::BiQuad *p_b, const double *p_in, double *p_outA,
             double *p_outB, qsizetype p_count)
{
    typedef double v2 __attribute__((vector_size(2 * sizeof(double))));
    constexpr int common = NA < NB ? NA : NB;
    constexpr int rest = (NA > NB ? NA : NB) - common;
    IIRFilter::BiQuad *longer = NA > NB ? p_a : p_b;
    v2 a0[common], a1[common], a2[common], b0[common], b1[common], b2[common];
    v2 x1[common], x2[common], y1[common], y2[common];
    for (int k = 0; k < common; ++k) {
        const IIRFilter::BiQuad &qa = p_a[k];
        const IIRFilter::BiQuad &qb = p_b[k];
        a0[k] = v2{qa.a0, qb.a0};
        a1[k] = v2{qa.a1, qb.a1};
        a2[k] = v2{qa.a2, qb.a2};
        b0[k] = v2{qa.b0, qb.b0};
        b1[k] = v2{qa.b1, qb.b1};
        b2[k] = v2{qa.b2, qb.b2};
        x1[k] = v2{qa.x1, qb.x1};
        x2[k] = v2{qa.x2, qb.x2};
        y1[k] = v2{qa.y1, qb.y1};
        y2[k] = v2{qa.y2, qb.y2};
    }
    Section s[rest > 0 ? rest : 1];
    for (int k = 0; k < rest; ++k)
        s[k] = Section(longer[common + k]);
    for (qsizetype i = 0; i < p_count; ++i) {
        v2 x = v2{p_in[i], p_in[i]};
#pragma GCC unroll 8
        for (int k = 0; k < common; ++k) {
            const v2 y = a0[k] * (b0[k] * x + b1[k] * x1[k] + b2[k] * x2[k]) - a1[k] * y1[k] - a2[k] * y2[k];
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        double alone = NA > NB ? x[0] : x[1];
#pragma GCC unroll 8
        for (int k = 0; k < rest; ++k)
            alone = s[k].process(alone);
        p_outA[i] = NA > NB ? alone : x[0];
        p_outB[i] = NA > NB ? x[1] : alone;
    }
    for (int k = 0; k < common; ++k) {
        IIRFilter::BiQuad *q[2] = {&p_a[k], &p_b[k]};
        for (int l = 0; l < 2; ++l) {
            q[l]->x1 = x1[k][l];
            q[l]->x2 = x2[k][l];
            q[l]->y1 = y1[k][l];
            q[l]->y2 = y2[k][l];
        }
    }
    for (int k = 0; k < rest; ++k)
        s[k].store(longer[common + k]);
}

} // namespace

void IIRFilter::processPair(IIRFilter &p_a, IIRFilter &p_b, const double *p_input, double *p_outputA,
                            double *p_outputB, qsizetype p_count)
{
    if (p_count <= 0)
        return;
    const qsizetype na = p_a.m_sections.size();
    const qsizetype nb = p_b.m_sections.size();
    BiQuad *a = p_a.m_sections.data();
    BiQuad *b = p_b.m_sections.data();
    // The weightings: A has three sections, C two.
    if (na == 3 && nb == 2) {
        runPair<3, 2>(a, b, p_input, p_outputA, p_outputB, p_count);
        return;
    }
    // Any other pair, or an output in the place of the input: one filter after the other.
    if (p_outputA == p_input) {
        p_b.process(p_input, p_outputB, p_count);
        p_a.process(p_input, p_outputA, p_count);
    } else {
        p_a.process(p_input, p_outputA, p_count);
        p_b.process(p_input, p_outputB, p_count);
    }
}

void IIRFilter::clearConfig()
{
    m_sections.clear();
}

void IIRFilter::appendBiQuad(double b0, double b1, double b2, double a0, double a1, double a2)
{
    BiQuad section;
    section.a0 = a0;
    section.a1 = a1;
    section.a2 = a2;
    section.b0 = b0;
    section.b1 = b1;
    section.b2 = b2;
    m_sections.append(section);
}

QList<double> IIRFilter::processSignal(QList<double> input, int count)
{
    const qsizetype n = (count >= 2 && count < input.size()) ? count : input.size();
    QList<double> output;
    output.resizeForOverwrite(n);
    process(input.constData(), output.data(), n);
    return output;
}

void IIRFilter::process(const double *p_input, double *p_output, qsizetype p_count)
{
    if (p_count <= 0)
        return;
    BiQuad *sections = m_sections.data();
    switch (m_sections.size()) {
    case 0:
        if (p_output != p_input)
            std::copy(p_input, p_input + p_count, p_output);
        break;
    case 1:
        runSections<1>(sections, p_input, p_output, p_count);
        break;
    case 2:
        runSections<2>(sections, p_input, p_output, p_count);
        break;
    case 3:
        runSections<3>(sections, p_input, p_output, p_count);
        break;
    case 4:
        runSections<4>(sections, p_input, p_output, p_count);
        break;
    default:
        runAnySections(sections, m_sections.size(), p_input, p_output, p_count);
        break;
    }
}
