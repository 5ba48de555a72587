/*
 * Draws SVG art from images kept per source, part and pixel size. A draw turns bounds and
 * transform into a key and a whole-pixel position, then copies the held image, stretches the
 * newest one of the same art, or rasterises and keeps a new one. Large pictures that were
 * stretched for a drawer wait in a queue until a scheduled callback rasterises them and
 * invalidates their drawers. Nothing is queued before serve() has supplied the scheduler.
 */
#include "stage/ArtImageCache.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "stage/ArtPicture.h"
#include "stage/DisplayContainer.h"
#include "stage/InkedParts.h"
#include "stage/OpaquePixels.h"
#include "stage/Scheduler.h"

namespace {
// A limit beside the cost: a strip of 5000 by 10 would cost only 195 KB, yet is still drawn
// directly.
constexpr int kMaxSide = 4096;

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Of `r` (device pixels), what the painter's clip lets through, as its bounds do.
qint64 pixelsWithin(const QPainter& painter, const QRect& r) {
    if (!painter.hasClipping()) return area(r);
    return area(r & painter.clipBoundingRect().toAlignedRect());
}
}  // namespace

// The bound is counted in kilobytes, so the default 48 MB becomes 49152.
ArtImageCache::ArtImageCache(qint64 maxBytes)
    : images_(static_cast<qsizetype>(std::max<qint64>(1, maxBytes / 1024))) {}

ArtImageCache::Picture ArtImageCache::rasterise(QSvgRenderer& renderer, int width, int height) {
    Picture shown;
    shown.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever the art leaves gaps.
    shown.image.fill(Qt::transparent);
    QPainter p(&shown.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&p, QRectF(0, 0, width, height));
    p.end();
    shown.inked = inkedParts(shown.image);
    shown.opaque = opaqueCore(shown.image);
    return shown;
}

qsizetype ArtImageCache::costOf(int width, int height) {
    // Four bytes a pixel: 400 by 400 costs 625 KB, while 10 by 10 would round down to 0 and is
    // raised to 1.
    return std::max<qsizetype>(1, qsizetype(width) * height * 4 / 1024);
}

void ArtImageCache::keep(const Key& key, const Picture& picture) {
    // The QCache owns this copy and may drop older pictures to fit it. The entry in newest_ can
    // outlive its image, so a lookup through it must allow for null.
    images_.insert(key, new Picture(picture), costOf(key.width, key.height));
    newest_.insert({key.source, key.part}, key);
}

ArtImageCache::Placement ArtImageCache::placementOf(const ArtPicture& picture, const QRectF& bounds,
                                                    const QTransform& t) const {
    // Size and position are rounded separately, so art moved by part of a pixel keeps its key: a
    // left edge of 10.6 and a width of 99.5 give x 11 and width 100.
    const QRectF device = t.mapRect(bounds);
    const int w = static_cast<int>(std::lround(device.width()));
    const int h = static_cast<int>(std::lround(device.height()));
    // Rotated art (a turning busy indicator), empty sizes and pictures the
    // cache could not keep (a background in a huge window) go direct.
    const bool cacheable = t.type() <= QTransform::TxScale && w > 0 && h > 0 && w <= kMaxSide &&
                           h <= kMaxSide && costOf(w, h) <= images_.maxCost();
    return {{picture.source(), picture.part(), w, h},
            QPoint(int(std::round(device.left())), int(std::round(device.top()))),
            cacheable};
}

void ArtImageCache::serve(Scheduler& scheduler, std::function<bool()> animating,
                          DisplayObject& root) {
    scheduler_ = &scheduler;
    animating_ = std::move(animating);
    root_ = &root;
}

bool ArtImageCache::pictureOnDevice(const ArtPicture& picture, const QRectF& bounds,
                                    const QTransform& toDevice, DevicePicture& out) {
    const Placement placed = placementOf(picture, bounds, toDevice);
    const Picture* held = placed.cacheable ? images_.object(placed.key) : nullptr;
    if (!held) return false;
    out = {held->image, placed.at, held->opaque};
    return true;
}

qint64 ArtImageCache::draw(QPainter& painter, const ArtPicture& picture, const QRectF& bounds,
                           const DisplayObject* drawer, bool animating) {
    QSvgRenderer& renderer = picture.renderer();
    const Placement placed = placementOf(picture, bounds, painter.worldTransform());
    if (!placed.cacheable) {
        renderer.render(&painter, bounds);
        return 0;
    }
    const Key& key = placed.key;
    const int w = key.width, h = key.height;
    const QPair<QString, QString> which(key.source, key.part);
    const QPoint at = placed.at;
    // A copy shares the pixels: it stays valid whatever the cache drops.
    Picture shown;
    // Rasterising a large picture costs several frames of an animation: one
    // at a new size that does not animate itself waits for the screen to be
    // still.
    const auto later = [&] {
        // Answering true also queues the picture, so draw() asks only when the art is not
        // animating and has an older image to show meanwhile. 400 by 400 is just large enough to
        // wait.
        if (!drawer || qint64(w) * h < kLateFromPixels || !scheduler_) return false;
        const bool queued = std::any_of(late_.begin(), late_.end(), [&](const Late& l) {
            return l.key == key && l.drawer == drawer;
        });
        // The wait counts from the first entry of an empty queue; later entries do not extend it.
        if (late_.empty()) lateSince_ = scheduler_->now();
        if (!queued) late_.push_back({key, picture, drawer});
        scheduleLate(kLateMs);
        return true;
    };
    // Art without a newest entry looks up an empty key of size 0 by 0, which is never kept, and so
    // gets rasterised.
    if (const Picture* cached = images_.object(key)) {
        shown = *cached;
    } else if (const Picture* near = images_.object(newest_.value(which));
               near && (animating || later())) {
        const QImage scaled = near->image;
        painter.save();
        // The position is already in device pixels, so the world transform must not apply again.
        // The clip stays in force, and its bounds now read in device pixels too, which is why the
        // count is taken before restore().
        painter.setWorldTransform(QTransform());
        const QRect onto(at, QSize(w, h));
        painter.drawImage(onto, scaled);
        const qint64 copied = pixelsWithin(painter, onto);
        painter.restore();
        return copied;
    } else {
        shown = rasterise(renderer, w, h);
        keep(key, shown);
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    // A draw costs some thousands of instructions even when clipped away, and
    // a stripe of a frame meets few of a sparse picture's pieces.
    const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : QRect();
    qint64 copied = 0;
    for (const QRect& r : shown.inked) {
        const QRect piece = r.translated(at);
        if (!clip.isNull() && !clip.intersects(piece)) continue;
        painter.drawImage(piece.topLeft(), shown.image, r);
        copied += area(clip.isNull() ? piece : piece & clip);
    }
    painter.restore();
    return copied;
}

void ArtImageCache::scheduleLate(qint64 ms) {
    // One callback serves the whole queue, so further requests are dropped while it is pending.
    if (lateScheduled_ || !scheduler_) return;
    lateScheduled_ = true;
    scheduler_->schedule(ms, [this] { rasteriseLate(); });
}

namespace {
void invalidateDrawers(DisplayObject& object, const std::vector<const DisplayObject*>& drawers) {
    if (std::find(drawers.begin(), drawers.end(), &object) != drawers.end())
        object.invalidateContent();
    if (auto* c = dynamic_cast<DisplayContainer*>(&object))
        for (DisplayObject* child : c->children()) invalidateDrawers(*child, drawers);
}
}  // namespace

void ArtImageCache::rasteriseLate() {
    // Reset first, or the retry below would be refused and the queue would stall.
    lateScheduled_ = false;
    if (late_.empty() || !scheduler_) return;
    // With looks on time at 250, 350 and so on to 1950 ms, the one at 2050 ms goes ahead even if
    // something still animates.
    if (animating_() && scheduler_->now() - lateSince_ < kLateAtMostMs) {
        scheduleLate(kStillRetryMs);
        return;
    }
    std::vector<const DisplayObject*> drawers;
    for (const Late& l : late_) {
        drawers.push_back(l.drawer);
        // Several drawers may wait for the same key; the first rasterises it and the others find
        // it held.
        if (!images_.object(l.key))
            keep(l.key, rasterise(l.picture.renderer(), l.key.width, l.key.height));
    }
    late_.clear();
    // Only those still on the stage are found: a drawer gone meanwhile is
    // never looked at.
    invalidateDrawers(*root_, drawers);
}
