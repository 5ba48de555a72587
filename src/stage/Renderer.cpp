#include "stage/Renderer.h"

#include <QPainter>
#include <cmath>

#include "stage/DisplayContainer.h"
#include "stage/Runtime.h"
#include "stage/Stage.h"

namespace {
// The current Runtime's, so that counts never carry over from one to the next.
RenderCounters* counters() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->renderCounters() : nullptr;
}

void applyHints(QPainter& p, bool high) {
    p.setRenderHint(QPainter::Antialiasing, high);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, high);
}

QTransform linearPart(const QTransform& t) {
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
}

bool sameLinear(const QTransform& a, const QTransform& b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return near(a.m11(), b.m11()) && near(a.m12(), b.m12()) && near(a.m21(), b.m21()) &&
           near(a.m22(), b.m22());
}
}  // namespace

QTransform Renderer::fitTransform(const Stage& stage, QSizeF device) {
    return QTransform::fromScale(device.width() / stage.stageWidth(),
                                 device.height() / stage.stageHeight());
}

int Renderer::cacheRedrawCount() {
    const RenderCounters* c = counters();
    return c ? c->cacheRedraws : 0;
}

void Renderer::render(QPainter& painter, Stage& stage, QSizeF device) {
    if (RenderCounters* c = counters()) c->cacheRedraws = 0;
    const bool high = stage.quality() == Stage::Quality::High;
    const QTransform fit = fitTransform(stage, device);
    applyHints(painter, high);
    for (DisplayObject* child : stage.children()) draw(painter, *child, fit, fit, 1.0, high);
    stage.repainted();
}

void Renderer::prepare(DisplayObject& object, Stage& stage, QSizeF device) {
    if (RenderCounters* c = counters()) c->cacheRedraws = 0;
    // Drawn into a single pixel: the caches are built at full size on the way.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const bool high = stage.quality() == Stage::Quality::High;
    applyHints(painter, high);
    const QTransform fit = fitTransform(stage, device);
    QTransform parentToDevice = fit;
    if (DisplayObject* parent = object.parent()) parentToDevice = parent->globalTransform() * fit;
    draw(painter, object, parentToDevice, fit, 1.0, high);
}

void Renderer::draw(QPainter& painter, DisplayObject& object, const QTransform& parentToDevice,
                    const QTransform& stageToDevice, double opacity, bool high) {
    if (!object.visible() || object.isMask()) return;
    const double a = opacity * object.alpha();
    if (a <= 0.0) return;
    const QTransform toDevice = object.transform() * parentToDevice;

    painter.save();
    if (DisplayObject* mask = object.mask()) {
        painter.setTransform(QTransform());
        const QTransform maskToDevice = mask->globalTransform() * stageToDevice;
        painter.setClipPath(maskToDevice.map(mask->maskPath()), Qt::IntersectClip);
    }
    if (object.cacheAsBitmap()) {
        drawCached(painter, object, toDevice, a);
    } else {
        drawSubtree(painter, object, toDevice, stageToDevice, a, high);
    }
    painter.restore();
}

void Renderer::drawSubtree(QPainter& painter, DisplayObject& object, const QTransform& toDevice,
                           const QTransform& stageToDevice, double opacity, bool high) {
    painter.setTransform(toDevice);
    painter.setOpacity(opacity);
    object.paintContent(painter);
    if (auto* c = dynamic_cast<DisplayContainer*>(&object))
        for (DisplayObject* child : c->children())
            draw(painter, *child, toDevice, stageToDevice, opacity, high);
}

void Renderer::drawCached(QPainter& painter, DisplayObject& object, const QTransform& toDevice,
                          double opacity) {
    auto& cache = object.bitmapCache();
    const QTransform linear = linearPart(toDevice);
    if (cache.dirty || cache.image.isNull() || !sameLinear(linear, cache.deviceScale)) {
        const QRectF deviceBounds = linear.mapRect(object.localBounds());
        const QRect pixels = deviceBounds.toAlignedRect();
        cache.deviceScale = linear;
        cache.bounds = pixels;
        cache.image = QImage();
        if (pixels.width() > 0 && pixels.height() > 0 && pixels.width() < 16384 &&
            pixels.height() < 16384) {
            QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            // The cache is drawn once and blitted many times: always at full quality.
            applyHints(p, true);
            const QTransform into =
                linear * QTransform::fromTranslate(-pixels.left(), -pixels.top());
            // Masks inside the cached subtree are placed relative to the cache's own
            // origin: this object sits at the origin of the image's space.
            const QTransform stageInto = object.globalTransform().inverted() * into;
            drawSubtree(p, object, into, stageInto, 1.0, true);
            p.end();
            cache.image = std::move(image);
        }
        cache.dirty = false;
        if (RenderCounters* c = counters()) ++c->cacheRedraws;
    }
    if (cache.image.isNull()) return;
    painter.setTransform(QTransform::fromTranslate(toDevice.dx(), toDevice.dy()));
    painter.setOpacity(opacity);
    painter.drawImage(cache.bounds.topLeft(), cache.image);
}
