#include <benchmark/benchmark.h>

#include <QList>

#include "../src/pairwisethinning.h"

namespace {

// A chart row as the real-time model keeps it: a time and four levels.
struct Row
{
    qint64 time;
    double values[4];
};

} // namespace

// Halving a chart series of the given number of rows.
static void BM_thinPairwise(benchmark::State &state)
{
    QList<Row> series(state.range(0));
    for (qsizetype i = 0; i < series.size(); ++i)
        series[i] = {i, {80.0 + double(i % 7), 90.0, 70.0, 85.0}};
    for (auto _ : state) {
        QList<Row> rows = series;
        thinPairwise(rows, [](Row &kept, const Row &removed) {
            for (int k = 0; k < 4; ++k)
                keepLarger(kept.values[k], removed.values[k]);
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_thinPairwise)->Arg(1000)->Arg(10000);
