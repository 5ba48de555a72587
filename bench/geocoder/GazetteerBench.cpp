// How long the offline gazetteer takes to load its bundled files and to answer
// one lookup. Lookups should stay well under 10 ms, loading under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "map/geocoding/Gazetteer.h"

namespace {

// The static is filled on the first call, so the search benchmarks share one loaded gazetteer. A
// failed load is only printed to stderr, and the searches then run on whatever g holds.
const Gazetteer& loaded() {
    static const Gazetteer gazetteer = [] {
        Gazetteer g;
        const Result<void> loaded = g.loadDirectory(QStringLiteral(TORVEL_GAZETTEER_DIR));
        if (!loaded.ok()) std::fprintf(stderr, "gazetteer: %s\n", qPrintable(loaded.error()));
        return g;
    }();
    return gazetteer;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        // A new object for each iteration, so no load starts from places an earlier one left
        // behind. Its construction and destruction are timed along with the load.
        Gazetteer g;
        benchmark::DoNotOptimize(g.loadDirectory(QStringLiteral(TORVEL_GAZETTEER_DIR)).ok());
        state.counters["places"] = g.placeCount();
    }
    state.SetLabel("places.tsv + countries.tsv");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state, const char* text) {
    // Loading and the UTF-8 conversion come before the loop, which keeps both out of the time for
    // one lookup.
    const Gazetteer& g = loaded();
    const QString query = QString::fromUtf8(text);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<GeocodeResult> results = g.search(query);
        // Overwritten on each pass, so the counter shows the last search's result count, not a
        // sum.
        found = results.size();
        benchmark::DoNotOptimize(results.constData());
    }
    state.counters["results"] = double(found);
}
BENCHMARK_CAPTURE(BM_Search, Firenze, "Firenze")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, Roma, "Roma")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, Milano, "Milano")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, FlorenceItaly, "Florence, Italy")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, StationName, "Firenze Santa Maria Novella")
    ->Unit(benchmark::kMicrosecond);
// The worst case: a one-letter prefix matches thousands of names.
BENCHMARK_CAPTURE(BM_Search, OneLetter, "s")->Unit(benchmark::kMicrosecond);

}  // namespace
