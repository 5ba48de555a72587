#pragma once
// A repeating timer with a fixed period on the Scheduler's clock. Ticks fall at
// whole periods after start() (or on whole multiples of the period of the
// clock, when the Scheduler puts timers on its grid), without drift; the tick
// count runs on across a stop() and start() until reset(), which also stops
// the timer.
#include <functional>

#include "stage/Scheduler.h"

class Timer {
public:
    Timer(Scheduler& scheduler, int periodMs);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    void reset();

    bool running() const { return task_ != 0; }
    int currentCount() const { return count_; }
    int period() const { return periodMs_; }

    std::function<void()> onTick;

private:
    void arm();

    Scheduler& scheduler_;
    int periodMs_;
    int count_ = 0;
    qint64 nextAt_ = 0;
    Scheduler::TaskId task_ = 0;
    quint64 order_ = 0;  // among tasks due together, from when the timer started
};
