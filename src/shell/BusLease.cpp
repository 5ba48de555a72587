/*
 * Holds at most one thing granted over the bus: request() turns a reply into a give-back closure,
 * release() runs it and forget() drops it unrun.
 */
#include "shell/BusLease.h"

#include <utility>

#include "shell/BusConnection.h"

BusLease::~BusLease() {
    release();
}

void BusLease::request(BusConnection& bus, const QDBusMessage& message, Take take,
                       Settled settled) {
    release();
    const int generation = ++generation_;
    state_ = State::Waiting;
    std::weak_ptr<BusLease*> weak = self_;
    bus.call(message, [weak, generation, take = std::move(take),
                       settled = std::move(settled)](const QDBusMessage& reply) {
        const bool isError = reply.type() != QDBusMessage::ReplyMessage;
        // Taken before the lease is checked, as even a stale reply may bring something to hand
        // back.
        GiveBack giveBack = isError ? GiveBack() : take(reply);
        const auto alive = weak.lock();
        BusLease* lease = alive ? *alive : nullptr;
        if (!lease || lease->generation_ != generation || lease->state_ != State::Waiting) {
            // Nobody wants it any more: hand it straight back.
            if (giveBack) giveBack();
            return;
        }
        if (giveBack) {
            lease->giveBack_ = std::move(giveBack);
            lease->state_ = State::Held;
        } else {
            lease->state_ = State::Idle;
        }
        settled(reply, lease->state_ == State::Held);
    });
}

void BusLease::release() {
    // A reply still on its way is now stale.
    ++generation_;
    state_ = State::Idle;
    // Emptied before the call, so a release() from inside it cannot give back twice.
    if (GiveBack giveBack = std::exchange(giveBack_, {})) giveBack();
}

void BusLease::forget() {
    ++generation_;
    state_ = State::Idle;
    giveBack_ = {};
}
