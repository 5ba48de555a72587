#pragma once
// Draws a stage with QPainter, stretched over a device area in each direction
// (exact fit). Honours visibility, opacity, masks and the render quality; an
// object with cacheAsBitmap is drawn from an image of itself at device
// resolution, redrawn only when its content or its scale changes, so that moving
// or fading it costs one blit; when a part of its content changes, only that
// part of the image is redrawn. A render may be limited to a region of the
// device: what lies wholly outside it is not visited.
#include <QColor>
#include <QRegion>
#include <QSizeF>
#include <QTransform>

#include "stage/DisplayObject.h"

class QPainter;
class DisplayContainer;
class DisplayRoot;
class RenderFrame;
class RenderList;
struct RenderEntry;
struct FadeBase;

class Renderer {
public:
    // Qt's raster engine hands a fill of about a hundred spans or more (rows,
    // for an image) to its pool of threads and waits for them: at a phone's
    // sizes the hand-over and the wait cost more than the threads save, and
    // they wake the processor's other cores. So every paint, a whole cache's
    // and a map tile's copy included, goes in stripes lower than that; as tall
    // as that allows, since each stripe replays the walk of the render list.
    static constexpr int kStripeRows = 90;

    static QTransform fitTransform(const DisplayRoot& stage, QSizeF device);
    static void render(QPainter& painter, DisplayRoot& stage, QSizeF device);
    // Draws only `region` (device pixels, usually what Stage::takeChanges
    // answered); the painter is clipped to it and the caller has cleared it.
    static void render(QPainter& painter, DisplayRoot& stage, QSizeF device, const QRegion& region);
    // The same, but the renderer clears the region to `background` itself,
    // only where nothing opaque is drawn over it: as a window paints.
    static void render(QPainter& painter, DisplayRoot& stage, QSizeF device, const QRegion& region,
                       const QColor& background);
    // Builds the bitmap caches (and the art images) that drawing `object` at this
    // device size needs, without showing anything: done while idle, it spares
    // the first frame that shows the object the cost of rasterising it.
    static void prepare(DisplayObject& object, DisplayRoot& stage, QSizeF device);
    // Cache images redrawn during the last render or prepare of `stage`
    // (tests, benchmarks).
    static int cacheRedrawCount(const DisplayRoot& stage);

private:
    // What one walk of the tree draws into: the painter, the device region it is
    // limited to (none: all of it), the stage's place on that device, the
    // quality, and the screen fading over the background, if any (FadeBase).
    struct Target {
        QPainter& painter;
        const QRegion* region;
        QTransform stageToDevice;
        bool highQuality;
        const FadeBase* base;
        DisplayRoot* root;  // whose counters count, if any
        RenderFrame& frame;
        const RenderList& list;  // what the walk draws, flattened once
    };
    static void renderRegion(QPainter& painter, DisplayRoot& stage, QSizeF device,
                             const QRegion& region, const QColor* background);
    // Brings the caches of what `region` shows up to date, before any is drawn.
    static void refreshCaches(const RenderList& list, const QRegion& region, bool highQuality,
                              DisplayRoot& root, RenderFrame& frame);
    // Whether a cached object is drawn from its content this render, its image
    // left behind where its content changed: content that changes every frame
    // (a gliding map) costs a redraw of the image and a copy of it otherwise.
    // Only at full opacity and on whole pixels, where the two look the same.
    static bool drawsLive(const DisplayObject& object, const QTransform& toDevice, double opacity,
                          bool highQuality);
    // Whether a cached object is drawn from its image as it is, scaled, not
    // redrawn: animating (RenderEntry::animating) in a render of high quality,
    // its image whole and only at another scale. A render of low quality
    // redraws it as ever. The render's pre-pass leaves such an image as it is.
    static bool scalesItsImage(const RenderEntry& e, bool highQuality);
    static void goLive(const DisplayObject& object, DisplayRoot& root, RenderFrame& frame);
    // Once nothing has been drawn live for a while: the images left behind
    // are brought up to date, so that the next fade or slide finds them ready.
    static void catchUp(DisplayRoot& root);
    static void catchUpUnder(DisplayObject& object, DisplayRoot& root);
    static void refreshCache(const DisplayObject& object, const QTransform& linear,
                             DisplayRoot* root);
    // The entry `index` of the target's list, and what lies below it.
    static void draw(const Target& target, int index);
    static void drawCached(const Target& target, int index);
    static void drawSubtree(const Target& target, int index);
    // The object's own drawing, in the target's region.
    static void paintOwn(const Target& target, const RenderEntry& e);
    // The part of the image given, or all of it, then at least as large as `atLeast`.
    static void redrawCache(const DisplayObject& object, const QTransform& linear,
                            DisplayRoot* root, const QRegion* part, const QRect& atLeast = {});
};
