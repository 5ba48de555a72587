/*
 * Queues tile requests and answers them all in one batch, scheduled or called by the test.
 */
#include "ScriptedTileSource.h"

#include <QImage>

#include "stage/Runtime.h"

namespace {
QImage plainTile() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor("#F2EFE9"));
    return tile;
}
}  // namespace

void ScriptedTileSource::requestTile(const TileKey& key) {
    requests_ << key;
    pending_ << key;
    if (!answerAtOnce_) return;
    Runtime::current().scheduler().schedule(0, [this] { answerAll(); });
}

void ScriptedTileSource::answerAll() {
    // Emptied before emitting, so requests made by a slot wait for the next batch.
    const QList<TileKey> due = std::exchange(pending_, {});
    for (const TileKey& key : due) emit tileReady(key, plainTile());
}
