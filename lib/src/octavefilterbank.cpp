#include "dspfilters/Butterworth.h"
#include "octavefilterbank_p.h"
#include "signalprocessingtoolbox.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace SignalProcessingToolbox {

namespace {
constexpr int bandPassOrder = 16;
constexpr int maxStages = Dsp::Butterworth::maxBandPassOrder;
} // namespace

struct octaveFilter::Impl
{
    Dsp::Butterworth::BandPassBase design;
    std::array<Dsp::DirectFormII, maxStages> states{};
    double offset = Dsp::denormalOffset;
};

octaveFilter::octaveFilter(frequencyBand p_band, int p_sampleRate) : m_impl(std::make_unique<Impl>())
{
    m_impl->design.setup(bandPassOrder, p_sampleRate, (p_band.low + p_band.high) / 2.0,
                         p_band.high - p_band.low);
}

octaveFilter::~octaveFilter() = default;

int octaveFilter::stageCount() const
{
    return m_impl->design.getNumStages();
}

void octaveFilter::processData(const QList<double> &p_input, QList<double> &p_output)
{
    processData(p_input.constData(), p_input.size(), p_output);
}

void octaveFilter::processData(const double *p_input, qsizetype p_length, QList<double> &p_output)
{
    const qsizetype n = p_length;
    p_output.resize(n);
    const double *in = p_input;
    double *out = p_output.data();
    Impl &f = *m_impl;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = f.design.process(in[i], f.states.data(), f.offset);
}

namespace {

// Interleaved processing: the band filters of one or more banks are laid side by side in the lanes
// of SIMD vectors, each lane running one filter with exactly the operations of
// Dsp::Cascade::process, in the same order. Samples are taken in short blocks; each stage runs over
// the whole block before the next one, so that its coefficients and state stay in registers.

struct Lane
{
    octaveFilter::Impl *filter = nullptr;
    int source = 0;               // index of the lane's input signal
    double *output = nullptr;     // band signal, or null
    double *meanSquare = nullptr; // mean square of the band signal, or null
};

struct Job
{
    std::vector<const double *> sources;
    std::vector<Lane> lanes;
    qsizetype length = 0;
};

constexpr qsizetype blockLength = 64;

template <int W> struct Kernel
{
    typedef double vec __attribute__((vector_size(W * sizeof(double)), __may_alias__));
    typedef long long ivec __attribute__((vector_size(W * sizeof(long long)), __may_alias__));

    struct alignas(W * sizeof(double)) Slot
    {
        double v[W];
    };
    struct alignas(W * sizeof(long long)) IndexSlot
    {
        long long v[W];
    };

    // G vectors side by side: lanes [0, G*W) of a chunk.
    template <int G> struct Chunk
    {
        static constexpr int lanes = G * W;

        struct Stage
        {
            Slot a1[G], a2[G], b0[G], b1[G], b2[G], w1[G], w2[G];
            bool unitB0B2 = false; // b0 and b2 are exactly 1 in every lane
        };

        Stage stages[maxStages];
        Slot offset[G];
        Slot sum[G];            // running sums of the squared outputs
        IndexSlot source[G];    // per lane, the position of its input in a row of signals
        Slot rows[blockLength]; // row i: the input signals of the chunk at sample i
        Slot buffer[blockLength * G];
        const double *signalData[W];
        int signalCount = 0;

        // False when the lanes read more distinct signals than a row holds.
        bool setup(const Job &job, const Lane *lane, int count)
        {
            std::memset(static_cast<void *>(this), 0, sizeof(*this));
            int signalOf[W];
            for (int l = 0; l < lanes; ++l) {
                // Unused lanes repeat the first one; their results are dropped.
                const Lane &from = lane[l < count ? l : 0];
                const int g = l / W;
                const int k = l % W;
                int slot = 0;
                while (slot < signalCount && signalOf[slot] != from.source)
                    ++slot;
                if (slot == signalCount) {
                    if (signalCount == W)
                        return false;
                    signalOf[signalCount] = from.source;
                    signalData[signalCount++] = job.sources[from.source];
                }
                source[g].v[k] = slot;
                const octaveFilter::Impl &f = *from.filter;
                offset[g].v[k] = f.offset;
                for (int s = 0; s < maxStages; ++s) {
                    const Dsp::Biquad &q = f.design[s];
                    Stage &st = stages[s];
                    st.a1[g].v[k] = q.getA1();
                    st.a2[g].v[k] = q.getA2();
                    st.b0[g].v[k] = q.getB0();
                    st.b1[g].v[k] = q.getB1();
                    st.b2[g].v[k] = q.getB2();
                    if (l < count) {
                        st.w1[g].v[k] = f.states[s].w1;
                        st.w2[g].v[k] = f.states[s].w2;
                    }
                }
            }
            for (int s = 0; s < maxStages; ++s) {
                Stage &st = stages[s];
                st.unitB0B2 = true;
                for (int g = 0; g < G; ++g)
                    for (int k = 0; k < W; ++k)
                        st.unitB0B2 = st.unitB0B2 && st.b0[g].v[k] == 1.0 && st.b2[g].v[k] == 1.0;
            }
            return true;
        }

        void finish(const Lane *lane, int count, qsizetype length) const
        {
            for (int l = 0; l < count; ++l) {
                const int g = l / W;
                const int k = l % W;
                octaveFilter::Impl &f = *lane[l].filter;
                f.offset = offset[g].v[k];
                for (int s = 0; s < maxStages; ++s) {
                    f.states[s].w1 = stages[s].w1[g].v[k];
                    f.states[s].w2 = stages[s].w2[g].v[k];
                }
                if (lane[l].meanSquare)
                    *lane[l].meanSquare = sum[g].v[k] / double(length);
            }
        }

#define VESKARO_LOAD(slot) (*reinterpret_cast<const vec *>((slot).v))
#define VESKARO_STORE(slot, value) (*reinterpret_cast<vec *>((slot).v) = (value))

        // One stage over n samples, into the buffer. The first stage reads each lane's signal from
        // the rows of signals and adds the alternating offset. With UnitB0B2, the products b0*w and
        // b2*w2 equal w and w2 exactly and are not formed.
        template <bool First, bool UnitB0B2>
        __attribute__((always_inline)) inline void runStage(Stage &st, qsizetype n)
        {
            vec a1[G], a2[G], b0[G], b1[G], b2[G], w1[G], w2[G], d[G];
            ivec index[G];
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g) {
                a1[g] = VESKARO_LOAD(st.a1[g]);
                a2[g] = VESKARO_LOAD(st.a2[g]);
                b0[g] = VESKARO_LOAD(st.b0[g]);
                b1[g] = VESKARO_LOAD(st.b1[g]);
                b2[g] = VESKARO_LOAD(st.b2[g]);
                w1[g] = VESKARO_LOAD(st.w1[g]);
                w2[g] = VESKARO_LOAD(st.w2[g]);
                if constexpr (First) {
                    d[g] = VESKARO_LOAD(offset[g]);
                    index[g] = *reinterpret_cast<const ivec *>(source[g].v);
                }
            }
            Slot *slot = buffer;
            for (qsizetype i = 0; i < n; ++i, slot += G) {
                vec row;
                if constexpr (First)
                    row = VESKARO_LOAD(rows[i]);
#pragma GCC unroll 8
                for (int g = 0; g < G; ++g) {
                    vec x;
                    if constexpr (First) {
#if defined(__clang__)
                        for (int k = 0; k < W; ++k)
                            x[k] = row[index[g][k]];
#else
                        x = __builtin_shuffle(row, index[g]);
#endif
                    } else {
                        x = VESKARO_LOAD(slot[g]);
                    }
                    vec w = x - a1[g] * w1[g] - a2[g] * w2[g];
                    if constexpr (First) {
                        d[g] = -d[g];
                        w = w + d[g];
                    }
                    vec y;
                    if constexpr (UnitB0B2)
                        y = w + b1[g] * w1[g] + w2[g];
                    else
                        y = b0[g] * w + b1[g] * w1[g] + b2[g] * w2[g];
                    w2[g] = w1[g];
                    w1[g] = w;
                    VESKARO_STORE(slot[g], y);
                }
            }
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g) {
                VESKARO_STORE(st.w1[g], w1[g]);
                VESKARO_STORE(st.w2[g], w2[g]);
                if constexpr (First)
                    VESKARO_STORE(offset[g], d[g]);
            }
        }

        // Adds the squares of the buffer's n outputs to the running sums, sample by sample.
        __attribute__((always_inline)) inline void accumulate(qsizetype n)
        {
            vec s[G];
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g)
                s[g] = VESKARO_LOAD(sum[g]);
            const Slot *slot = buffer;
            for (qsizetype i = 0; i < n; ++i, slot += G) {
#pragma GCC unroll 8
                for (int g = 0; g < G; ++g) {
                    const vec y = VESKARO_LOAD(slot[g]);
                    s[g] = s[g] + y * y;
                }
            }
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g)
                VESKARO_STORE(sum[g], s[g]);
        }

#undef VESKARO_LOAD
#undef VESKARO_STORE

        __attribute__((always_inline)) inline bool run(const Job &job, const Lane *lane, int count)
        {
            if (!setup(job, lane, count))
                return false;
            bool outputs = false;
            bool sums = false;
            for (int l = 0; l < count; ++l) {
                outputs = outputs || lane[l].output;
                sums = sums || lane[l].meanSquare;
            }
            for (qsizetype start = 0; start < job.length; start += blockLength) {
                const qsizetype n = std::min(blockLength, job.length - start);
                for (int j = 0; j < signalCount; ++j) {
                    const double *in = signalData[j] + start;
                    for (qsizetype i = 0; i < n; ++i)
                        rows[i].v[j] = in[i];
                }
                runStage<true, false>(stages[0], n);
                for (int s = 1; s < maxStages; ++s) {
                    if (stages[s].unitB0B2)
                        runStage<false, true>(stages[s], n);
                    else
                        runStage<false, false>(stages[s], n);
                }
                if (sums)
                    accumulate(n);
                if (outputs) {
                    for (int l = 0; l < count; ++l) {
                        double *out = lane[l].output;
                        if (!out)
                            continue;
                        out += start;
                        const int g = l / W;
                        const int k = l % W;
                        for (qsizetype i = 0; i < n; ++i)
                            out[i] = buffer[i * G + g].v[k];
                    }
                }
            }
            finish(lane, count, job.length);
            return true;
        }
    };

    // Runs lanes [first, first + count) in one chunk of G vectors. A chunk whose lanes read more
    // signals than a row holds runs lane by lane.
    template <int G>
    __attribute__((always_inline)) static inline void runChunk(const Job &job, int first, int count)
    {
        std::vector<Chunk<G>> chunk(1);
        const Lane *lanes = job.lanes.data() + first;
        if (!chunk[0].run(job, lanes, count))
            for (int l = 0; l < count; ++l)
                chunk[0].run(job, lanes + l, 1);
    }

    // Runs the job in chunks of up to MaxG vectors, each as narrow as its lanes allow.
    template <int MaxG> __attribute__((always_inline)) static inline void runAll(const Job &job)
    {
        static_assert(MaxG >= 1 && MaxG <= 4);
        const int count = int(job.lanes.size());
        for (int first = 0; first < count; first += MaxG * W) {
            const int n = std::min(MaxG * W, count - first);
            const int groups = (n + W - 1) / W;
            if (groups <= 1)
                runChunk<1>(job, first, n);
            else if (groups == 2)
                runChunk<std::min(2, MaxG)>(job, first, n);
            else if (groups == 3)
                runChunk<std::min(3, MaxG)>(job, first, n);
            else
                runChunk<MaxG>(job, first, n);
        }
    }
};

#if defined(__x86_64__) || defined(__i386__)
#define VESKARO_X86_KERNELS 1
__attribute__((target("avx512f"))) void runAvx512(const Job &job)
{
    Kernel<8>::runAll<4>(job);
}

__attribute__((target("avx2"))) void runAvx2(const Job &job)
{
    Kernel<4>::runAll<2>(job);
}
#endif

void runBaseline(const Job &job)
{
    Kernel<2>::runAll<4>(job);
}

using KernelFunction = void (*)(const Job &);

bool supported(FilterBankKernel p_kernel)
{
#ifdef VESKARO_X86_KERNELS
    __builtin_cpu_init();
    if (p_kernel == FilterBankKernel::Avx512)
        return __builtin_cpu_supports("avx512f");
    if (p_kernel == FilterBankKernel::Avx2)
        return __builtin_cpu_supports("avx2");
#else
    if (p_kernel == FilterBankKernel::Avx512 || p_kernel == FilterBankKernel::Avx2)
        return false;
#endif
    return true;
}

KernelFunction kernelFunction(FilterBankKernel p_kernel)
{
#ifdef VESKARO_X86_KERNELS
    if (p_kernel == FilterBankKernel::Avx512)
        return &runAvx512;
    if (p_kernel == FilterBankKernel::Avx2)
        return &runAvx2;
#endif
    return &runBaseline;
}

KernelFunction bestKernel()
{
    for (FilterBankKernel k : {FilterBankKernel::Avx512, FilterBankKernel::Avx2})
        if (supported(k))
            return kernelFunction(k);
    return &runBaseline;
}

std::atomic<KernelFunction> selectedKernel{nullptr};

void runInterleaved(const Job &job)
{
    if (job.lanes.empty())
        return;
    KernelFunction run = selectedKernel.load(std::memory_order_relaxed);
    if (!run) {
        run = bestKernel();
        selectedKernel.store(run, std::memory_order_relaxed);
    }
    run(job);
}

} // namespace

bool filterBankKernelSupported(FilterBankKernel p_kernel)
{
    return supported(p_kernel);
}

void setFilterBankKernel(FilterBankKernel p_kernel)
{
    const bool choose = p_kernel != FilterBankKernel::Best && supported(p_kernel);
    selectedKernel.store(choose ? kernelFunction(p_kernel) : bestKernel(), std::memory_order_relaxed);
}

octaveFilterBank::octaveFilterBank() = default;

octaveFilterBank::~octaveFilterBank()
{
    qDeleteAll(m_filters);
}

void octaveFilterBank::init(int p_sampleRate, int p_bandsPerOctave, int p_firstIndex, int p_lastIndex)
{
    qDeleteAll(m_filters);
    m_filters.clear();
    bands = octaveBands(p_bandsPerOctave, p_firstIndex, p_lastIndex);
    m_filters.reserve(bands.size());
    for (const frequencyBand &band : std::as_const(bands))
        m_filters.append(new octaveFilter(band, p_sampleRate));
}

void octaveFilterBank::processDataPlain(const QList<double> &p_input, QList<QList<double>> &p_output)
{
    p_output.clear();
    p_output.resize(m_filters.size());
    for (qsizetype i = 0; i < m_filters.size(); ++i)
        m_filters[i]->processData(p_input, p_output[i]);
}

void octaveFilterBank::processData(const QList<double> &p_input, QList<QList<double>> &p_output)
{
    QList<QList<QList<double>>> outputs;
    outputs.emplaceBack(std::move(p_output));
    processBanks({this}, {p_input}, outputs);
    p_output = std::move(outputs[0]);
}

// Lays the band filters of the banks out as lanes and runs them. Filters with another number of
// stages than the kernel's, and banks whose input length differs from the first bank's, run in the
// plain form instead.
void octaveFilterBank::run(const QList<octaveFilterBank *> &p_banks, const QList<Input> &p_inputs,
                           QList<QList<QList<double>>> *p_outputs, QList<QList<double>> *p_meanSquares)
{
    // The lists already in p_outputs are refilled, which keeps their storage when they are not
    // shared; every entry ends with exactly the band's values.
    if (p_outputs)
        p_outputs->resize(p_banks.size());
    if (p_meanSquares) {
        p_meanSquares->clear();
        p_meanSquares->resize(p_banks.size());
    }

    Job job;
    job.length = -1;
    for (qsizetype b = 0; b < p_banks.size(); ++b) {
        octaveFilterBank *bank = p_banks[b];
        if (!bank) {
            if (p_outputs)
                (*p_outputs)[b].clear();
            continue;
        }
        const Input input = b < p_inputs.size() ? p_inputs[b] : Input();
        const qsizetype bands = bank->m_filters.size();
        QList<QList<double>> *output = p_outputs ? &(*p_outputs)[b] : nullptr;
        QList<double> *meanSquare = p_meanSquares ? &(*p_meanSquares)[b] : nullptr;
        if (output)
            output->resize(bands);
        if (meanSquare)
            meanSquare->resize(bands);
        const bool interleaved = job.length < 0 || job.length == input.length;
        if (interleaved && bands > 0) {
            job.length = input.length;
            job.sources.push_back(input.data);
        }
        for (qsizetype i = 0; i < bands; ++i) {
            octaveFilter *filter = bank->m_filters[i];
            if (!interleaved || filter->stageCount() != maxStages) {
                QList<double> band;
                QList<double> &out = output ? (*output)[i] : band;
                filter->processData(input.data, input.length, out);
                if (meanSquare)
                    (*meanSquare)[i] = SignalProcessingToolbox::meanSquare(out);
                continue;
            }
            Lane lane;
            lane.filter = filter->m_impl.get();
            lane.source = int(job.sources.size()) - 1;
            if (output) {
                (*output)[i].resizeForOverwrite(input.length);
                lane.output = (*output)[i].data();
            }
            if (meanSquare)
                lane.meanSquare = &(*meanSquare)[i];
            job.lanes.push_back(lane);
        }
    }
    if (job.length > 0)
        runInterleaved(job);
    else if (job.length == 0)
        for (const Lane &lane : job.lanes)
            if (lane.meanSquare)
                *lane.meanSquare = SignalProcessingToolbox::meanSquare({});
}

namespace {
template <typename Input> QList<Input> inputsOf(const QList<QList<double>> &p_inputs)
{
    QList<Input> inputs;
    inputs.reserve(p_inputs.size());
    for (const QList<double> &input : p_inputs)
        inputs.append({input.constData(), input.size()});
    return inputs;
}
} // namespace

void octaveFilterBank::processBanks(const QList<octaveFilterBank *> &p_banks,
                                    const QList<QList<double>> &p_inputs,
                                    QList<QList<QList<double>>> &p_outputs)
{
    run(p_banks, inputsOf<Input>(p_inputs), &p_outputs, nullptr);
}

void octaveFilterBank::processBanksMeanSquares(const QList<octaveFilterBank *> &p_banks,
                                               const QList<QList<double>> &p_inputs,
                                               QList<QList<double>> &p_meanSquares)
{
    run(p_banks, inputsOf<Input>(p_inputs), nullptr, &p_meanSquares);
}

void octaveFilterBank::processBanksMeanSquares(const QList<octaveFilterBank *> &p_banks,
                                               const QList<const double *> &p_inputs, qsizetype p_length,
                                               QList<QList<double>> &p_meanSquares)
{
    QList<Input> inputs;
    inputs.reserve(p_inputs.size());
    for (const double *input : p_inputs)
        inputs.append({input, input ? p_length : 0});
    run(p_banks, inputs, nullptr, &p_meanSquares);
}

} // namespace SignalProcessingToolbox
