#pragma once
// One request to a bus service whose answer is something to give back later:
// an inhibitor's file descriptor, a notification or a vibration to end. It
// keeps the awkward case in one place: when the answer arrives after the
// request was released (a trip aborted before logind answered) or replaced by
// a newer one, what it brought is given back at once and nobody else hears of
// it. Owned by the helper that uses it; event thread only.
#include <QDBusMessage>
#include <functional>
#include <memory>

class BusConnection;

class BusLease {
public:
    enum class State { Idle, Waiting, Held };

    // How to give back what a reply brought; empty when the reply brought
    // nothing usable (it then counts as a refusal).
    using GiveBack = std::function<void()>;
    using Take = std::function<GiveBack(const QDBusMessage& reply)>;
    // The outcome of the current request only: held, or refused with the reply.
    using Settled = std::function<void(const QDBusMessage& reply, bool held)>;

    BusLease() = default;
    ~BusLease();
    BusLease(const BusLease&) = delete;
    BusLease& operator=(const BusLease&) = delete;

    // Gives back what is held or abandons what is awaited, then sends `message`.
    void request(BusConnection& bus, const QDBusMessage& message, Take take, Settled settled);
    // Gives back what is held; an answer still awaited is given back on arrival.
    void release();
    // The service let go by itself (a notification closed): nothing to give back.
    void forget();

    State state() const { return state_; }

private:
    State state_ = State::Idle;
    int generation_ = 0;
    GiveBack giveBack_;
    // Replies that arrive after this lease is gone find it expired.
    std::shared_ptr<BusLease*> self_ = std::make_shared<BusLease*>(this);
};
