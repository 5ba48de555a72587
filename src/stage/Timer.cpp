/*
 * Builds a repeating tick from one-shot scheduler tasks: each firing counts, arms its successor,
 * then calls the handler.
 */
#include "stage/Timer.h"

#include <algorithm>

Timer::Timer(Scheduler& scheduler, int periodMs)
    : scheduler_(scheduler), periodMs_(std::max(1, periodMs)) {}

Timer::~Timer() {
    stop();
}

void Timer::start() {
    if (running()) return;
    order_ = scheduler_.nextOrder();
    const qint64 now = scheduler_.now();
    // With period 500 at time 1250, the grid gives 1500 and the plain clock 1750. Starting exactly
    // at 1500 on the grid waits until 2000.
    nextAt_ = scheduler_.timersOnGrid() ? (now / periodMs_ + 1) * periodMs_ : now + periodMs_;
    arm();
}

void Timer::stop() {
    if (task_) scheduler_.cancel(task_);
    task_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::arm() {
    task_ = scheduler_.scheduleAt(
        nextAt_,
        [this] {
            task_ = 0;
            ++count_;
            nextAt_ += periodMs_;
            arm();
            // The handler may stop or reset the timer; the next tick is already armed.
            if (onTick) onTick();
        },
        order_);
}
