#pragma once
// Animations and delayed calls on the Scheduler's clock.
// - to(): animates properties of an object to targets over a duration, with an
//   optional delay, an easing curve and a completion action.
// - A new animation of a property replaces a running (or still waiting)
//   animation of that property of that object; an animation left with no
//   property is dropped together with its completion action.
// - fadeOut() animates the opacity to 0 and hides the object there; fadeIn()
//   shows it and animates the opacity to 1.
// - killTweensOf() stops an object's animations without completing them.
// - finishAll() makes every animation jump to its end and every pending delayed
//   call run now, each with its completion action, in the order they were made;
//   what those actions start runs normally afterwards.
// Frames are stepped every 16 ms while anything animates, and exactly at every
// start and end, so completions happen at their exact times. While nothing can
// see the frames (a window that is not exposed), only the starts and ends are.
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "stage/Easing.h"
#include "stage/Scheduler.h"

class DisplayObject;

enum class Prop { X, Y, Alpha, ScaleX, ScaleY, Rotation };

struct TweenOptions {
    double delay = 0.0;  // seconds
    Ease ease = Ease::Linear;
    std::function<void()> onComplete;
};

class Animator {
public:
    using TweenId = quint64;
    static constexpr qint64 kFrameMs = 16;

    explicit Animator(Scheduler& scheduler);
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    TweenId to(DisplayObject* target, double seconds,
               std::initializer_list<std::pair<Prop, double>> targets, TweenOptions options = {});
    TweenId fadeIn(DisplayObject* target, double seconds, TweenOptions options = {});
    TweenId fadeOut(DisplayObject* target, double seconds, TweenOptions options = {});
    // A value that is not a display property (a map's zoom, say), keyed by owner
    // and a number of the owner's choosing for the replacement rule.
    TweenId animateValue(const void* owner, int key, std::function<double()> get,
                         std::function<void(double)> set, double to, double seconds,
                         TweenOptions options = {});
    TweenId delayedCall(double seconds, std::function<void()> action);

    void kill(TweenId id);
    void killTweensOf(const void* target);
    void finishAll();

    // False while no frame can be seen: the in-between frames are skipped.
    void setFramesSeen(bool seen);

    bool isAnimating(const void* target) const;
    int pendingCount() const { return static_cast<int>(items_.size()); }

private:
    struct Channel {
        int key;
        std::function<double()> get;
        std::function<void(double)> set;
        double from = 0;
        double to = 0;
    };
    struct Item {
        TweenId id;
        const void* target = nullptr;
        DisplayObject* display = nullptr;  // for fades: shown at start or hidden at end
        bool showAtStart = false;
        std::vector<Channel> channels;
        qint64 startAt = 0;
        qint64 durationMs = 0;
        Ease ease = Ease::Linear;
        bool started = false;
        bool hideAtEnd = false;
        bool isDelayedCall = false;
        Scheduler::TaskId task = 0;  // delayed calls only
        std::function<void()> onComplete;
    };

    // An item for `target` with its timing, easing and completion, no channels yet.
    Item timed(const void* target, double seconds, TweenOptions options) const;
    TweenId add(Item item);
    void replaceChannels(const void* target, const std::vector<int>& keys);
    void start(Item& item);
    void apply(Item& item, double progress);
    void step();
    void armFrame();
    Item* find(TweenId id);
    std::function<void()> finishItem(TweenId id);  // answers the completion to run

    Scheduler& scheduler_;
    std::vector<Item> items_;
    TweenId nextId_ = 1;
    Scheduler::TaskId frameTask_ = 0;
    qint64 frameDue_ = -1;
    bool framesSeen_ = true;
};
