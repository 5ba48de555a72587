#include "map/tiles/MBTilesTileSource.h"

#include <QMetaObject>

#include "map/tiles/TileWorkQueue.h"
#include "core/DebugLog.h"

MBTilesTileSource::MBTilesTileSource(const QString& path, QObject* parent)
    : TileSource(parent), decoder_(new TileWorkQueue(2, this)) {
    connect(decoder_, &TileWorkQueue::finished, this, &MBTilesTileSource::onDecoded);
    if (reader_.openFile(path))
        qCDebug(lcTorvel) << "tiles: mbtiles" << path << "zoom" << reader_.minZoom() << "to"
                          << reader_.maxZoom() << "format" << reader_.format();
    else
        qCWarning(lcTorvel) << "tiles: mbtiles unusable:" << reader_.errorString();
}

MBTilesTileSource::~MBTilesTileSource() = default;

int MBTilesTileSource::maxZoom() const {
    return reader_.isOpen() ? reader_.maxZoom() : 0;
}

void MBTilesTileSource::requestTile(const TileKey& key) {
    if (!reader_.isOpen()) {
        postFailure(key, reader_.errorString());
        return;
    }
    if (const QImage* image = memory_.object(key)) {
        postReady(key, *image);
        return;
    }
    if (decoding_.contains(key)) return;
    std::optional<QByteArray> bytes = reader_.tileData(key);
    if (!bytes) {
        postFailure(key, QStringLiteral("no tile %1 in the file").arg(key.toString()));
        return;
    }
    decoding_.insert(key);
    decoder_->run(key, [bytes = std::move(*bytes)] {
        QImage image;
        if (!image.loadFromData(bytes)) return QImage();
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

void MBTilesTileSource::onDecoded(const TileKey& key, const QImage& image) {
    decoding_.remove(key);
    if (image.isNull()) {
        emit tileFailed(key, QStringLiteral("not an image"));
        return;
    }
    memory_.insert(key, new QImage(image));
    emit tileReady(key, image);
}
