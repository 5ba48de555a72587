#pragma once
// A bus for the desktop helpers' tests: it keeps every call and answers,
// refuses or stays silent only when the test says so, and delivers the signals
// the test emits to whoever subscribed. Nothing reaches a real bus.
#include <QList>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

#include "shell/BusConnection.h"

class FakeBusConnection final : public BusConnection {
public:
    struct Call {
        QDBusMessage message;
        ReplyHandler onReply;
    };

    QString name() const override { return QStringLiteral("fake bus"); }
    void call(const QDBusMessage& message, ReplyHandler onReply) override;
    void subscribe(const QString& service, const QString& interface, const QString& member,
                   SignalHandler onSignal) override;

    // Answers call `index` with a reply holding `values`.
    void answer(size_t index, const QList<QVariant>& values);
    // Answers call `index` with an error, as a bus without the service does.
    void refuse(size_t index,
                const QString& error = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
    void emitSignal(const QString& interface, const QString& member, const QList<QVariant>& args);

    // The calls of the method `member`, oldest first.
    std::vector<QDBusMessage> callsOf(const QString& member) const;
    // The index of the latest call of `member`; fails the test when none.
    size_t lastCallOf(const QString& member) const;

    std::vector<Call> calls;

private:
    std::map<std::pair<QString, QString>, SignalHandler> subscriptions_;
};
