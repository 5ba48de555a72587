#include "stage/Scheduler.h"

Scheduler::TaskId Scheduler::schedule(qint64 delayMs, std::function<void()> task) {
    const TaskId id = nextId_++;
    const qint64 due = now_ + std::max<qint64>(0, delayMs);
    tasks_.emplace(Key{due, id}, std::move(task));
    dueById_.emplace(id, due);
    changed();
    return id;
}

bool Scheduler::cancel(TaskId id) {
    auto it = dueById_.find(id);
    if (it == dueById_.end()) return false;
    tasks_.erase(Key{it->second, id});
    dueById_.erase(it);
    changed();
    return true;
}

bool Scheduler::isPending(TaskId id) const { return dueById_.count(id) != 0; }

void Scheduler::advance(qint64 ms) { advanceTo(now_ + std::max<qint64>(0, ms)); }

void Scheduler::advanceTo(qint64 time) {
    while (!tasks_.empty() && tasks_.begin()->first.due <= time) {
        auto node = tasks_.extract(tasks_.begin());
        dueById_.erase(node.key().id);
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
