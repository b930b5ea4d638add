#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>
#include <ctime>

#include "advancedaudiodevice.h"
#include "benchapplication.h"
#include "deviceaudioinput.h"
#include "filterbankprocessingmodule.h"

namespace {

// CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Seconds of audio per second of the thread's CPU time: on a shared machine the wall time also
// holds the time the thread waited for a processor.
void setCpuRealTimeCounter(benchmark::State &state, double p_cpuSeconds)
{
    if (p_cpuSeconds > 0)
        state.counters["x_realtime_cpu"] = double(state.iterations()) / p_cpuSeconds;
}

double testSample(qsizetype i)
{
    return 0.3 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000) + 0.1 * std::sin(2 * M_PI * 125.0 * double(i) / 48000);
}

// A capture input on a microphone that reads the microphone file, as the program has them.
struct CaptureInput
{
    CaptureInput()
    {
        microphone.setSensitivity(-20.0, false);
        input.setAudioDevice(&microphone);
    }
    AdvancedAudioDevice microphone{nullptr, QStringLiteral("bench"), QStringLiteral("UMIK-1 18dB")};
    DeviceAudioInput input{nullptr};
};

} // namespace

// One second of 48 kHz audio through the weightings and the three octave banks, with the offsets
// asked of a real capture input and its microphone (which reads the microphone file). The
// counter "x_realtime" is how many seconds of audio are processed per second of wall time,
// "x_realtime_cpu" per second of CPU time.
static void BM_filterBankOneSecond(benchmark::State &state)
{
    static BenchApplication application; // the module's worker thread runs an event loop
    CaptureInput capture;
    FilterBankProcessingModule module;
    module.setAudioInput(&capture.input);
    module.setIntegrationTime(1.0);
    QList<double> block(48000);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = testSample(i);
    const QDateTime now = QDateTime::currentDateTime();
    int results = 0;
    QObject::connect(&module, &AbstractProcessingModule::processingResultsReady, &module,
                     [&results] { ++results; }, Qt::DirectConnection);
    // The first blocks initialise the filters and let them settle.
    module.processInputData(block, 1000, now);
    module.processInputData(block, 2000, now);
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
        module.processInputData(block, 3000, now);
    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    benchmark::DoNotOptimize(results);
    if (results < int(state.iterations()))
        state.SkipWithError("the module gave fewer results than blocks");
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    setCpuRealTimeCounter(state, cpuSeconds);
}
BENCHMARK(BM_filterBankOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole road of one second of captured bytes, as the program runs it: conversion in the
// capture input, the block queued into the module's worker thread, the module, and the result
// queued back to this (the GUI) thread. The blocks are slightly longer than a second, as the
// capture hands them over, so that samples are left over from block to block. "gui_thread_cpu_ms"
// is the CPU time this thread spends per block (conversion, signals, delivery of the result).
static void BM_capturedBytesToResult(benchmark::State &state)
{
    static BenchApplication application;
    CaptureInput capture;
    FilterBankProcessingModule module;
    module.setAudioInput(&capture.input);
    module.setIntegrationTime(1.0);
    const qsizetype samples = 48000 + 480;
    QByteArray bytes(samples * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto *data = reinterpret_cast<qint16 *>(bytes.data());
    for (qsizetype i = 0; i < samples; ++i)
        data[i] = qint16(std::lround(32767.0 * testSample(i)));
    qint64 results = 0;
    QObject receiver; // in this thread: results arrive queued
    QObject::connect(&module, &AbstractProcessingModule::processingResultsReady, &receiver, [&results] { ++results; });
    module.start();
    qint64 pushed = 0;
    const auto oneBlock = [&] {
        capture.input.processInputData(bytes, QDateTime::currentDateTime());
        pushed += samples;
        // The first second lets the filters settle; every further full second gives a result.
        while (results < pushed / 48000 - 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    oneBlock();
    oneBlock();
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
        oneBlock();
    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    module.stop();
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (state.iterations() > 0)
        state.counters["gui_thread_cpu_ms"] = 1000.0 * cpuSeconds / double(state.iterations());
}
BENCHMARK(BM_capturedBytesToResult)->Unit(benchmark::kMillisecond)->UseRealTime();
