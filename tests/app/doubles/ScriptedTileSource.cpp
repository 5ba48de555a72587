#include "ScriptedTileSource.h"

#include <QImage>

#include "stage/Runtime.h"

namespace {
// One image shared by every answer, as a real source's decoded tiles reach
// the event thread made: a fresh fill for each answer on that thread made the
// frames after a zoom in the frame benchmark cost what the program never pays.
const QImage& plainTile() {
    static const QImage tile = [] {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor("#F2EFE9"));
        return image;
    }();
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
    const QList<TileKey> due = std::exchange(pending_, {});
    for (const TileKey& key : due) emit tileReady(key, plainTile());
}
