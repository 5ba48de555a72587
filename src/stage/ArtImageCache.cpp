#include "stage/ArtImageCache.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {
struct Key {
    const QSvgRenderer* renderer;
    int width, height;
    friend bool operator==(const Key&, const Key&) = default;
};

size_t qHash(const Key& k, size_t seed = 0) {
    return ::qHashMulti(seed, reinterpret_cast<quintptr>(k.renderer), k.width, k.height);
}

// Cost in kilobytes; about 48 MB of pictures at most.
QCache<Key, QImage>& cache() {
    static QCache<Key, QImage> images(48 * 1024);
    return images;
}

constexpr int kMaxSide = 4096;
}  // namespace

void ArtImageCache::draw(QPainter& painter, QSvgRenderer& renderer, const QRectF& bounds) {
    const QTransform t = painter.worldTransform();
    const QRectF device = t.mapRect(bounds);
    const int w = static_cast<int>(std::lround(device.width()));
    const int h = static_cast<int>(std::lround(device.height()));
    // Rotated art (a turning busy indicator) and huge or empty sizes go direct.
    if (t.type() > QTransform::TxScale || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        renderer.render(&painter, bounds);
        return;
    }
    const Key key{&renderer, w, h};
    QImage* image = cache().object(key);
    if (!image) {
        auto made = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        QPainter p(made.get());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(0, 0, w, h));
        p.end();
        image = made.get();
        cache().insert(key, made.release(), std::max(1, w * h * 4 / 1024));
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(std::round(device.left()), std::round(device.top())), *image);
    painter.restore();
}

void ArtImageCache::clear() {
    cache().clear();
}

int ArtImageCache::size() {
    return static_cast<int>(cache().count());
}
