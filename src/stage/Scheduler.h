#pragma once
// The one clock of the application. Animations, delayed calls and timers all
// run on it. Tests advance it by hand; the shell advances it from the real clock
// and sleeps until nextDue(), so nothing runs while nothing is due.
// Single-threaded: call it only from the event thread.
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class Scheduler {
public:
    using TaskId = quint64;

    // With a time source (the shell's real clock) now() follows it even between
    // advances, so what input or a network answer starts is timed from the real
    // present, not from the last moment something was due. Tests set none and
    // move the clock by hand.
    qint64 now() const;
    void setTimeSource(std::function<qint64()> source) { timeSource_ = std::move(source); }

    // Runs `task` once, `delayMs` from now (0: at the next advance). Tasks due at
    // the same moment run in the order of `order`, by default the order in which
    // they were scheduled; a repeating timer passes the order it got when it
    // started, so that of two timers due together the one started first runs first.
    TaskId schedule(qint64 delayMs, std::function<void()> task, quint64 order = 0);
    quint64 nextOrder() { return nextId_++; }
    bool cancel(TaskId id);
    bool isPending(TaskId id) const;

    // Moves the clock forward, running every task that falls due on the way, in
    // time order (then in the order of scheduling), with now() at each task's time.
    void advance(qint64 ms);
    void advanceTo(qint64 time);

    std::optional<qint64> nextDue() const;
    // Tells the shell that the next due moment may have changed.
    std::function<void()> onScheduleChanged;

private:
    struct Key {
        qint64 due;
        quint64 order;
        TaskId id;
        auto operator<=>(const Key&) const = default;
    };
    void changed();

    mutable qint64 now_ = 0;
    std::function<qint64()> timeSource_;
    TaskId nextId_ = 1;
    std::map<Key, std::function<void()>> tasks_;
    std::map<TaskId, Key> keyById_;
};
