#include "map/tiles/TileSource.h"

TileSource::TileSource(QObject* parent) : QObject(parent) {}

TileSource::~TileSource() = default;

int TileSource::maxZoom() const {
    return 19;
}

void TileSource::postReady(const TileKey& key, const QImage& image) {
    QMetaObject::invokeMethod(
        this, [this, key, image] { emit tileReady(key, image); }, Qt::QueuedConnection);
}

void TileSource::postFailure(const TileKey& key, const QString& reason) {
    QMetaObject::invokeMethod(
        this, [this, key, reason] { emit tileFailed(key, reason); }, Qt::QueuedConnection);
}
