#include "stage/FadeBase.h"

#include <QColor>
#include <QPainter>

#include "stage/ArtPicture.h"
#include "stage/DeviceBox.h"
#include "stage/DisplayContainer.h"
#include "stage/FadeOverColour.h"
#include "stage/RenderFrame.h"
#include "stage/RenderList.h"

FadeBase FadeBase::find(QPainter& painter, const RenderList& list, const QRegion& region,
                        const QColor* background, const RenderFrame& frame) {
    FadeBase base;
    if (!background || background->alpha() != 255 || !list[0].object->contentBounds().isEmpty())
        return base;
    QPaintDevice* device = painter.device();
    // Past the painter, pixel for pixel: only into an image of its own with no
    // scaling of its own between (a window's device pixel ratio).
    if (!device || device->devType() != QInternal::Image || !painter.deviceTransform().isIdentity())
        return base;
    auto* image = static_cast<QImage*>(device);
    if (!image->isDetached() || (image->format() != QImage::Format_ARGB32_Premultiplied &&
                                 image->format() != QImage::Format_RGB32))
        return base;
    // In drawing order: what draws nothing in `region` is passed over with
    // what lies below it; a container drawing nothing of its own is looked
    // into; the first thing drawn there is the base, or there is none.
    for (int i = 1; i < list.size();) {
        const RenderEntry& e = list[i];
        if (!region.intersects(e.box)) {
            i = e.end;
            continue;
        }
        const DisplayObject& object = *e.object;
        if (object.mask()) return {};
        if (object.cacheAsBitmap()) {
            const auto& cache = object.bitmapCache();
            // As the renderer will draw it: a current image, copied on whole pixels.
            if (e.opacity >= 1.0 || cache.image.isNull() || cache.opaque.isEmpty() ||
                !cache.current(linearPart(e.toDevice)) || frame.drawsLive(object))
                return {};
            base.object = &object;
            base.picture = cache.image;
            base.at = cache.placeOn(e.toDevice);
            base.core = cache.opaque.translated(base.at);
            break;
        }
        const DisplayObject::Description drawing = object.describe();
        if (!object.contentBounds().isEmpty()) {
            // Its own drawing comes first, its children over it.
            DevicePicture own;
            if (e.opacity >= 1.0 || !drawing.picture ||
                !drawing.picture->pictureOnDevice(drawing.pictureBounds, e.toDevice, own) ||
                own.opaque.isEmpty())
                return {};
            base.object = &object;
            base.ownDrawing = true;
            base.picture = own.image;
            base.at = own.at;
            base.core = own.opaque.translated(own.at);
            break;
        }
        if (!dynamic_cast<const DisplayContainer*>(&object)) return {};
        ++i;
    }
    if (!base.object) return {};
    base.core &= image->rect();
    base.colour = background->rgba();
    base.device = image;
    return base;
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
