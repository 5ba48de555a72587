#pragma once
// The wait between the end of a sound's data and the release of its channel:
// the audio sink still holds the last bytes, which take their own duration to
// play out, and releasing at once would cut them off. Timed on the Scheduler,
// like every other wait, so tests drive it on virtual time. A wait ends
// without its completion when the channel is released another way (stopped,
// or the output destroyed). Owned by the SoundOutput that drains; event thread
// only, like the Scheduler.
#include <QtGlobal>
#include <functional>
#include <map>

#include "stage/Scheduler.h"

class PlaybackDrain {
public:
    // What the sink reports as buffered is rounded down, and the device clock
    // runs a little behind: the margin covers both.
    static constexpr qint64 kMarginMs = 50;

    explicit PlaybackDrain(Scheduler& scheduler);
    ~PlaybackDrain();
    PlaybackDrain(const PlaybackDrain&) = delete;
    PlaybackDrain& operator=(const PlaybackDrain&) = delete;

    // Runs `done` once the `bufferedUs` microseconds of audio still in the sink
    // have played, plus the margin. A channel already draining keeps its wait.
    void start(int channel, qint64 bufferedUs, std::function<void()> done);
    void cancel(int channel);
    bool isDraining(int channel) const { return waits_.count(channel) > 0; }

private:
    Scheduler& scheduler_;
    std::map<int, Scheduler::TaskId> waits_;
};
