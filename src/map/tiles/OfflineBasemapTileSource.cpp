/*
 * Answers tile requests on the owning thread, either from a small cache or by queueing a render
 * whose result returns through onDrawn(). A key stays in drawing_ from the moment its job is
 * queued until onDrawn() removes it, and requests in between add no work. Jobs never touch the
 * cache or that set.
 */
#include "map/tiles/OfflineBasemapTileSource.h"

#include <QThread>

#include "core/DebugLog.h"
#include "map/tiles/BasemapFile.h"
#include "map/tiles/BasemapRenderer.h"
#include "map/tiles/TileWorkQueue.h"

namespace {
// A 256 x 256 tile at 4 bytes a pixel costs 256 KiB, so 16 of them fit.
constexpr qsizetype kMemoryCacheBytes = 4 * 1024 * 1024;
}  // namespace

OfflineBasemapTileSource::OfflineBasemapTileSource(std::shared_ptr<BasemapFile> file,
                                                   QObject* parent)
    : TileSource(parent),
      file_(std::move(file)),
      memory_(kMemoryCacheBytes),
      workers_(new TileWorkQueue(std::max(1, QThread::idealThreadCount() - 1), this)) {
    connect(workers_, &TileWorkQueue::finished, this, &OfflineBasemapTileSource::onDrawn);
}

OfflineBasemapTileSource::OfflineBasemapTileSource(const QString& dataFile, QObject* parent)
    : OfflineBasemapTileSource(std::make_shared<BasemapFile>(dataFile), parent) {}

OfflineBasemapTileSource::OfflineBasemapTileSource(std::shared_ptr<const BasemapData> data,
                                                   QObject* parent)
    : OfflineBasemapTileSource(std::make_shared<BasemapFile>(std::move(data)), parent) {}

OfflineBasemapTileSource::~OfflineBasemapTileSource() = default;

void OfflineBasemapTileSource::requestTile(const TileKey& key) {
    if (!key.isValid() || key.z > maxZoom()) {
        postFailure(key, QStringLiteral("no such tile"));
        return;
    }
    if (const QImage* image = memory_.object(key)) {
        postReady(key, *image);
        return;
    }
    if (drawing_.contains(key)) return;
    drawing_.insert(key);
    // The job captures the shared file and not this object, so the data outlives the source if
    // need be.
    workers_->run(key, [file = file_, key]() -> Result<QImage> {
        const Result<const BasemapData*> data = file->data();
        if (!data) return Error{QStringLiteral("basemap data unavailable: %1").arg(data.error())};
        return BasemapRenderer::render(**data, key);
    });
}

void OfflineBasemapTileSource::onDrawn(const TileKey& key, const QImage& image,
                                       const QString& failure) {
    // Removed before either signal, so that a slot asking for the same tile again is not ignored.
    drawing_.remove(key);
    if (!failure.isEmpty()) {
        // Every job after a failed load fails alike; say why once.
        if (!failureLogged_) qCWarning(lcTorvel) << "tiles: offline" << failure;
        failureLogged_ = true;
        emit tileFailed(key, failure);
        return;
    }
    // The cache owns this copy and may delete it at once if it exceeds the limit, so the signal
    // sends `image` itself.
    memory_.insert(key, new QImage(image), image.sizeInBytes());
    emit tileReady(key, image);
}
