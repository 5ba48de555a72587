#pragma once
// A tile source for the map view tests: it records every request and answers
// either on the next turn of the scheduler (automatic) or only when the test
// says so (held). Each tile is one flat colour that tells its key apart, so a
// rendered pixel shows which tile was drawn there.
#include <QColor>
#include <QList>
#include <QSet>

#include "map/tiles/TileSource.h"

class Scheduler;

class ScriptedTileSource final : public TileSource {
    Q_OBJECT
public:
    enum class Mode { Automatic, Held };

    explicit ScriptedTileSource(Scheduler& scheduler, Mode mode = Mode::Automatic);

    void requestTile(const TileKey& key) override;
    int maxZoom() const override { return maxZoom_; }
    void setMaxZoom(int z) { maxZoom_ = z; }

    // Automatic mode answers these keys with a failure.
    void failKeys(const QSet<TileKey>& keys) { failing_ = keys; }

    // Held mode: answer what is waiting, in request order.
    void answerAll();
    void failAll();
    bool answer(const TileKey& key);  // false when it was not waiting

    const QList<TileKey>& requests() const { return requests_; }
    QSet<TileKey> requestedSince(qsizetype index) const;
    void forgetRequests() { requests_.clear(); }
    qsizetype waitingCount() const { return waiting_.size(); }

    static QColor colourOf(const TileKey& key);
    static QImage imageOf(const TileKey& key);

private:
    Scheduler& scheduler_;
    Mode mode_;
    int maxZoom_ = 18;
    QList<TileKey> requests_;
    QList<TileKey> waiting_;
    QSet<TileKey> failing_;
};
