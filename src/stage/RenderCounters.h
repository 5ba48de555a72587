#pragma once
// What the Renderer did in its last render or prepare, for tests and
// benchmarks, and what it has still to do. Held by the root it draws, so a
// fresh Runtime counts from zero.
#include <QtGlobal>

struct RenderCounters {
    // The work of the last render or prepare, so that a test can tell a fast
    // path taken from one missed by what it spared.
    int cacheRedraws = 0;     // bitmap caches redrawn
    int objectsPainted = 0;   // paintContent() calls, in caches' redraws too
    qint64 pixelsCopied = 0;  // cache image pixels drawn onto the target
    qint64 pixelsFaded = 0;   // faded over the background in one pass (FadeBase)
    qint64 pixelsFilled = 0;  // filled with the background colour
    void startRender() {
        cacheRedraws = objectsPainted = 0;
        pixelsCopied = pixelsFaded = pixelsFilled = 0;
    }

    // Images left behind by live drawing are redrawn once it has stopped.
    bool catchUpDue = false;
    qint64 lastLiveMs = 0;  // the scheduler's time of the last render that drew live
};
