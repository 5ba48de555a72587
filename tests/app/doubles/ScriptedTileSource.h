#pragma once
// A tile source for app tests: answers each request with a plain tile on the
// next turn of the Runtime's scheduler, or holds every request until the test
// calls answerAll(), so a test decides when the map becomes ready.
#include <QList>

#include "map/tiles/TileSource.h"

class ScriptedTileSource final : public TileSource {
public:
    explicit ScriptedTileSource(bool answerAtOnce = true) : answerAtOnce_(answerAtOnce) {}

    void requestTile(const TileKey& key) override;
    void answerAll();
    void setAnswerAtOnce(bool v) { answerAtOnce_ = v; }

    const QList<TileKey>& requests() const { return requests_; }
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    bool answerAtOnce_;
    QList<TileKey> requests_;
    QList<TileKey> pending_;
};
