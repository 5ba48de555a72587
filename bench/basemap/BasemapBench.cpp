// How long the offline basemap takes to decode its bundled file and to draw
// one 256-pixel tile at the zoom levels the map shows (the map view asks for
// a dozen tiles per screen, spread over the worker threads).
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>

#include "map/geometry/WebMercator.h"
#include "map/tiles/BasemapData.h"
#include "map/tiles/BasemapRenderer.h"

namespace {

QByteArray fileBytes() {
    QFile f(QStringLiteral(TORVEL_BASEMAP_FILE));
    if (!f.open(QIODevice::ReadOnly)) std::fprintf(stderr, "cannot open %s\n", TORVEL_BASEMAP_FILE);
    return f.readAll();
}

void BM_Decode(benchmark::State& state) {
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        auto data = BasemapData::fromBytes(bytes);
        benchmark::DoNotOptimize(data.ok());
        if (data) state.counters["points"] = double(data->points.size());
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_RenderTile(benchmark::State& state, double lat, double lng) {
    static const std::shared_ptr<const BasemapData> data = [] {
        const auto loaded = BasemapData::fromFile(QStringLiteral(TORVEL_BASEMAP_FILE));
        return loaded.ok() ? *loaded : nullptr;
    }();
    if (!data) {
        state.SkipWithError("no basemap data");
        return;
    }
    const int zoom = int(state.range(0));
    const TileKey centre = WebMercator::tileAt(GeoPoint(lat, lng), zoom);
    // Walk the 3 x 3 tiles around the point so no single tile's luck decides.
    int i = 0;
    for (auto _ : state) {
        const TileKey key{zoom, centre.x + i % 3 - 1, centre.y + (i / 3) % 3 - 1};
        benchmark::DoNotOptimize(BasemapRenderer::render(*data, key));
        ++i;
    }
    // Formatted by hand: GCC 12 at -O3 warns falsely (-Wrestrict) on "z" + std::to_string.
    char label[16];
    std::snprintf(label, sizeof label, "z%d", zoom);
    state.SetLabel(label);
}
BENCHMARK_CAPTURE(BM_RenderTile, Florence, 43.7696, 11.2558)
    ->Arg(5)
    ->Arg(7)
    ->Arg(9)
    ->Arg(12)
    ->Arg(14)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderTile, Tyrrhenian_coast, 43.5, 10.3)
    ->Arg(6)
    ->Arg(8)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderTile, Norway_fjords, 61.0, 5.5)
    ->Arg(6)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace
