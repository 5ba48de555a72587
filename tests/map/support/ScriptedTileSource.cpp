/*
 * Plays the part of a tile server whose timing and failures the test decides. requestTile records
 * the key, then either schedules an answer with no delay or parks the key until answer, answerAll
 * or failAll takes it out and emits the signal. Tile images are computed from the key.
 */
#include "map/support/ScriptedTileSource.h"

#include "stage/Scheduler.h"

ScriptedTileSource::ScriptedTileSource(Scheduler& scheduler, Mode mode)
    : scheduler_(scheduler), mode_(mode) {}

void ScriptedTileSource::requestTile(const TileKey& key) {
    requests_.append(key);
    if (mode_ == Mode::Held) {
        // A repeated key waits once, though requests_ keeps both.
        if (!waiting_.contains(key)) waiting_.append(key);
        return;
    }
    scheduler_.schedule(0, [this, key] {
        if (failing_.contains(key))
            emit tileFailed(key, QStringLiteral("scripted failure"));
        else
            emit tileReady(key, imageOf(key));
    });
}

void ScriptedTileSource::answerAll() {
    // Emptied before emitting, so a key requested again by a receiver waits for the next call.
    const QList<TileKey> keys = std::exchange(waiting_, {});
    for (const TileKey& k : keys) emit tileReady(k, imageOf(k));
}

void ScriptedTileSource::failAll() {
    const QList<TileKey> keys = std::exchange(waiting_, {});
    for (const TileKey& k : keys) emit tileFailed(k, QStringLiteral("scripted failure"));
}

bool ScriptedTileSource::answer(const TileKey& key) {
    if (!waiting_.removeOne(key)) return false;
    emit tileReady(key, imageOf(key));
    return true;
}

QSet<TileKey> ScriptedTileSource::requestedSince(qsizetype index) const {
    QSet<TileKey> out;
    for (qsizetype i = index; i < requests_.size(); ++i) out.insert(requests_[i]);
    return out;
}

// Key z 3, x 4, y 2 gives 291 + 124 + 114 = 529, hue 169.
QColor ScriptedTileSource::colourOf(const TileKey& key) {
    // Neighbours and parents differ in hue; value and saturation stay high so
    // no tile looks like the view's grey background.
    const int hue = (key.z * 97 + key.x * 31 + key.y * 57) % 360;
    return QColor::fromHsv(hue, 200, 220).toRgb();
}

QImage ScriptedTileSource::imageOf(const TileKey& key) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colourOf(key));
    return image;
}
