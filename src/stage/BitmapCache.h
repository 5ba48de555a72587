#pragma once
// The image a cacheAsBitmap object is drawn from, at device resolution, and
// what the renderer knows of it: the scale it was drawn at, where it lies,
// which parts of the content changed since, and which pixels are opaque.
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <vector>

struct BitmapCache {
    QImage image;
    QTransform deviceScale;
    QRectF bounds;
    bool dirty = true;
    quint64 drawnAt = 0;  // the stage's change count when last drawn whole
    // Areas of the image, in the object's units, whose content changed since
    // the image was drawn: redrawn alone when the image is next used.
    std::vector<QRectF> changed;
    // Image pixels known to be fully opaque (OpaquePixels).
    QRect opaque;
    // Drawn from its content instead since it was last redrawn, the image
    // left behind where `changed` says until it is next used.
    bool live = false;

    // Whether there is an image, drawn at the scale of `toDevice`.
    bool atScaleOf(const QTransform& toDevice) const;
    // Whether it also shows the content as it is.
    bool current(const QTransform& toDevice) const;
    // Where the image goes on the device: on whole pixels, a plain copy.
    QPoint placeOn(const QTransform& toDevice) const;
};
