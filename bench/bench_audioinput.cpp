#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "abstractaudioinput.h"
#include "advancedaudiodevice.h"
#include "benchapplication.h"

namespace {

class Int16Input : public AbstractAudioInput
{
public:
    QAudioFormat audioFormat() override
    {
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(1);
        format.setSampleRate(48000);
        return format;
    }
    double dBOffsetFStoSPL() override { return 0.0; }
};

} // namespace

// One second of captured bytes converted to samples, with the peak and both signals.
static void BM_convertOneSecond(benchmark::State &state)
{
    QByteArray bytes(96000, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(bytes.data());
    for (int k = 0; k < 48000; ++k)
        samples[k] = qint16(std::lround(10000.0 * std::sin(2 * M_PI * 1000.0 * k / 48000.0)));
    Int16Input input;
    qsizetype received = 0;
    QObject::connect(&input, &AbstractAudioInput::dataReady, [&](const QList<double> &p_data) { received += p_data.size(); });
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        input.processInputData(bytes, now);
    benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_convertOneSecond)->Unit(benchmark::kMicrosecond);

// What the filter-bank module asks of the microphone per one-second result: 33 offsets.
static void BM_offsetPerResult(benchmark::State &state)
{
    static BenchApplication application;
    AdvancedAudioDevice device(nullptr, QStringLiteral("bench"), QStringLiteral("UMIK-1 18dB"));
    device.setSensitivity(-20.0, false);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 33; ++i)
            sum += device.dBOffsetFStoSPL();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_offsetPerResult)->Unit(benchmark::kMicrosecond);
