#include "shell/QtBusConnection.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <memory>

#include "core/DebugLog.h"

namespace {
// Long enough for a busy desktop, short enough that a hung service cannot keep
// a request open for the whole trip.
constexpr int kCallTimeoutMs = 10000;
}  // namespace

QtBusConnection::QtBusConnection(QDBusConnection connection, QString name)
    : connection_(std::move(connection)), name_(std::move(name)) {
    if (!connection_.isConnected())
        qCInfo(lcTorvel).noquote()
            << "dbus: no" << name_ << "(" + connection_.lastError().message() + ")";
}

std::unique_ptr<QtBusConnection> QtBusConnection::system() {
    return std::make_unique<QtBusConnection>(QDBusConnection::systemBus(),
                                             QStringLiteral("system bus"));
}

std::unique_ptr<QtBusConnection> QtBusConnection::session() {
    return std::make_unique<QtBusConnection>(QDBusConnection::sessionBus(),
                                             QStringLiteral("session bus"));
}

void QtBusConnection::call(const QDBusMessage& message, ReplyHandler onReply) {
    // Without a bus asyncCall fails at once; the watcher still reports it from
    // the event loop, so callers see one path for every failure.
    auto* watcher =
        new QDBusPendingCallWatcher(connection_.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, onReply = std::move(onReply)] {
                watcher->deleteLater();
                onReply(watcher->reply());
            });
}

void QtBusConnection::subscribe(const QString& service, const QString& interface,
                                const QString& member, SignalHandler onSignal) {
    signalHandlers_[{interface, member}] = std::move(onSignal);
    if (!connection_.isConnected()) return;
    if (!connection_.connect(service, QString(), interface, member, this,
                             SLOT(deliverSignal(QDBusMessage))))
        qCWarning(lcTorvel).noquote()
            << "dbus: cannot listen to" << interface + '.' + member << "on the" << name_;
}

void QtBusConnection::deliverSignal(const QDBusMessage& signal) {
    auto it = signalHandlers_.find({signal.interface(), signal.member()});
    if (it != signalHandlers_.end()) it->second(signal);
}
