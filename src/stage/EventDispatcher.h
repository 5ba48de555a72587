#pragma once
// The base of everything that dispatches events. Listeners are kept per object,
// identified by the id that addEventListener returns, which is unique within
// that object (ids start at 1; 0 is never one). A dispatch works on a
// snapshot: listeners added or removed while it runs take effect from the next
// dispatch. The propagation path (capture down, target, bubble up) follows
// eventParent(), which display objects point at their container.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "stage/Event.h"

using ListenerId = quint64;

class EventDispatcher {
public:
    using Handler = std::function<void(Event&)>;

    EventDispatcher() = default;
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerId addEventListener(const QString& type, Handler handler, bool useCapture = false);

    // Typed convenience: the handler runs only for events of class E.
    template <class E>
    ListenerId on(const QString& type, std::function<void(E&)> handler, bool useCapture = false) {
        return addEventListener(
            type,
            [h = std::move(handler)](Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) h(*typed);
            },
            useCapture);
    }

    bool removeEventListener(ListenerId id);
    bool hasEventListener(const QString& type) const;

    // Runs the event through its phases; answers false when a listener prevented
    // its default action.
    bool dispatchEvent(Event& event);

protected:
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Listener {
        ListenerId id;
        QString type;
        bool capture;
        std::shared_ptr<Handler> handler;
    };
    void invokeListeners(Event& event, bool capturePhase);

    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
};
