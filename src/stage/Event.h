#pragma once
// A stage event: a text type, the bubbling and cancelling flags, and the
// propagation state that EventDispatcher drives through the capture, target and
// bubble phases. Owned by whoever dispatches it (usually on the stack).
#include <QString>

class EventDispatcher;

class Event {
public:
    enum class Phase { None, Capturing, AtTarget, Bubbling };

    static const QString ADDED;               // "added": bubbles from a child just attached
    static const QString REMOVED;             // "removed": bubbles from a child about to go
    static const QString ADDED_TO_STAGE;      // "addedToStage": every object that came on stage
    static const QString REMOVED_FROM_STAGE;  // "removedFromStage": every object that leaves it
    static const QString PAINTED;             // "painted": the stage, after each paint of it

    explicit Event(QString type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const QString& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    Phase phase() const { return phase_; }

    // The other listeners of the current node still run; nothing beyond it does.
    void stopPropagation() { propagationStopped_ = true; }
    // Not even the remaining listeners of the current node run.
    void stopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
    // Cancels the default action that follows the event; only for cancelable events.
    void preventDefault();

    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool isPropagationStopped() const { return propagationStopped_; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }

private:
    friend class EventDispatcher;
    QString type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    bool defaultPrevented_ = false;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    Phase phase_ = Phase::None;
};
