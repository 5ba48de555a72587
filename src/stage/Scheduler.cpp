/*
 * Keeps the waiting tasks in a map sorted by moment, lane, order and id, so its first entry is the
 * next to run. A second map from id to key finds a task for cancelling; the two must change
 * together.
 */
#include "stage/Scheduler.h"

qint64 Scheduler::now() const {
    // The clock holds still when the source steps back: after 500, a reading of 480 still gives
    // 500.
    if (timeSource_) now_ = std::max(now_, timeSource_());
    return now_;
}

Scheduler::TaskId Scheduler::schedule(qint64 delayMs, std::function<void()> task, quint64 order,
                                      Lane lane) {
    return scheduleAt(now() + std::max<qint64>(0, delayMs), std::move(task), order, lane);
}

Scheduler::TaskId Scheduler::scheduleAt(qint64 dueMs, std::function<void()> task, quint64 order,
                                        Lane lane) {
    const TaskId id = nextId_++;
    const Key key{std::max(dueMs, now()), lane, order ? order : id, id};
    tasks_.emplace(key, std::move(task));
    keyById_.emplace(id, key);
    changed();
    return id;
}

bool Scheduler::cancel(TaskId id) {
    auto it = keyById_.find(id);
    if (it == keyById_.end()) return false;
    tasks_.erase(it->second);
    keyById_.erase(it);
    changed();
    return true;
}

bool Scheduler::isPending(TaskId id) const {
    return keyById_.count(id) != 0;
}

void Scheduler::advance(qint64 ms) {
    advanceTo(now_ + std::max<qint64>(0, ms));
}

void Scheduler::advanceTo(qint64 time) {
    while (!tasks_.empty() && tasks_.begin()->first.due <= time) {
        // Taken out of both maps before it runs, so the task may schedule or cancel others, and
        // one it adds that is due by `time` still runs in this call.
        auto node = tasks_.extract(tasks_.begin());
        keyById_.erase(node.key().id);
        now_ = std::max(now_, node.key().due);
        node.mapped()();
    }
    now_ = std::max(now_, time);
    changed();
}

std::optional<qint64> Scheduler::nextDue() const {
    if (tasks_.empty()) return std::nullopt;
    return tasks_.begin()->first.due;
}

void Scheduler::changed() {
    if (onScheduleChanged) onScheduleChanged();
}
