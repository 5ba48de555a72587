/*
 * Stores outgoing calls with their reply handlers and runs a handler, synchronously, when a test
 * answers or refuses the call by its index. Signals take the other way, through a map from
 * interface and member to one handler.
 */
#include "FakeBusConnection.h"

#include <gtest/gtest.h>

void FakeBusConnection::call(const QDBusMessage& message, ReplyHandler onReply) {
    calls.push_back({message, std::move(onReply)});
}

void FakeBusConnection::subscribe(const QString&, const QString& interface, const QString& member,
                                  SignalHandler onSignal) {
    // The service is ignored, and a second subscription to the same pair replaces the first.
    subscriptions_[{interface, member}] = std::move(onSignal);
}

void FakeBusConnection::answer(size_t index, const QList<QVariant>& values) {
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_LT(index, calls.size());
    calls[index].onReply(calls[index].message.createReply(values));
}

void FakeBusConnection::refuse(size_t index, const QString& error) {
    ASSERT_LT(index, calls.size());
    calls[index].onReply(calls[index].message.createErrorReply(error, QStringLiteral("refused")));
}

void FakeBusConnection::emitSignal(const QString& interface, const QString& member,
                                   const QList<QVariant>& args) {
    auto it = subscriptions_.find({interface, member});
    if (it == subscriptions_.end()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), interface, member);
    signal.setArguments(args);
    it->second(signal);
}

std::vector<QDBusMessage> FakeBusConnection::callsOf(const QString& member) const {
    std::vector<QDBusMessage> found;
    for (const Call& c : calls)
        if (c.message.member() == member) found.push_back(c.message);
    return found;
}

size_t FakeBusConnection::lastCallOf(const QString& member) const {
    // The test comes before the decrement, so the unsigned index covers the last call down to 0
    // without wrapping.
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].message.member() == member) return i;
    ADD_FAILURE() << "no call of " << member.toStdString();
    return calls.size();
}
