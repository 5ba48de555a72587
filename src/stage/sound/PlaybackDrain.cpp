/*
 * Keeps one scheduled task per draining channel, whose entry goes when the task fires or is
 * cancelled.
 */
#include "stage/sound/PlaybackDrain.h"

#include <algorithm>

PlaybackDrain::PlaybackDrain(Scheduler& scheduler) : scheduler_(scheduler) {}

PlaybackDrain::~PlaybackDrain() {
    for (const auto& [channel, task] : waits_) scheduler_.cancel(task);
}

void PlaybackDrain::start(int channel, qint64 bufferedUs, std::function<void()> done) {
    if (isDraining(channel)) return;
    // 250999 us gives 250 + 50 = 300 ms; a negative count gives 50.
    const qint64 waitMs = std::max<qint64>(0, bufferedUs) / 1000 + kMarginMs;
    waits_[channel] = scheduler_.schedule(waitMs, [this, channel, done = std::move(done)] {
        // Erased first, so a `done` that calls cancel() for this channel finds no entry.
        waits_.erase(channel);
        if (done) done();
    });
}

void PlaybackDrain::cancel(int channel) {
    auto it = waits_.find(channel);
    if (it == waits_.end()) return;
    scheduler_.cancel(it->second);
    waits_.erase(it);
}
