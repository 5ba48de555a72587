#pragma once
// What the Renderer did in its last render or prepare, for tests and
// benchmarks. Held by the Runtime, so a fresh Runtime counts from zero.
#include <QtGlobal>

struct RenderCounters {
    int cacheRedraws = 0;  // bitmap caches redrawn
    quint64 passes = 0;    // renders and cache redraws begun, ever
};
