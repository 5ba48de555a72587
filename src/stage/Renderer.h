#pragma once
// Draws a stage with QPainter, stretched over a device area in each direction
// (exact fit). Honours visibility, opacity, masks and the render quality; an
// object with cacheAsBitmap is drawn from an image of itself at device
// resolution, redrawn only when its content or its scale changes, so that moving
// or fading it costs one blit.
#include <QSizeF>
#include <QTransform>

class QPainter;
class Stage;
class DisplayObject;

class Renderer {
public:
    static QTransform fitTransform(const Stage& stage, QSizeF device);
    static void render(QPainter& painter, Stage& stage, QSizeF device);
    // Builds the bitmap caches (and the art images) that drawing `object` at this
    // device size needs, without showing anything: done while idle, it spares
    // the first frame that shows the object the cost of rasterising it.
    static void prepare(DisplayObject& object, Stage& stage, QSizeF device);
    // Cache images redrawn during the last render or prepare (tests, benchmarks),
    // counted in the current Runtime's RenderCounters.
    static int cacheRedrawCount();

private:
    static void draw(QPainter& painter, DisplayObject& object, const QTransform& parentToDevice,
                     const QTransform& stageToDevice, double opacity, bool highQuality);
    static void drawCached(QPainter& painter, DisplayObject& object, const QTransform& toDevice,
                           double opacity);
    static void drawSubtree(QPainter& painter, DisplayObject& object, const QTransform& toDevice,
                            const QTransform& stageToDevice, double opacity, bool highQuality);
};
