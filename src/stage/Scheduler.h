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

    // Of the tasks due at one moment, those of the Report lane run first: what
    // a sensor reports at a moment is in before any timer that weighs it at
    // that moment, on the shell's real clock as in a rehearsal on virtual time.
    enum class Lane : quint8 { Report, Default };

    // Runs `task` once, `delayMs` from now (0: at the next advance). Tasks due at
    // the same moment run lane by lane, and within a lane in the order of
    // `order`, by default the order in which they were scheduled; a repeating
    // timer passes the order it got when it started, so that of two timers due
    // together the one started first runs first.
    TaskId schedule(qint64 delayMs, std::function<void()> task, quint64 order = 0,
                    Lane lane = Lane::Default);
    // The same at a moment of the clock (at once if it has passed): a series
    // of moments computed ahead stays exact, where a delay from now() would
    // read a moving clock a second time.
    TaskId scheduleAt(qint64 dueMs, std::function<void()> task, quint64 order = 0,
                      Lane lane = Lane::Default);
    quint64 nextOrder() { return nextId_++; }
    bool cancel(TaskId id);
    bool isPending(TaskId id) const;

    // Moves the clock forward, running every task that falls due on the way, in
    // time order (then in the order of scheduling), with now() at each task's time.
    void advance(qint64 ms);
    void advanceTo(qint64 time);

    std::optional<qint64> nextDue() const;

    // Repeating timers started from now on tick on whole multiples of their
    // period of this clock instead of whole periods after their start. A
    // testing setting of the shell: a replay can then be started at a known
    // phase of the trip's checks, as torvel-rehearse assumes it.
    void setTimersOnGrid(bool onGrid) { timersOnGrid_ = onGrid; }
    bool timersOnGrid() const { return timersOnGrid_; }
    // Tells the shell that the next due moment may have changed.
    std::function<void()> onScheduleChanged;

private:
    struct Key {
        qint64 due;
        Lane lane;
        quint64 order;
        TaskId id;
        auto operator<=>(const Key&) const = default;
    };
    void changed();

    mutable qint64 now_ = 0;
    std::function<qint64()> timeSource_;
    TaskId nextId_ = 1;
    bool timersOnGrid_ = false;
    std::map<Key, std::function<void()>> tasks_;
    std::map<TaskId, Key> keyById_;
};
