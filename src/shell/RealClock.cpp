/*
 * Gives the scheduler elapsed milliseconds as its time and advances it whenever the timer fires,
 * then arms the timer for the next due moment; the destructor takes both hooks out because they
 * capture this object.
 */
#include "shell/RealClock.h"

#include <algorithm>

#include "stage/Scheduler.h"

RealClock::RealClock(Scheduler& scheduler) : scheduler_(scheduler) {
    elapsed_.start();
    scheduler_.setTimeSource([this] { return elapsed_.elapsed(); });
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RealClock::fire);
    // Changes made during fire() are ignored here, since it rearms once at its end.
    scheduler_.onScheduleChanged = [this] {
        if (!running_) rearm();
    };
    rearm();
}

RealClock::~RealClock() {
    scheduler_.setTimeSource({});
    scheduler_.onScheduleChanged = {};
}

void RealClock::rearm() {
    const auto due = scheduler_.nextDue();
    if (!due) {
        timer_.stop();
        return;
    }
    // An overdue moment waits 0. The cap of 86,400,000 ms keeps the value within int; a timer that
    // fires before the due moment just rearms.
    const qint64 wait = std::max<qint64>(0, *due - elapsed_.elapsed());
    timer_.start(static_cast<int>(std::min<qint64>(wait, 24LL * 3600 * 1000)));
}

void RealClock::fire() {
    ++wakeUps_;
    running_ = true;
    scheduler_.advanceTo(elapsed_.elapsed());
    running_ = false;
    rearm();
}
