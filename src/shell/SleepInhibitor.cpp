/*
 * Keeps the system from sleeping between hold() and release(), through logind or the desktop
 * portal. Outside a sandbox logind is asked first and the portal only after a refusal; inside one
 * the portal is asked directly. Both requests go through the same lease_, which keeps the way to
 * give back whatever was granted. holder_ is set only when a grant arrives, so it stays None while
 * an answer is awaited.
 */
#include "shell/SleepInhibitor.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include "core/DebugLog.h"
#include "shell/BusConnection.h"

namespace {
// The portal's flags: suspending and going idle.
constexpr uint kPortalSuspend = 4;
constexpr uint kPortalIdle = 8;

// Also called for replies that are not errors: a normal answer without a usable descriptor or
// handle counts as a refusal too.
QString errorText(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return QStringLiteral("an answer without what was asked for");
}
}  // namespace

SleepInhibitor::SleepInhibitor(BusConnection& systemBus, BusConnection& sessionBus, bool sandboxed)
    : system_(systemBus), session_(sessionBus), sandboxed_(sandboxed) {}

// The reason is kept in why_ because the portal may be asked later, when logind's refusal arrives.
// A hold() during an earlier one replaces it, as the lease gives back the old grant before it asks
// again.
void SleepInhibitor::hold(const QString& why) {
    why_ = why;
    holder_ = Holder::None;
    if (sandboxed_)
        askPortal(QStringLiteral("sandboxed"));
    else
        askLogind();
}

// The lease is released even when holder_ is None, since a request may still be waiting for its
// answer; only the log line depends on a grant.
void SleepInhibitor::release() {
    if (holder_ != Holder::None) qCInfo(lcTorvel) << "inhibitor: released";
    holder_ = Holder::None;
    lease_.release();
}

void SleepInhibitor::askLogind() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Torvel") << why_
         << QStringLiteral("block");
    lease_.request(
        system_, call,
        [](const QDBusMessage& reply) -> BusLease::GiveBack {
            // With no arguments value(0) is an invalid QVariant, and the cast then yields an
            // invalid descriptor, so the reply counts as refused.
            auto fd = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().value(0));
            if (!fd.isValid()) return {};
            // Ours alone from here: every copy of the reply lets go of it.
            const int raw = fd.takeFileDescriptor();
            // logind keeps the inhibitor for as long as the descriptor is open, so closing it is
            // the whole release.
            return [raw] { ::close(raw); };
        },
        [this](const QDBusMessage& reply, bool held) {
            // This starts a new request on the lease from inside its own callback, so BusLease
            // must have finished with the old request before it calls here.
            if (!held) return askPortal(errorText(reply));
            holder_ = Holder::Logind;
            qCInfo(lcTorvel).noquote() << "inhibitor: logind holds sleep:idle (" + why_ + ")";
        });
}

void SleepInhibitor::askPortal(const QString& logindError) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    call << QString() << (kPortalSuspend | kPortalIdle)
         << QVariantMap{{QStringLiteral("reason"), why_}};
    // The lambdas below capture the bus and not this object, because a late answer may have to be
    // given back after the inhibitor is gone. The bus must outlive both.
    BusConnection& session = session_;
    lease_.request(
        session_, call,
        [&session](const QDBusMessage& reply) -> BusLease::GiveBack {
            const auto handle = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0));
            if (handle.path().isEmpty()) return {};
            // The handle names the portal's Request object, and closing that object ends the
            // inhibition. The answer to Close is ignored, as nothing depends on it.
            return [&session, path = handle.path()] {
                session.call(
                    QDBusMessage::createMethodCall(
                        QStringLiteral("org.freedesktop.portal.Desktop"), path,
                        QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")),
                    [](const QDBusMessage&) {});
            };
        },
        [this, logindError](const QDBusMessage& reply, bool held) {
            if (held) {
                holder_ = Holder::Portal;
                qCInfo(lcTorvel).noquote()
                    << "inhibitor: the portal holds suspend and idle (" + why_ + ")";
                return;
            }
            // Warned once per object, so a system without either service does not repeat the
            // message on every trip.
            if (toldUnavailable_) return;
            toldUnavailable_ = true;
            qCWarning(lcTorvel).noquote()
                << "inhibitor: none; the system may sleep during trips. logind:" << logindError
                << "- portal:" << errorText(reply);
        });
}
