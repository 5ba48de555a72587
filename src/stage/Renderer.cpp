#include "stage/Renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "stage/ArtPicture.h"
#include "stage/DeviceBox.h"
#include "stage/DisplayRoot.h"
#include "stage/DrawnBounds.h"
#include "stage/FadeBase.h"
#include "stage/OpaqueCover.h"
#include "stage/OpaquePixels.h"
#include "stage/RenderFrame.h"
#include "stage/RenderList.h"
#include "stage/Scheduler.h"

namespace {

void applyHints(QPainter& p, bool high) {
    p.setRenderHint(QPainter::Antialiasing, high);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, high);
}

constexpr int kRectsDrawnApart = 8;
// Quiet time after the last live render before the images left behind are redrawn.
constexpr qint64 kCatchUpMs = 200;
// Areas left behind beyond this many are kept as one.
constexpr size_t kMostLeftBehind = 16;

std::vector<QRegion> stripes(const QRegion& region) {
    const QRect box = region.boundingRect();
    if (box.height() <= Renderer::kStripeRows) return {region};
    std::vector<QRegion> out;
    out.reserve(size_t(box.height() / Renderer::kStripeRows + 1));
    for (int y = box.top(); y <= box.bottom(); y += Renderer::kStripeRows) {
        const QRegion stripe = region & QRect(box.left(), y, box.width(), Renderer::kStripeRows);
        if (!stripe.isEmpty()) out.push_back(stripe);
    }
    return out;
}

// The device pixels whose centres lie inside `r`, as an aliased fill takes them.
QRect pixelsWithCentresIn(const QRectF& r) {
    if (r.isEmpty()) return {};
    const int left = int(std::ceil(r.left() - 0.5)), top = int(std::ceil(r.top() - 0.5));
    const int right = int(std::floor(r.right() - 0.5)), bottom = int(std::floor(r.bottom() - 0.5));
    if (right < left || bottom < top) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool anyChangesEveryFrame(const DisplayObject& object) {
    if (!object.visible()) return false;
    if (object.describe().changesEveryFrame) return true;
    if (const auto* c = dynamic_cast<const DisplayContainer*>(&object))
        for (const DisplayObject* child : c->children())
            if (anyChangesEveryFrame(*child)) return true;
    return false;
}

qint64 pixelsIn(const QRegion& region) {
    qint64 n = 0;
    for (const QRect& r : region) n += qint64(r.width()) * r.height();
    return n;
}

bool onWholePixels(const QTransform& t) {
    return std::abs(t.dx() - std::round(t.dx())) < 1e-6 &&
           std::abs(t.dy() - std::round(t.dy())) < 1e-6;
}

// An object whose drawing is one picture (art) is drawn as that picture, told
// whether it animates, and tells what it copied; any other draws itself.
void drawContent(const DisplayObject& object, QPainter& painter, bool animating,
                 RenderCounters* counters) {
    const DisplayObject::Description d = object.describe();
    if (!d.picture) {
        object.paintContent(painter);
        return;
    }
    const qint64 copied = d.picture->draw(painter, d.pictureBounds, &object, animating);
    if (counters) counters->artPixelsCopied += copied;
}
}  // namespace

QTransform Renderer::fitTransform(const DisplayRoot& stage, QSizeF device) {
    return QTransform::fromScale(device.width() / stage.stageWidth(),
                                 device.height() / stage.stageHeight());
}

int Renderer::cacheRedrawCount(const DisplayRoot& stage) {
    return stage.renderCounters().cacheRedraws;
}

void Renderer::render(QPainter& painter, DisplayRoot& stage, QSizeF device) {
    // Whatever was marked is painted now: the caches still need their new areas.
    const QRect all(QPoint(0, 0), device.toSize());
    stage.takeChanges(fitTransform(stage, device), all);
    render(painter, stage, device, QRegion(all));
}

void Renderer::render(QPainter& painter, DisplayRoot& stage, QSizeF device, const QRegion& region) {
    renderRegion(painter, stage, device, region, nullptr);
}

void Renderer::render(QPainter& painter, DisplayRoot& stage, QSizeF device, const QRegion& region,
                      const QColor& background) {
    renderRegion(painter, stage, device, region, &background);
}

void Renderer::renderRegion(QPainter& painter, DisplayRoot& stage, QSizeF device,
                            const QRegion& region, const QColor* background) {
    stage.renderCounters().startRender();
    RenderFrame frame;
    const QTransform fit = fitTransform(stage, device);
    const bool high = stage.quality() == DisplayRoot::Quality::High;
    RenderList list(stage, fit, 1.0, frame);
    // Caches first: an image brought up to date says what it covers, so that
    // neither the background nor what lies beneath it is drawn there.
    refreshCaches(list, region, high, stage, frame);
    list.updateCachedBoxes(frame);
    list.findCovers(fit, frame, false);
    const QRect covered = background ? list[0].cover : QRect();
    const FadeBase base = FadeBase::find(painter, list, region, background, frame);
    const QRegion unfilled = QRegion(covered) + base.core;
    applyHints(painter, high);
    for (const QRegion& stripe : stripes(region)) {
        // The stage's own walk leaves its transform behind; the clip is in pixels.
        painter.setTransform(QTransform());
        painter.setOpacity(1.0);
        painter.setClipRegion(stripe);
        ++stage.renderCounters().stripesPainted;
        if (background) {
            const QRegion filled = stripe - unfilled;
            for (const QRect& r : filled) painter.fillRect(r, *background);
            stage.renderCounters().pixelsFilled += pixelsIn(filled);
        }
        // The stage walked as any container: a screen over the whole window
        // leaves out what lies beneath it.
        drawSubtree(
            {painter, &stripe, fit, high, base.object ? &base : nullptr, &stage, frame, list}, 0);
    }
    painter.setClipping(false);
    stage.repainted();
}

void Renderer::refreshCaches(const RenderList& list, const QRegion& region, bool highQuality,
                             DisplayRoot& root, RenderFrame& frame) {
    for (int i = 1; i < list.size();) {
        const RenderEntry& e = list[i];
        const DisplayObject& object = *e.object;
        if (!region.intersects(e.box)) {
            i = e.end;
            continue;
        }
        if (object.cacheAsBitmap()) {
            if (!drawsLive(object, e.toDevice, e.opacity, highQuality)) {
                // A cache at a new size every frame is drawn scaled as it is.
                if (!scalesItsImage(e, highQuality))
                    refreshCache(object, linearPart(e.toDevice), &root);
                i = e.end;
                continue;
            }
            // Drawn as a container is: the caches within it are brought up to date.
            goLive(object, root, frame);
        }
        ++i;
    }
}

bool Renderer::scalesItsImage(const RenderEntry& e, bool highQuality) {
    const auto& cache = e.object->bitmapCache();
    const QTransform linear = linearPart(e.toDevice);
    return highQuality && e.animating && !cache.dirty && cache.changed.empty() &&
           !cache.image.isNull() && !cache.atScaleOf(linear) &&
           linear.type() <= QTransform::TxScale && cache.deviceScale.type() <= QTransform::TxScale;
}

bool Renderer::drawsLive(const DisplayObject& object, const QTransform& toDevice, double opacity,
                         bool highQuality) {
    const auto& cache = object.bitmapCache();
    if (!highQuality || opacity < 1.0 || cache.dirty || cache.changed.empty() ||
        !cache.atScaleOf(linearPart(toDevice)) || !onWholePixels(toDevice))
        return false;
    // Once drawn live, every change is, until the image is brought up to date.
    return cache.live || anyChangesEveryFrame(object);
}

void Renderer::goLive(const DisplayObject& object, DisplayRoot& root, RenderFrame& frame) {
    auto& cache = object.bitmapCache();
    cache.live = true;
    frame.goLive(object);
    if (cache.changed.size() > kMostLeftBehind) {
        QRectF all;
        for (const QRectF& r : cache.changed) all |= r;
        cache.changed = {all};
    }
    RenderCounters& c = root.renderCounters();
    c.lastLiveMs = root.scheduler().now();
    if (c.catchUpDue) return;
    c.catchUpDue = true;
    DisplayRoot* at = &root;
    root.scheduler().schedule(kCatchUpMs, [at] { catchUp(*at); });
}

void Renderer::catchUp(DisplayRoot& root) {
    RenderCounters& c = root.renderCounters();
    c.catchUpDue = false;
    const qint64 quiet = root.scheduler().now() - c.lastLiveMs;
    if (quiet < kCatchUpMs) {
        c.catchUpDue = true;
        DisplayRoot* at = &root;
        root.scheduler().schedule(kCatchUpMs - quiet, [at] { catchUp(*at); });
        return;
    }
    catchUpUnder(root, root);
}

void Renderer::catchUpUnder(DisplayObject& object, DisplayRoot& root) {
    // Hidden, it is brought up to date when next drawn, if ever.
    if (!object.visible()) return;
    auto& cache = object.bitmapCache();
    if (object.cacheAsBitmap() && cache.live) {
        refreshCache(object, cache.deviceScale, &root);  // a redraw, which ends live drawing
        // Its cached descendants were brought up to date as it was drawn.
        return;
    }
    if (auto* c = dynamic_cast<DisplayContainer*>(&object))
        for (DisplayObject* child : c->children()) catchUpUnder(*child, root);
}

void Renderer::prepare(DisplayObject& object, DisplayRoot& stage, QSizeF device) {
    stage.renderCounters().startRender();
    if (!object.visible() || object.isMask() || object.alpha() <= 0.0) return;
    RenderFrame frame;
    // Drawn into a single pixel: the caches are built at full size on the way.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const bool high = stage.quality() == DisplayRoot::Quality::High;
    applyHints(painter, high);
    const QTransform fit = fitTransform(stage, device);
    QTransform parentToDevice = fit;
    if (DisplayObject* parent = object.parent()) parentToDevice = parent->globalTransform() * fit;
    const RenderList list(object, object.transform() * parentToDevice, object.alpha(), frame);
    draw({painter, nullptr, fit, high, nullptr, &stage, frame, list}, 0);
}

void Renderer::draw(const Target& target, int index) {
    const RenderEntry& e = target.list[index];
    // Nothing of it is to be repainted: not even visited.
    if (target.region && !target.region->intersects(e.box)) return;
    const DisplayObject& object = *e.object;
    QPainter& painter = target.painter;
    painter.save();
    // At a new size every frame: what is scaled (art's last picture, a cached
    // image) is scaled without smoothing, as at low quality.
    if (e.animating) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (DisplayObject* mask = object.mask()) {
        painter.setTransform(QTransform());
        const QTransform maskToDevice = mask->globalTransform() * target.stageToDevice;
        const QPainterPath path = maskToDevice.map(mask->maskPath());
        // A path clip sends every fill beneath it down the raster engine's slow
        // path. Where the stripe's pixels lie wholly inside the mask (all of a
        // rectangular one, the straight middle of a rounded one) a rectangle
        // clips them the same.
        const QRect pixels =
            target.region
                ? pixelsWithCentresIn(QRectF(target.region->boundingRect()) & path.boundingRect())
                : QRect();
        if (!pixels.isEmpty() && path.contains(QRectF(pixels).adjusted(0.5, 0.5, -0.5, -0.5))) {
            painter.setClipRect(pixels, Qt::IntersectClip);
        } else {
            painter.setClipPath(path, Qt::IntersectClip);
            if (target.root) ++target.root->renderCounters().pathClips;
        }
    }
    if (object.cacheAsBitmap()) {
        drawCached(target, index);
    } else {
        drawSubtree(target, index);
    }
    painter.restore();
}

void Renderer::drawSubtree(const Target& target, int index) {
    QPainter& painter = target.painter;
    const RenderEntry& e = target.list[index];
    std::vector<int> children;
    for (int c = index + 1; c < e.end; c = target.list[c].end) children.push_back(c);
    // What an opaque child covers is not drawn beneath it: the content and the
    // children below it are clipped to the rest of the region. Under partial
    // opacity everything shows through, so everything is drawn.
    size_t coverer = children.size();
    QRect cover;
    if (target.region && e.opacity >= 1.0) {
        qint64 most = 0;
        const QRect box = target.region->boundingRect();
        for (size_t i = 0; i < children.size(); ++i) {
            const QRect r = target.list[children[i]].cover & box;
            if (area(r) > most) {
                most = area(r);
                coverer = i;
                cover = r;
            }
        }
    }
    if (coverer == children.size()) {
        paintOwn(target, e);
        for (const int c : children) draw(target, c);
        return;
    }
    // What is left beneath is usually a hairline around the cover. A clip of
    // several rectangles sends every fill down the raster engine's slow path,
    // so a few rectangles are drawn one at a time, each a plain clip.
    const QRegion beneath = *target.region - cover;
    const auto drawBeneath = [&](const QRegion& part) {
        painter.save();
        painter.setTransform(QTransform());
        painter.setClipRegion(part, Qt::IntersectClip);
        const Target under{painter,     &part,       target.stageToDevice, target.highQuality,
                           target.base, target.root, target.frame,         target.list};
        paintOwn(under, e);
        for (size_t i = 0; i < coverer; ++i) draw(under, children[i]);
        painter.restore();
    };
    if (beneath.rectCount() > kRectsDrawnApart) {
        drawBeneath(beneath);
    } else {
        for (const QRect& r : beneath) drawBeneath(QRegion(r));
    }
    for (size_t i = coverer; i < children.size(); ++i) draw(target, children[i]);
}

void Renderer::paintOwn(const Target& target, const RenderEntry& e) {
    const DisplayObject& object = *e.object;
    const QTransform& toDevice = e.toDevice;
    const double opacity = e.opacity;
    // Art at low quality takes the picture it has, as art that animates does.
    const bool animating = e.animating || !target.highQuality;
    QPainter& painter = target.painter;
    RenderCounters* counters = target.root ? &target.root->renderCounters() : nullptr;
    if (target.base && target.base->object == &object && target.base->ownDrawing && target.region) {
        const QRegion rest = target.base->fadeInto(painter, *target.region, opacity);
        if (counters) counters->pixelsFaded += pixelsIn(*target.region - rest);
        if (rest.isEmpty()) return;
        if (counters) ++counters->objectsPainted;
        painter.save();
        painter.setTransform(QTransform());
        painter.setClipRegion(rest, Qt::IntersectClip);
        painter.setTransform(toDevice);
        painter.setOpacity(opacity);
        drawContent(object, painter, animating, counters);
        painter.restore();
        return;
    }
    if (counters && !object.contentBounds().isEmpty()) ++counters->objectsPainted;
    painter.setTransform(toDevice);
    painter.setOpacity(opacity);
    drawContent(object, painter, animating, counters);
}

void Renderer::refreshCache(const DisplayObject& object, const QTransform& linear,
                            DisplayRoot* root) {
    auto& cache = object.bitmapCache();
    if (cache.current(linear)) return;
    if (cache.dirty || !cache.atScaleOf(linear)) {
        redrawCache(object, linear, root, nullptr);
        return;
    }
    const QRect pixels = linear.mapRect(drawnBounds(object)).toAlignedRect();
    const QRect image = cache.bounds.toRect();
    if (!image.contains(pixels)) {
        // The content outgrew its image: a larger one, that also holds where
        // the content was, so that content sliding out and back in (a panel
        // of the screen, a slide) does not make a new image every time.
        redrawCache(object, linear, root, nullptr, image);
        return;
    }
    // Content that shrank stays in the image it had: what it left is among
    // the changed areas, cleared there.
    const QTransform into = linear * QTransform::fromTranslate(-image.left(), -image.top());
    QRegion part;
    for (const QRectF& r : cache.changed)
        part += into.mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
    part &= cache.image.rect();
    if (part.rectCount() > 16) part = part.boundingRect();
    redrawCache(object, linear, root, &part);
}

void Renderer::drawCached(const Target& target, int index) {
    const RenderEntry& e = target.list[index];
    const DisplayObject& object = *e.object;
    const QTransform& toDevice = e.toDevice;
    const double opacity = e.opacity;
    auto& cache = object.bitmapCache();
    if (target.frame.drawsLive(object)) {
        drawSubtree(target, index);
        return;
    }
    QPainter& painter = target.painter;
    const QTransform linear = linearPart(toDevice);
    // A gliding map's markers, at a new size every frame.
    if (scalesItsImage(e, target.highQuality)) {
        const QRectF local = cache.deviceScale.inverted().mapRect(cache.bounds);
        painter.setTransform(QTransform());
        painter.setOpacity(opacity);
        painter.drawImage(toDevice.mapRect(local), cache.image);
        return;
    }
    refreshCache(object, linear, target.root);
    if (cache.image.isNull()) return;
    RenderCounters* counters = target.root ? &target.root->renderCounters() : nullptr;
    painter.setTransform(QTransform());
    painter.setOpacity(opacity);
    const QPoint at = cache.placeOn(toDevice);
    // Only the part that can show: the raster engine walks the rest of a
    // large image, a screen kept wider than the window after a slide, too.
    QRect shown = cache.image.rect();
    if (target.region) shown &= target.region->boundingRect().translated(-at);
    if (shown.isEmpty()) return;
    const QRect core = cache.opaque & shown;
    if (target.base && target.base->object == &object && !target.base->ownDrawing &&
        target.region) {
        const QRegion rest = target.base->fadeInto(painter, *target.region, opacity);
        const QRegion copied = (rest & QRegion(shown.translated(at))).translated(-at);
        for (const QRect& r : copied) painter.drawImage(at + r.topLeft(), cache.image, r);
        if (counters) {
            counters->pixelsFaded += pixelsIn(*target.region - rest);
            counters->pixelsCopied += pixelsIn(copied);
        }
        return;
    }
    if (counters) counters->pixelsCopied += qint64(shown.width()) * shown.height();
    if (opacity >= 1.0 || core.isEmpty()) {
        painter.drawImage(at + shown.topLeft(), cache.image, shown);
        return;
    }
    // A fade blends the opaque part as an image without alpha, on the raster
    // engine's quicker path; its pixels are the same bits (0xffRRGGBB) as
    // premultiplied ones. Only a fade: at full opacity such an image goes by a
    // plain copy, which stalls the processor where the window's rows line up
    // with the image's a few pixels apart.
    const QImage opaque(cache.image.constScanLine(core.top()) + core.left() * 4, core.width(),
                        core.height(), cache.image.bytesPerLine(), QImage::Format_RGB32);
    painter.drawImage(at + core.topLeft(), opaque);
    if (counters) counters->pixelsCopiedOpaque += area(core);
    for (const QRect& r : QRegion(shown) - core)
        painter.drawImage(at + r.topLeft(), cache.image, r);
}

void Renderer::redrawCache(const DisplayObject& object, const QTransform& linear, DisplayRoot* root,
                           const QRegion* part, const QRect& atLeast) {
    auto& cache = object.bitmapCache();
    cache.changed.clear();
    cache.dirty = false;
    cache.live = false;
    if (root) ++root->renderCounters().cacheRedraws;
    RenderFrame frame;
    // The object at the image's origin, as a walk's top: opaque, whatever its
    // opacity, which applies when the image is drawn.
    if (part) {
        if (part->isEmpty()) return;
        QPainter p(&cache.image);
        applyHints(p, true);
        const QTransform into =
            linear * QTransform::fromTranslate(-cache.bounds.left(), -cache.bounds.top());
        const QTransform stageInto = object.globalTransform().inverted() * into;
        RenderList list(object, into, 1.0, frame);
        list.findCovers(stageInto, frame, true);
        // Where the content is opaque the old pixels are painted over anyway.
        const QRect cover = list[0].cover;
        for (const QRegion& stripe : stripes(*part)) {
            p.setTransform(QTransform());
            p.setOpacity(1.0);
            p.setClipRegion(stripe);
            if (root) ++root->renderCounters().stripesPainted;
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : stripe - cover) p.fillRect(r, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawSubtree({p, &stripe, stageInto, true, nullptr, root, frame, list}, 0);
        }
        p.end();
        // Under the cover the pixels are opaque by construction; elsewhere
        // the new ones are read. Rarely they are not: the image is read again.
        for (const QRect& r : (*part & cache.opaque) - cover) {
            if (allOpaque(cache.image, r)) continue;
            cache.opaque = opaqueCore(cache.image);
            break;
        }
        return;
    }
    const QRect pixels = linear.mapRect(drawnBounds(object)).toAlignedRect() | atLeast;
    // Drawn whole now: changes noted before this need not reach it again.
    if (root) cache.drawnAt = root->changeCount();
    cache.deviceScale = linear;
    cache.bounds = pixels;
    cache.image = QImage();
    cache.opaque = QRect();
    if (pixels.width() <= 0 || pixels.height() <= 0 || pixels.width() >= 16384 ||
        pixels.height() >= 16384)
        return;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The cache is drawn once and blitted many times: always at full quality.
    applyHints(p, true);
    const QTransform into = linear * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    // Masks inside the cached subtree are placed relative to the cache's own
    // origin: this object sits at the origin of the image's space.
    const QTransform stageInto = object.globalTransform().inverted() * into;
    RenderList list(object, into, 1.0, frame);
    list.findCovers(stageInto, frame, false);
    for (const QRegion& stripe : stripes(QRegion(image.rect()))) {
        p.setTransform(QTransform());
        p.setOpacity(1.0);
        p.setClipRegion(stripe);
        if (root) ++root->renderCounters().stripesPainted;
        drawSubtree({p, &stripe, stageInto, true, nullptr, root, frame, list}, 0);
    }
    p.end();
    cache.image = std::move(image);
    cache.opaque = opaqueCore(cache.image);
}
