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
    // Of the pixels copied, those blended as an image without alpha (a fade's
    // opaque part).
    qint64 pixelsCopiedOpaque = 0;
    qint64 artPixelsCopied = 0;  // from art's pictures, only where they hold ink
    int pathClips = 0;           // masks clipped along their outline, once a stripe
    int stripesPainted = 0;      // each a walk of a render list
    void startRender() {
        cacheRedraws = objectsPainted = pathClips = stripesPainted = 0;
        pixelsCopied = pixelsFaded = pixelsFilled = pixelsCopiedOpaque = artPixelsCopied = 0;
    }

    // Images left behind by live drawing are redrawn once it has stopped.
    bool catchUpDue = false;
    qint64 lastLiveMs = 0;  // the scheduler's time of the last render that drew live
};
