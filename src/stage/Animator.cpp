/*
 * Keeps tweens and delayed calls in one list, items_. The animating calls fill an Item with
 * channels and pass it to add(), which removes clashing channels, starts the item if it is due and
 * calls armFrame(). Tweens share a single scheduler task: step() moves their values, finishes
 * those at their end and arms the next one, while a delayed call has a task of its own. Completion
 * actions may change items_, so items are looked up by id around them.
 */
#include "stage/Animator.h"

#include <algorithm>
#include <cmath>

#include "stage/DisplayObject.h"

namespace {
// Negative, infinite and NaN times all become 0: 0.25 gives 250, -1 gives 0. Rounding a non-finite
// value to an integer has no defined result.
double secondsToMs(double s) {
    return std::isfinite(s) ? std::max(0.0, s * 1000.0) : 0.0;
}
}  // namespace

Animator::Animator(Scheduler& scheduler) : scheduler_(scheduler) {}

// The scheduled tasks capture this, so none may outlive the Animator. Pending completion actions
// are dropped, not run.
Animator::~Animator() {
    if (frameTask_) scheduler_.cancel(frameTask_);
    for (Item& item : items_)
        if (item.isDelayedCall) scheduler_.cancel(item.task);
}

namespace {
struct PropAccess {
    std::function<double()> get;
    std::function<void(double)> set;
};

// The closures keep the raw pointer, so the object must outlive its tweens or have them stopped
// first.
PropAccess access(DisplayObject* o, Prop p) {
    switch (p) {
        case Prop::X:
            return {[o] { return o->x(); }, [o](double v) { o->setX(v); }};
        case Prop::Y:
            return {[o] { return o->y(); }, [o](double v) { o->setY(v); }};
        case Prop::Alpha:
            return {[o] { return o->alpha(); }, [o](double v) { o->setAlpha(v); }};
        case Prop::ScaleX:
            return {[o] { return o->scaleX(); }, [o](double v) { o->setScaleX(v); }};
        case Prop::ScaleY:
            return {[o] { return o->scaleY(); }, [o](double v) { o->setScaleY(v); }};
        case Prop::Rotation:
            return {[o] { return o->rotation(); }, [o](double v) { o->setRotation(v); }};
    }
    return {};
}
}  // namespace

Animator::TweenId Animator::to(DisplayObject* target, double seconds,
                               std::initializer_list<std::pair<Prop, double>> targets,
                               TweenOptions options) {
    Item item = timed(target, seconds, std::move(options));
    item.display = target;
    for (const auto& [prop, value] : targets) {
        PropAccess a = access(target, prop);
        // The start value 0 is a placeholder; start() reads the real one once the delay is over.
        item.channels.push_back({static_cast<int>(prop), a.get, a.set, 0, value});
    }
    return add(std::move(item));
}

Animator::TweenId Animator::fadeIn(DisplayObject* target, double seconds, TweenOptions options) {
    Item item = timed(target, seconds, std::move(options));
    item.display = target;
    item.showAtStart = true;
    PropAccess a = access(target, Prop::Alpha);
    item.channels.push_back({static_cast<int>(Prop::Alpha), a.get, a.set, 0, 1.0});
    return add(std::move(item));
}

Animator::TweenId Animator::fadeOut(DisplayObject* target, double seconds, TweenOptions options) {
    Item item = timed(target, seconds, std::move(options));
    item.display = target;
    // Only finishItem() hides the object, so a fade that is killed or replaced midway leaves it
    // visible.
    item.hideAtEnd = true;
    PropAccess a = access(target, Prop::Alpha);
    item.channels.push_back({static_cast<int>(Prop::Alpha), a.get, a.set, 0, 0.0});
    return add(std::move(item));
}

Animator::TweenId Animator::animateValue(const void* owner, int key, std::function<double()> get,
                                         std::function<void(double)> set, double to, double seconds,
                                         TweenOptions options) {
    Item item = timed(owner, seconds, std::move(options));
    // Keys of custom values never collide with the display properties.
    item.channels.push_back({1000 + key, std::move(get), std::move(set), 0, to});
    return add(std::move(item));
}

// Times are milliseconds on the scheduler's clock: made at 2000 with a delay of 0.5 and a length
// of 0.3 seconds, the item starts at 2500 and lasts 300.
Animator::Item Animator::timed(const void* target, double seconds, TweenOptions options) const {
    Item item;
    item.target = target;
    item.startAt = scheduler_.now() + static_cast<qint64>(std::llround(secondsToMs(options.delay)));
    item.durationMs = static_cast<qint64>(std::llround(secondsToMs(seconds)));
    item.ease = options.ease;
    item.onComplete = std::move(options.onComplete);
    return item;
}

Animator::TweenId Animator::delayedCall(double seconds, std::function<void()> action) {
    Item item;
    item.id = nextId_++;
    item.isDelayedCall = true;
    item.onComplete = std::move(action);
    const TweenId id = item.id;
    // The closure holds the id and not the item, since items_ may move its elements as it grows.
    item.task =
        scheduler_.schedule(static_cast<qint64>(std::llround(secondsToMs(seconds))), [this, id] {
            if (auto fn = finishItem(id)) fn();
        });
    items_.push_back(std::move(item));
    return id;
}

Animator::TweenId Animator::add(Item item) {
    item.id = nextId_++;
    std::vector<int> keys;
    for (const Channel& c : item.channels) keys.push_back(c.key);
    // Must come before the push_back, or the new item would lose its own channels.
    replaceChannels(item.target, keys);
    const TweenId id = item.id;
    const bool startsNow = item.startAt <= scheduler_.now();
    items_.push_back(std::move(item));
    if (startsNow) {
        // Starting at once makes the first values visible before anything else runs.
        start(items_.back());
        apply(items_.back(), 0.0);
    }
    armFrame();
    return id;
}

// Takes the given keys away from earlier tweens of the target: a tween of X and Alpha goes on with
// X alone when a new one claims Alpha.
void Animator::replaceChannels(const void* target, const std::vector<int>& keys) {
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->isDelayedCall || it->target != target) {
            ++it;
            continue;
        }
        auto& ch = it->channels;
        ch.erase(std::remove_if(ch.begin(), ch.end(),
                                [&](const Channel& c) {
                                    return std::find(keys.begin(), keys.end(), c.key) != keys.end();
                                }),
                 ch.end());
        it = ch.empty() ? items_.erase(it) : it + 1;
    }
}

void Animator::start(Item& item) {
    item.started = true;
    if (item.showAtStart && item.display) item.display->setVisible(true);
    // Read here and not in to(), so a delayed tween sets out from the value the property has by
    // then.
    for (Channel& c : item.channels) c.from = c.get();
}

void Animator::apply(Item& item, double progress) {
    // The end sets the target value itself, free of easing and rounding. Before that, going from
    // 10 to 20 with an eased value of 0.25 gives 12.5.
    if (progress >= 1.0) {
        for (Channel& c : item.channels) c.set(c.to);
        return;
    }
    const double e = ease(item.ease, progress);
    for (Channel& c : item.channels) c.set(c.from + (c.to - c.from) * e);
}

Animator::Item* Animator::find(TweenId id) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
    return it == items_.end() ? nullptr : &*it;
}

// Removes the item and hands its completion action to the caller, so the list is settled before
// that action runs. An unknown id gives an empty function.
std::function<void()> Animator::finishItem(TweenId id) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
    if (it == items_.end()) return {};
    if (it->isDelayedCall) {
        scheduler_.cancel(it->task);
    } else {
        // finishAll() can get here during the delay; starting first lets a fade-in show its
        // object.
        if (!it->started) start(*it);
        apply(*it, 1.0);
        if (it->hideAtEnd && it->display) it->display->setVisible(false);
    }
    std::function<void()> done = std::move(it->onComplete);
    items_.erase(it);
    return done;
}

void Animator::step() {
    frameTask_ = 0;
    frameDue_ = -1;
    const qint64 now = scheduler_.now();
    // The ids are copied because completion actions may add or remove items during the loop. Items
    // added meanwhile wait for a later step.
    std::vector<TweenId> ids;
    for (const Item& i : items_)
        if (!i.isDelayedCall) ids.push_back(i.id);
    for (TweenId id : ids) {
        Item* item = find(id);
        if (!item || now < item->startAt) continue;
        if (!item->started) start(*item);
        // With a start at 1000 and a duration of 400, the progress at 1100 is 0.25. A zero
        // duration counts as finished and avoids the division.
        const double progress =
            item->durationMs > 0 ? double(now - item->startAt) / double(item->durationMs) : 1.0;
        if (progress < 1.0) {
            apply(*item, progress);
            continue;
        }
        if (auto done = finishItem(id)) done();
    }
    armFrame();
}

void Animator::setFramesSeen(bool seen) {
    if (seen == framesSeen_) return;
    framesSeen_ = seen;
    // Shown again mid-animation: the next frame is due now, not at the end.
    if (seen && frameTask_) {
        scheduler_.cancel(frameTask_);
        frameTask_ = 0;
        frameDue_ = -1;
        frameTask_ = scheduler_.schedule(0, [this] { step(); });
    } else {
        // When frames are no longer seen, this moves the task from the next frame to the next
        // start or end.
        armFrame();
    }
}

// Schedules one step() for the earliest moment a tween needs. At 90, a running tween that ends at
// 100 is due at 100, not at 106. With no tween left, due stays -1 and nothing is scheduled.
void Animator::armFrame() {
    const qint64 now = scheduler_.now();
    qint64 due = -1;
    for (const Item& i : items_) {
        if (i.isDelayedCall) continue;
        const qint64 d = !i.started || now < i.startAt ? i.startAt
                         : framesSeen_ ? std::min(now + kFrameMs, i.startAt + i.durationMs)
                                       : i.startAt + i.durationMs;
        due = due < 0 ? d : std::min(due, d);
    }
    if (due == frameDue_ && frameTask_ && scheduler_.isPending(frameTask_)) return;
    if (frameTask_) scheduler_.cancel(frameTask_);
    frameTask_ = 0;
    frameDue_ = due;
    if (due >= 0) frameTask_ = scheduler_.schedule(due - now, [this] { step(); });
}

// The values stay where the last step left them, and the completion action is dropped.
void Animator::kill(TweenId id) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
    if (it == items_.end()) return;
    if (it->isDelayedCall) scheduler_.cancel(it->task);
    items_.erase(it);
    armFrame();
}

void Animator::killTweensOf(const void* target) {
    if (!target) return;
    const auto before = items_.size();
    items_.erase(
        std::remove_if(items_.begin(), items_.end(),
                       [&](const Item& i) { return !i.isDelayedCall && i.target == target; }),
        items_.end());
    if (items_.size() != before) armFrame();
}

void Animator::finishAll() {
    // Taken up front, so items added by the actions are not finished too; one that an earlier
    // action removed is passed over.
    std::vector<TweenId> ids;
    for (const Item& i : items_) ids.push_back(i.id);
    for (TweenId id : ids)
        if (auto done = finishItem(id)) done();
    armFrame();
}

// A tween still waiting out its delay counts as animating.
bool Animator::isAnimating(const void* target) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Item& i) { return !i.isDelayedCall && i.target == target; });
}
