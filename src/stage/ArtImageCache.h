#pragma once
// Rendered pictures of SVG art at device resolution, shared by every instance
// of an asset: a part is rasterised once per size and then blitted, which keeps
// a screen's redraw (a changed label, a screen coming in) to a few image copies.
// Bounded (least recently used images go first). Event thread only.
#include <QSize>

class QPainter;
class QRectF;
class QSvgRenderer;

class ArtImageCache {
public:
    // Draws `renderer` into `bounds` (local units) with `painter`: from a cached
    // image when the painter only scales and moves, directly otherwise.
    static void draw(QPainter& painter, QSvgRenderer& renderer, const QRectF& bounds);
    static void clear();
    static int size();  // images held, for tests
};
