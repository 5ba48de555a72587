/*
 * Serves map tiles from an MBTiles file, reading and decoding them on worker threads. The source
 * opens the file once itself to learn whether it is usable and which zoom levels it has, while the
 * workers read tiles through connections of their own in Readers. requestTile() answers from the
 * memory cache or starts a job, and onDecoded() stores the result and reports it. decoding_ holds
 * the keys with a job under way, so a repeated request starts no second one.
 */
#include "map/tiles/MBTilesTileSource.h"

#include <QMutex>
#include <QMutexLocker>
#include <vector>

#include "core/DebugLog.h"
#include "map/tiles/TileImageDecoder.h"
#include "map/tiles/TileWorkQueue.h"

namespace {
constexpr int kWorkers = 2;
// Room for 16 decoded tiles of 256 by 256 pixels at 4 bytes each, 256 KiB a tile.
constexpr qsizetype kMemoryCacheBytes = 4 * 1024 * 1024;
}  // namespace

// The connections the workers read through: a job borrows an idle one (or
// opens one) and gives it back, so there are never more than there are
// workers and no connection is used by two threads at once. A job keeps this
// alive while it runs.
struct MBTilesTileSource::Readers {
    QString path;
    MBTilesReader::QueryBudget budget;
    QMutex mutex;
    std::vector<std::unique_ptr<MBTilesReader>> idle;

    // The mutex guards only the idle list. Opening and querying happen outside it, so one worker's
    // slow read does not hold up the other.
    Result<QByteArray> read(const TileKey& key) {
        std::unique_ptr<MBTilesReader> reader;
        {
            QMutexLocker lock(&mutex);
            if (!idle.empty()) {
                reader = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!reader) {
            reader = std::make_unique<MBTilesReader>(budget);
            const Result<void> opened = reader->openFile(path);
            // A reader that failed to open is dropped here and never becomes idle, so the next job
            // tries a new one.
            if (!opened) return Error{opened.error()};
        }
        Result<std::optional<QByteArray>> bytes = reader->tileData(key);
        {
            QMutexLocker lock(&mutex);
            // The reader goes back before the result is looked at, so a failed lookup does not
            // cost a connection.
            idle.push_back(std::move(reader));
        }
        if (!bytes) return Error{bytes.error()};
        // A tile the file lacks is reported as a failure, not as an empty image.
        if (!*bytes) return Error{QStringLiteral("no tile %1 in the file").arg(key.toString())};
        return std::move(*bytes.value());
    }
};

MBTilesTileSource::MBTilesTileSource(const QString& path, MBTilesReader::QueryBudget budget,
                                     QObject* parent)
    : TileSource(parent),
      reader_(budget),
      readers_(std::make_shared<Readers>()),
      memory_(kMemoryCacheBytes),
      workers_(new TileWorkQueue(kWorkers, this)) {
    readers_->path = path;
    readers_->budget = budget;
    connect(workers_, &TileWorkQueue::finished, this, &MBTilesTileSource::onDecoded);
    opened_ = reader_.openFile(path);
    if (opened_)
        qCDebug(lcTorvel) << "tiles: mbtiles" << path << "zoom" << reader_.minZoom() << "to"
                          << reader_.maxZoom() << "format" << reader_.format();
    else
        qCWarning(lcTorvel) << "tiles: mbtiles unusable:" << opened_.error();
}

MBTilesTileSource::~MBTilesTileSource() = default;

int MBTilesTileSource::maxZoom() const {
    return reader_.isOpen() ? reader_.maxZoom() : 0;
}

void MBTilesTileSource::requestTile(const TileKey& key) {
    // A failed opening is final for this source: each request gets the same reason.
    if (!opened_) {
        postFailure(key, opened_.error());
        return;
    }
    if (!key.isValid()) {
        postFailure(key, QStringLiteral("no such tile"));
        return;
    }
    if (const QImage* image = memory_.object(key)) {
        postReady(key, *image);
        return;
    }
    if (decoding_.contains(key)) return;
    decoding_.insert(key);
    workers_->run(key, [readers = readers_, key]() -> Result<QImage> {
        Result<QByteArray> bytes = readers->read(key);
        if (!bytes) return Error{bytes.error()};
        return TileImageDecoder::decode(*bytes);
    });
}

void MBTilesTileSource::onDecoded(const TileKey& key, const QImage& image, const QString& failure) {
    // Cleared for success and failure alike, and before either signal, so a slot may ask for the
    // tile again.
    decoding_.remove(key);
    if (!failure.isEmpty()) {
        emit tileFailed(key, failure);
        return;
    }
    memory_.insert(key, new QImage(image), image.sizeInBytes());
    emit tileReady(key, image);
}
