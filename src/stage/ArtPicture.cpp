#include "stage/ArtPicture.h"

#include <QSvgRenderer>

#include "stage/ArtImageCache.h"
#include "stage/Runtime.h"

ArtPicture::ArtPicture(std::shared_ptr<QSvgRenderer> renderer, QString source, QString part)
    : renderer_(std::move(renderer)), source_(std::move(source)), part_(std::move(part)) {}

void ArtPicture::draw(QPainter& painter, const QRectF& bounds, const DisplayObject* drawer) const {
    if (isNull()) return;
    if (Runtime* rt = Runtime::currentOrNull())
        rt->art().images().draw(painter, *this, bounds, drawer);
    else
        renderer_->render(&painter, bounds);
}

bool ArtPicture::pictureOnDevice(const QRectF& bounds, const QTransform& toDevice,
                                 DisplayObject::DevicePicture& out) const {
    Runtime* rt = Runtime::currentOrNull();
    return !isNull() && rt && rt->art().images().pictureOnDevice(*this, bounds, toDevice, out);
}
