/*
 * Asks feedbackd to loop an alarm and keeps the id from its reply in a BusLease, whose give-back
 * sends EndFeedback with that id. start() sends the call and returns; when the reply comes, the
 * lease either holds the feedback or ends it at once, because end() or another start() came first.
 */
#include "shell/AlarmFeedback.h"

#include <QVariantMap>

#include "core/DebugLog.h"
#include "shell/ArrivalNotifier.h"
#include "shell/BusConnection.h"

namespace {
// feedbackd's timeout 0: loop until EndFeedback.
constexpr int kUntilEnded = 0;

QDBusMessage method(const QString& name) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.sigxcpu.Feedback"),
                                          QStringLiteral("/org/sigxcpu/Feedback"),
                                          QStringLiteral("org.sigxcpu.Feedback"), name);
}
}  // namespace

AlarmFeedback::AlarmFeedback(BusConnection& sessionBus) : bus_(sessionBus) {}

void AlarmFeedback::start() {
    QDBusMessage call = method(QStringLiteral("TriggerFeedback"));
    call << ArrivalNotifier::kDesktopEntry << QStringLiteral("alarm-clock-elapsed") << QVariantMap()
         << kUntilEnded;
    // A late reply can run the give-back after this object is gone, so it captures the bus and not
    // `this`.
    BusConnection& bus = bus_;
    lease_.request(
        bus_, call,
        [&bus](const QDBusMessage& reply) -> BusLease::GiveBack {
            // A reply without an id leaves nothing to end, so the lease is not held.
            if (reply.arguments().isEmpty()) return {};
            const uint id = reply.arguments().value(0).toUInt();
            return [&bus, id] {
                QDBusMessage endCall = method(QStringLiteral("EndFeedback"));
                endCall << id;
                bus.call(endCall, [](const QDBusMessage&) {});
            };
        },
        [this](const QDBusMessage& reply, bool held) {
            if (held) {
                qCInfo(lcTorvel) << "feedback: alarm-clock-elapsed running, id"
                                 << reply.arguments().value(0).toUInt();
                return;
            }
            if (toldUnavailable_) return;
            toldUnavailable_ = true;
            qCInfo(lcTorvel).noquote()
                << "feedback: no feedbackd:" << reply.errorName() << reply.errorMessage();
        });
}

void AlarmFeedback::end() {
    // Logged first, as release() leaves the lease Idle.
    if (isRunning()) qCInfo(lcTorvel) << "feedback: ended";
    lease_.release();
}
