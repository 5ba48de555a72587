#pragma once
// The little of a D-Bus connection that the desktop helpers use: asynchronous
// method calls and signal subscriptions. QtBusConnection is the real one; unit
// tests hand in a fake that answers, refuses or stays silent when told, so the
// helpers' state machines are tested without a bus. Handlers run later on the
// event thread, never inside the call that registered them. The connection
// must outlive every helper that uses it.
#include <QDBusMessage>
#include <QString>
#include <functional>

class BusConnection {
public:
    // Gets the reply, or an error message (refused, unknown service, time-out,
    // no bus at all).
    using ReplyHandler = std::function<void(const QDBusMessage& reply)>;
    using SignalHandler = std::function<void(const QDBusMessage& signal)>;

    virtual ~BusConnection() = default;

    // "system bus" or "session bus", for the debug log.
    virtual QString name() const = 0;
    virtual void call(const QDBusMessage& message, ReplyHandler onReply) = 0;
    // Signals of `interface` named `member` sent by `service`.
    virtual void subscribe(const QString& service, const QString& interface, const QString& member,
                           SignalHandler onSignal) = 0;
};
