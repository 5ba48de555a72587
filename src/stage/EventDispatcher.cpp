/*
 * Keeps listeners in the order they were added and walks an event along the chain of eventParent()
 * links. dispatchEvent collects that chain once, then has invokeListeners run on each node from
 * the outermost ancestor inwards, on the target, and outwards again if the event bubbles. The stop
 * flags live in the event, so a handler's request is seen before the next handler or node.
 */
#include "stage/EventDispatcher.h"

#include <algorithm>

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(const QString& type, Handler handler,
                                             bool useCapture) {
    const ListenerId id = nextListenerId_++;
    // The handler is shared so that a snapshot keeps it alive when a listener removes itself while
    // running.
    listeners_.push_back({id, type, useCapture, std::make_shared<Handler>(std::move(handler))});
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool EventDispatcher::hasEventListener(const QString& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type; });
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    // Snapshot first: a listener may add or remove listeners, or dispatch again.
    std::vector<std::shared_ptr<Handler>> snapshot;
    for (const Listener& l : listeners_)
        if (l.capture == capturePhase && l.type == event.type()) snapshot.push_back(l.handler);
    event.currentTarget_ = this;
    for (auto& handler : snapshot) {
        (*handler)(event);
        if (event.immediateStopped_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A re-dispatched event starts with fresh propagation flags.
    event.propagationStopped_ = event.immediateStopped_ = false;
    event.target_ = this;

    std::vector<EventDispatcher*> ancestors;  // nearest first
    // The path is fixed before any handler runs: reparenting meanwhile does not alter it, and the
    // ancestors must outlive the dispatch.
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) ancestors.push_back(p);

    event.phase_ = Event::Phase::Capturing;
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event.propagationStopped_; ++it)
        (*it)->invokeListeners(event, true);

    if (!event.propagationStopped_) {
        event.phase_ = Event::Phase::AtTarget;
        // A capture listener on the target itself is not called; it hears only events aimed at
        // descendants.
        invokeListeners(event, false);
    }

    if (event.bubbles_) {
        event.phase_ = Event::Phase::Bubbling;
        for (auto* node : ancestors) {
            if (event.propagationStopped_) break;
            node->invokeListeners(event, false);
        }
    }
    event.phase_ = Event::Phase::None;
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}
