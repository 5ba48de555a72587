#pragma once
// What the Renderer did in its last render or prepare, for tests and
// benchmarks, and what it has still to do. Held by the root it draws, so a
// fresh Runtime counts from zero.
#include <QtGlobal>

struct RenderCounters {
    int cacheRedraws = 0;     // bitmap caches redrawn
    quint64 passesBegun = 0;  // renders and cache redraws begun, ever
    quint64 pass = 0;         // the one being drawn, or 0
    // Images left behind by live drawing are redrawn once it has stopped.
    bool catchUpDue = false;
    qint64 lastLiveMs = 0;  // the scheduler's time of the last render that drew live
};
