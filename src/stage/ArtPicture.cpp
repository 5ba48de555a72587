/*
 * Hands drawing to the image cache, or to the SVG renderer once the cache is gone. The cache is
 * held weakly, and locking it keeps it alive for the length of a call.
 */
#include "stage/ArtPicture.h"

#include <QSvgRenderer>

#include "stage/ArtImageCache.h"

ArtPicture::ArtPicture(std::shared_ptr<QSvgRenderer> renderer, std::weak_ptr<ArtImageCache> images,
                       QString source, QString part)
    : renderer_(std::move(renderer)),
      images_(std::move(images)),
      source_(std::move(source)),
      part_(std::move(part)) {}

qint64 ArtPicture::draw(QPainter& painter, const QRectF& bounds, const DisplayObject* drawer,
                        bool animating) const {
    // Tested first, because both paths below dereference the renderer.
    if (isNull()) return 0;
    if (const auto images = images_.lock())
        return images->draw(painter, *this, bounds, drawer, animating);
    renderer_->render(&painter, bounds);
    return 0;
}

bool ArtPicture::pictureOnDevice(const QRectF& bounds, const QTransform& toDevice,
                                 DevicePicture& out) const {
    const auto images = images_.lock();
    return !isNull() && images && images->pictureOnDevice(*this, bounds, toDevice, out);
}
