// The cost of laying a picture side by side over a backdrop of the largest field, next to
// its floor, one copy of the backdrop's bytes (the time shown is both together). ratio is
// the tiling's time over the copy's; it stays near 1 whatever the tile's size, a 1 x 1
// tile included.

#include "raster/Raster.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

using namespace caromba;

namespace
{

void tileBench(benchmark::State &state)
{
    const QSize field(int(state.range(0)), int(state.range(1)));
    QImage tile(int(state.range(2)), int(state.range(3)), QImage::Format_RGB32);
    tile.fill(qRgb(1, 2, 3));
    QImage target(field, QImage::Format_RGB32), floor(field, QImage::Format_RGB32);
    target.fill(0);
    floor.fill(0);

    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::nano> tiling{}, copy{};
    for (auto _ : state) {
        const auto start = Clock::now();
        tileImage(target, tile);
        benchmark::ClobberMemory();
        const auto tiled = Clock::now();
        std::memcpy(floor.bits(), target.constBits(), std::size_t(target.sizeInBytes()));
        benchmark::ClobberMemory();
        tiling += tiled - start;
        copy += Clock::now() - tiled;
    }
    state.counters["copy_ms"] = copy.count() / double(state.iterations()) / 1e6;
    state.counters["ratio"] = tiling.count() / copy.count();
}

void cases(benchmark::internal::Benchmark *bench)
{
    for (const auto &[w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{640, 480}})
        bench->Args({8192, 8192, w, h});
}

} // namespace

BENCHMARK(tileBench)
    ->Apply(cases)
    ->ArgNames({"width", "height", "tile_w", "tile_h"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
