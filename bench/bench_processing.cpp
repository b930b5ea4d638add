#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cmath>

#include "advancedaudiodevice.h"
#include "benchapplication.h"
#include "deviceaudioinput.h"
#include "filterbankprocessingmodule.h"

// One second of 48 kHz audio through the weightings and the three octave banks, with the offsets
// asked of a real capture input and its microphone (which reads the microphone file). The
// counter "x_realtime" is how many seconds of audio are processed per second.
static void BM_filterBankOneSecond(benchmark::State &state)
{
    static BenchApplication application; // the module's worker thread runs an event loop
    AdvancedAudioDevice microphone(nullptr, QStringLiteral("bench"), QStringLiteral("UMIK-1 18dB"));
    microphone.setSensitivity(-20.0, false);
    DeviceAudioInput input(nullptr);
    input.setAudioDevice(&microphone);
    FilterBankProcessingModule module;
    module.setAudioInput(&input);
    module.setIntegrationTime(1.0);
    QList<double> block(48000);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = 0.3 * std::sin(2 * M_PI * 1000.0 * i / 48000) + 0.1 * std::sin(2 * M_PI * 125.0 * i / 48000);
    const QDateTime now = QDateTime::currentDateTime();
    int results = 0;
    QObject::connect(&module, &AbstractProcessingModule::processingResultsReady, &module,
                     [&results] { ++results; }, Qt::DirectConnection);
    // The first blocks initialise the filters and let them settle.
    module.processInputData(block, 1000, now);
    module.processInputData(block, 2000, now);
    for (auto _ : state)
        module.processInputData(block, 3000, now);
    benchmark::DoNotOptimize(results);
    if (results < int(state.iterations()))
        state.SkipWithError("the module gave fewer results than blocks");
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_filterBankOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
