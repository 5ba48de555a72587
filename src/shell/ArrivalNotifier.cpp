/*
 * Shows one notification at a time through a BusLease: show() sends Notify and returns, and the id
 * in the reply goes both into the lease's give-back and into id_, against which later signals are
 * matched. A press of OK calls onOk but leaves the lease held; close() gives it back with
 * CloseNotification, while a close by the server makes the lease forget it.
 */
#include "shell/ArrivalNotifier.h"

#include <QStringList>
#include <QVariantMap>

#include "core/DebugLog.h"
#include "shell/BusConnection.h"

const QString ArrivalNotifier::kDesktopEntry = QStringLiteral("org.torvel.Torvel");

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOkAction = QStringLiteral("ok");
constexpr uchar kUrgencyCritical = 2;
// Stays until the traveller or Torvel closes it.
constexpr int kNeverExpires = 0;

QDBusMessage method(const QString& name) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, name);
}
}  // namespace

ArrivalNotifier::ArrivalNotifier(BusConnection& sessionBus) : bus_(sessionBus) {}

void ArrivalNotifier::show(const QString& summary, const QString& body) {
    // Comes before Notify, so the handlers are registered before there is a notification to report
    // on.
    listen();
    QDBusMessage call = method(QStringLiteral("Notify"));
    // The urgency hint has to travel as a D-Bus byte, hence a uchar in the variant and not an int.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical)},
                            {QStringLiteral("category"), QStringLiteral("alarm")},
                            {QStringLiteral("desktop-entry"), kDesktopEntry}};
    // uint(0) asks for a new notification instead of replacing one. Actions go in pairs, key then
    // label; the key is what ActionInvoked sends back.
    call << QStringLiteral("Torvel") << uint(0) << kDesktopEntry << summary << body
         << QStringList{kOkAction, QStringLiteral("OK")} << hints << kNeverExpires;
    BusConnection& bus = bus_;
    lease_.request(
        bus_, call,
        [&bus](const QDBusMessage& reply) -> BusLease::GiveBack {
            // A missing id also reads as 0, which no notification has, so the lease is not held.
            const uint id = reply.arguments().value(0).toUInt();
            if (id == 0) return {};
            return [&bus, id] {
                QDBusMessage close = method(QStringLiteral("CloseNotification"));
                close << id;
                bus.call(close, [](const QDBusMessage&) {});
            };
        },
        [this](const QDBusMessage& reply, bool held) {
            if (held) {
                id_ = reply.arguments().value(0).toUInt();
                qCInfo(lcTorvel) << "notification: arrival shown, id" << id_;
                return;
            }
            if (toldUnavailable_) return;
            toldUnavailable_ = true;
            qCWarning(lcTorvel).noquote()
                << "notification: none shown:" << reply.errorName() << reply.errorMessage();
        });
}

void ArrivalNotifier::close() {
    if (lease_.state() == BusLease::State::Held)
        qCInfo(lcTorvel) << "notification: closing id" << id_;
    lease_.release();
}

void ArrivalNotifier::listen() {
    // Subscribing again at the next show() would make one press call onOk twice.
    if (listening_) return;
    listening_ = true;
    bus_.subscribe(kService, kInterface, QStringLiteral("ActionInvoked"),
                   [this](const QDBusMessage& signal) { onActionInvoked(signal); });
    bus_.subscribe(kService, kInterface, QStringLiteral("NotificationClosed"),
                   [this](const QDBusMessage& signal) { onClosed(signal); });
}

void ArrivalNotifier::onActionInvoked(const QDBusMessage& signal) {
    const QList<QVariant> args = signal.arguments();
    // The signal also reports presses on other programs' notifications, so the id must match. id_
    // keeps its old value after a close, hence the test of shownId() first.
    if (shownId() == 0 || args.value(0).toUInt() != id_ || args.value(1).toString() != kOkAction)
        return;
    qCInfo(lcTorvel) << "notification: OK pressed on id" << id_;
    if (onOk) onOk();
}

void ArrivalNotifier::onClosed(const QDBusMessage& signal) {
    // After close() the lease is Idle, so the signal that follows our own CloseNotification stops
    // here.
    if (shownId() == 0 || signal.arguments().value(0).toUInt() != id_) return;
    qCInfo(lcTorvel) << "notification: id" << id_ << "closed by the server";
    lease_.forget();
}
