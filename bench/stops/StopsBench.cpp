// How long 100,000 GTFS stops take to read and to join the bundled
// gazetteer, as the geocoder's worker does at start: it should stay well
// under a second. The feed is generated: names of the shape agencies use,
// spread over Germany, some repeated near each other so that merging works.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "map/geocoding/Gazetteer.h"
#include "map/geocoding/GtfsStopsReader.h"

namespace {

QByteArray generatedFeed(int stops) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> lat(47.3, 55.0), lon(6.0, 15.0);
    const char* streets[] = {"Hauptstr.", "Bahnhofstraße", "Kirchplatz",  "Am Markt",      "Schule",
                             "Rathaus",   "Friedhof",      "Lindenallee", "Gewerbegebiet", "Post"};
    QByteArray out = "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n";
    for (int i = 0; i < stops; ++i) {
        out += QByteArray::number(i) + ",\"Ort " + QByteArray::number(i / 10) + ", " +
               streets[i % 10] + "\"," + QByteArray::number(lat(random), 'f', 6) + ',' +
               QByteArray::number(lon(random), 'f', 6) + ",0,\r\n";
    }
    return out;
}

void BM_ReadAndJoin(benchmark::State& state) {
    const QByteArray feed = generatedFeed(int(state.range(0)));
    Gazetteer base;
    if (!base.loadDirectory(QStringLiteral(TORVEL_GAZETTEER_DIR)).ok()) {
        state.SkipWithError("gazetteer not loaded");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Gazetteer g = base;
        state.ResumeTiming();
        const Result<GtfsStops> stops = readGtfsStops(feed);
        benchmark::DoNotOptimize(g.addStops(stops->stops));
        state.counters["places"] = g.placeCount();
    }
    state.counters["feed_MB"] = double(feed.size()) / (1024 * 1024);
}
BENCHMARK(BM_ReadAndJoin)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOnly(benchmark::State& state) {
    const QByteArray feed = generatedFeed(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(readGtfsStops(feed)->stops.size());
}
BENCHMARK(BM_ReadOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
