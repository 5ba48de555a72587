#include "stage/ArtImageCache.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "stage/ArtPicture.h"

namespace {
constexpr int kMaxSide = 4096;
}  // namespace

ArtImageCache::ArtImageCache(qint64 maxBytes)
    : images_(static_cast<qsizetype>(std::max<qint64>(1, maxBytes / 1024))) {}

void ArtImageCache::draw(QPainter& painter, const ArtPicture& picture, const QRectF& bounds) {
    QSvgRenderer& renderer = picture.renderer();
    const QTransform t = painter.worldTransform();
    const QRectF device = t.mapRect(bounds);
    const int w = static_cast<int>(std::lround(device.width()));
    const int h = static_cast<int>(std::lround(device.height()));
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(w) * h * 4 / 1024);
    // Rotated art (a turning busy indicator), empty sizes and pictures the
    // cache could not keep (a background in a huge window) go direct.
    if (t.type() > QTransform::TxScale || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        cost > images_.maxCost()) {
        renderer.render(&painter, bounds);
        return;
    }
    const Key key{picture.source(), picture.part(), w, h};
    const QPair<QString, QString> which(key.source, key.part);
    // A copy shares the pixels: it stays valid whatever the cache drops.
    QImage image;
    if (const QImage* cached = images_.object(key)) {
        image = *cached;
    } else if (const QImage* near = painter.testRenderHint(QPainter::SmoothPixmapTransform)
                                        ? nullptr
                                        : images_.object(newest_.value(which))) {
        const QImage scaled = *near;
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.drawImage(QRectF(std::round(device.left()), std::round(device.top()), w, h), scaled);
        painter.restore();
        return;
    } else {
        image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(0, 0, w, h));
        p.end();
        images_.insert(key, new QImage(image), cost);
        newest_.insert(which, key);
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(std::round(device.left()), std::round(device.top())), image);
    painter.restore();
}
