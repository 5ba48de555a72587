#include "map/tiles/TileSource.h"

#include "map/tiles/TileImageDecoder.h"

TileSource::TileSource(QObject* parent) : QObject(parent) {
    // Before any worker decodes a tile: a backstop for images whose header
    // does not tell their size.
    TileImageDecoder::limitAllocations();
}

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
