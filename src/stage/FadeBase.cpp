#include "stage/FadeBase.h"

#include <QColor>
#include <QPainter>

#include "stage/ArtPicture.h"
#include "stage/DeviceBox.h"
#include "stage/DisplayContainer.h"
#include "stage/DisplayRoot.h"
#include "stage/FadeOverColour.h"
#include "stage/RenderFrame.h"

namespace {
enum class Search { Skipped, Found, Blocked };

Search search(DisplayObject& object, const QTransform& parentToDevice, double opacity,
              const QRegion& region, RenderFrame& frame, FadeBase& base) {
    if (!object.visible() || object.isMask()) return Search::Skipped;
    const double a = opacity * object.alpha();
    if (a <= 0.0) return Search::Skipped;
    const QTransform toDevice = object.transform() * parentToDevice;
    if (!region.intersects(deviceBox(object, toDevice, frame))) return Search::Skipped;
    if (object.mask()) return Search::Blocked;
    if (object.cacheAsBitmap()) {
        const auto& cache = object.bitmapCache();
        // As the renderer will draw it: a current image, copied on whole pixels.
        if (a >= 1.0 || cache.image.isNull() || cache.opaque.isEmpty() ||
            !cache.current(linearPart(toDevice)) || frame.drawsLive(object))
            return Search::Blocked;
        base.object = &object;
        base.picture = cache.image;
        base.at = cache.placeOn(toDevice);
        base.core = cache.opaque.translated(base.at);
        return Search::Found;
    }
    const DisplayObject::Description drawing = object.describe();
    if (drawing.mayDrawItsChildren) return Search::Blocked;
    if (!object.contentBounds().isEmpty()) {
        // Its own drawing comes first, its children over it.
        DevicePicture own;
        if (a >= 1.0 || !drawing.picture ||
            !drawing.picture->pictureOnDevice(drawing.pictureBounds, toDevice, own) ||
            own.opaque.isEmpty())
            return Search::Blocked;
        base.object = &object;
        base.ownDrawing = true;
        base.picture = own.image;
        base.at = own.at;
        base.core = own.opaque.translated(own.at);
        return Search::Found;
    }
    auto* c = dynamic_cast<DisplayContainer*>(&object);
    if (!c) return Search::Blocked;
    for (DisplayObject* child : c->children()) {
        const Search found = search(*child, toDevice, a, region, frame, base);
        if (found != Search::Skipped) return found;
    }
    return Search::Skipped;
}
}  // namespace

FadeBase FadeBase::find(QPainter& painter, DisplayRoot& stage, const QTransform& fit,
                        const QRegion& region, const QColor* background, RenderFrame& frame) {
    FadeBase base;
    if (!background || background->alpha() != 255 || !stage.contentBounds().isEmpty()) return base;
    QPaintDevice* device = painter.device();
    // Past the painter, pixel for pixel: only into an image of its own with no
    // scaling of its own between (a window's device pixel ratio).
    if (!device || device->devType() != QInternal::Image || !painter.deviceTransform().isIdentity())
        return base;
    auto* image = static_cast<QImage*>(device);
    if (!image->isDetached() || (image->format() != QImage::Format_ARGB32_Premultiplied &&
                                 image->format() != QImage::Format_RGB32))
        return base;
    for (DisplayObject* child : stage.children()) {
        const Search found = search(*child, fit, 1.0, region, frame, base);
        if (found == Search::Skipped) continue;
        if (found == Search::Blocked) return {};
        base.core &= image->rect();
        base.colour = background->rgba();
        base.device = image;
        return base;
    }
    return {};
}

QRegion FadeBase::fadeInto(QPainter& painter, const QRegion& region, double opacity) const {
    const QRegion faded = region & core;
    for (const QRect& r : faded) {
        if (fadeOverColour(*device, r, picture, r.topLeft() - at, opacity, colour)) continue;
        // Not expected, as find() looked: what the fill and the blend give.
        painter.save();
        painter.setTransform(QTransform());
        painter.setOpacity(1.0);
        painter.fillRect(r, QColor::fromRgb(colour));
        painter.setOpacity(opacity);
        painter.drawImage(r.topLeft(), picture, r.translated(-at));
        painter.restore();
    }
    return region - faded;
}
