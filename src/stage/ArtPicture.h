#pragma once
// One drawable piece of a parsed SVG asset: its renderer, shared by every
// instance of the asset, and the name of the piece (the asset's file and the
// part within it) that the image cache keys its pictures by. A cheap value;
// an empty picture draws nothing.
#include <QString>
#include <memory>

#include "stage/DevicePicture.h"
#include "stage/DisplayObject.h"

class QPainter;
class QRectF;
class QSvgRenderer;
class ArtImageCache;

class ArtPicture {
public:
    ArtPicture() = default;
    ArtPicture(std::shared_ptr<QSvgRenderer> renderer, std::weak_ptr<ArtImageCache> images,
               QString source, QString part);

    bool isNull() const { return renderer_ == nullptr; }
    QSvgRenderer& renderer() const { return *renderer_; }
    const QString& source() const { return source_; }  // the asset's file
    const QString& part() const { return part_; }      // unique within the file

    // Draws into `bounds` (local units) through the image cache of the art it
    // came from, or straight from the renderer once that is gone; `drawer`,
    // the object drawing it, is drawn again should the cache sharpen it later;
    // `animating`, as ArtImageCache::draw takes it. Answers the device pixels
    // copied from a held picture.
    qint64 draw(QPainter& painter, const QRectF& bounds, const DisplayObject* drawer,
                bool animating) const;
    // The picture that draw() would copy into `bounds` through `toDevice`, if
    // the image cache holds it at that size (a fade over a plain colour, FadeBase).
    bool pictureOnDevice(const QRectF& bounds, const QTransform& toDevice,
                         DevicePicture& out) const;

private:
    std::shared_ptr<QSvgRenderer> renderer_;
    std::weak_ptr<ArtImageCache> images_;
    QString source_;
    QString part_;
};
