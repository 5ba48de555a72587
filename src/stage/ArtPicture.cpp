#include "stage/ArtPicture.h"

#include <QSvgRenderer>

#include "stage/ArtImageCache.h"

ArtPicture::ArtPicture(std::shared_ptr<QSvgRenderer> renderer, std::weak_ptr<ArtImageCache> images,
                       QString source, QString part)
    : renderer_(std::move(renderer)),
      images_(std::move(images)),
      source_(std::move(source)),
      part_(std::move(part)) {}

void ArtPicture::draw(QPainter& painter, const QRectF& bounds, const DisplayObject* drawer) const {
    if (isNull()) return;
    if (const auto images = images_.lock())
        images->draw(painter, *this, bounds, drawer);
    else
        renderer_->render(&painter, bounds);
}

bool ArtPicture::pictureOnDevice(const QRectF& bounds, const QTransform& toDevice,
                                 DevicePicture& out) const {
    const auto images = images_.lock();
    return !isNull() && images && images->pictureOnDevice(*this, bounds, toDevice, out);
}
