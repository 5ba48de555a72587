#include "map/tiles/OfflineBasemapTileSource.h"

#include <QMetaObject>
#include <QThread>
#include <mutex>

#include "map/tiles/BasemapData.h"
#include "map/tiles/BasemapRenderer.h"
#include "map/tiles/TileWorkQueue.h"
#include "core/DebugLog.h"

// What the render jobs share with the source; a job keeps it alive while it runs.
struct OfflineBasemapTileSource::Shared {
    QString path;
    std::once_flag once;
    std::shared_ptr<const BasemapData> data;
    QString error;  // written inside the once, read after it

    const BasemapData* get() {
        std::call_once(once, [this] {
            if (!data) data = BasemapData::shared(path, &error);
        });
        return data.get();
    }
};

OfflineBasemapTileSource::OfflineBasemapTileSource(const QString& dataFile, QObject* parent)
    : TileSource(parent),
      shared_(std::make_shared<Shared>()),
      workers_(new TileWorkQueue(std::max(1, QThread::idealThreadCount() - 1), this)) {
    shared_->path = dataFile;
    connect(workers_, &TileWorkQueue::finished, this, &OfflineBasemapTileSource::onDrawn);
}

OfflineBasemapTileSource::OfflineBasemapTileSource(std::shared_ptr<const BasemapData> data,
                                                   QObject* parent)
    : OfflineBasemapTileSource(QString(), parent) {
    shared_->data = std::move(data);
}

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
    workers_->run(key, [shared = shared_, key] {
        const BasemapData* data = shared->get();
        return data ? BasemapRenderer::render(*data, key) : QImage();
    });
}

void OfflineBasemapTileSource::onDrawn(const TileKey& key, const QImage& image) {
    drawing_.remove(key);
    if (image.isNull()) {
        // Every job after a failed load fails alike; say why once.
        if (!failureLogged_)
            qCWarning(lcTorvel) << "tiles: offline basemap unavailable:" << shared_->error;
        failureLogged_ = true;
        emit tileFailed(key, QStringLiteral("basemap data unavailable: %1").arg(shared_->error));
        return;
    }
    memory_.insert(key, new QImage(image));
    emit tileReady(key, image);
}
