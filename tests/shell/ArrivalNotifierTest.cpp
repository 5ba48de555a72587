/*
 * Plays the notification server against an ArrivalNotifier over a fake bus. The calls it sends out
 * are inspected, and the signals a server would send back are emitted by hand. The id in the reply
 * to Notify ties the two together: later presses, closings and CloseNotification calls are matched
 * by it. As replies come only on demand, a test can put a press, a close or a refusal on either
 * side of the reply.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantMap>

#include "FakeBusConnection.h"
#include "shell/ArrivalNotifier.h"
#include "support/LogCapture.h"

namespace {
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kSummary = QStringLiteral("Destinazione raggiunta!");
const QString kBody = QStringLiteral("Firenze Santa Maria Novella");

// The bus is declared before the notifier that is built on it, so it is also destroyed after it.
struct NotifierFixture : ::testing::Test {
    NotifierFixture() {
        notifier.onOk = [this] { ++oks; };
    }
    // Shows the notification and has the server give it `id`.
    void showAs(uint id) {
        // The fake runs the reply handler inside answer(), so the id is already in place when this
        // returns.
        notifier.show(kSummary, kBody);
        bus.answer(bus.lastCallOf(QStringLiteral("Notify")), {id});
    }
    size_t closes() const { return bus.callsOf(QStringLiteral("CloseNotification")).size(); }

    FakeBusConnection bus;
    ArrivalNotifier notifier{bus};
    LogCapture log{LogCapture::TorvelOnly};
    int oks = 0;
};

TEST_F(NotifierFixture, TheNotificationIsACriticalAlarmOfTorvelWithOneOkAction) {
    notifier.show(kSummary, kBody);
    ASSERT_EQ(bus.calls.size(), 1u);
    const QDBusMessage& call = bus.calls[0].message;
    EXPECT_EQ(call.service(), kInterface);
    EXPECT_EQ(call.path(), QStringLiteral("/org/freedesktop/Notifications"));
    EXPECT_EQ(call.member(), QStringLiteral("Notify"));
    const QList<QVariant> args = call.arguments();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), QStringLiteral("Torvel"));
    // Checked apart from the value, since toUInt() would also turn a signed 0 into 0u, while the
    // D-Bus signature follows the variant's type.
    EXPECT_EQ(args[1].metaType(), QMetaType::fromType<uint>());
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[3].toString(), kSummary);
    EXPECT_EQ(args[4].toString(), kBody);
    // Keys and labels alternate: "ok" is the key that ActionInvoked brings back, "OK" the text on
    // the button.
    EXPECT_EQ(args[5].toStringList(), (QStringList{QStringLiteral("ok"), QStringLiteral("OK")}));
    const QVariantMap hints = args[6].toMap();
    // Notification servers read the urgency only as a byte.
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(hints.value(QStringLiteral("category")).toString(), QStringLiteral("alarm"));
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("org.torvel.Torvel"));
    // A timeout of 0 asks the server never to expire the notification.
    EXPECT_EQ(args[7].toInt(), 0);
}

TEST_F(NotifierFixture, OnlyTheOkOfOurOwnNotificationCountsAsOk) {
    showAs(5);
    // Id and action key must both match: 6 with "ok" and 5 with "default" each fail on one of
    // them.
    bus.emitSignal(kInterface, QStringLiteral("ActionInvoked"), {6u, QStringLiteral("ok")});
    bus.emitSignal(kInterface, QStringLiteral("ActionInvoked"), {5u, QStringLiteral("default")});
    EXPECT_EQ(oks, 0);
    bus.emitSignal(kInterface, QStringLiteral("ActionInvoked"), {5u, QStringLiteral("ok")});
    EXPECT_EQ(oks, 1);
}

TEST_F(NotifierFixture, TheOverlaysOkClosesTheNotificationOnce) {
    showAs(5);
    notifier.close();
    notifier.close();
    ASSERT_EQ(closes(), 1u);
    EXPECT_EQ(bus.callsOf(QStringLiteral("CloseNotification"))[0].arguments(), QList<QVariant>{5u});
    // A press that reaches us after the close is stale.
    bus.emitSignal(kInterface, QStringLiteral("ActionInvoked"), {5u, QStringLiteral("ok")});
    EXPECT_EQ(oks, 0);
}

TEST_F(NotifierFixture, AnOkBeforeTheServerAnsweredClosesTheNotificationWhenItsIdComes) {
    notifier.show(kSummary, kBody);
    // Without an id there is nothing to name in a CloseNotification call yet, so the wish to close
    // has to wait for the reply.
    notifier.close();
    EXPECT_EQ(closes(), 0u);
    bus.answer(0, {9u});
    ASSERT_EQ(closes(), 1u);
    EXPECT_EQ(bus.callsOf(QStringLiteral("CloseNotification"))[0].arguments(), QList<QVariant>{9u});
    EXPECT_EQ(notifier.shownId(), 0u);
}

TEST_F(NotifierFixture, ANotificationTheServerClosedIsNotClosedAgainNorAnOk) {
    showAs(5);
    // Closing id 4 concerns another notification and must leave 5 shown.
    bus.emitSignal(kInterface, QStringLiteral("NotificationClosed"), {4u, 2u});
    EXPECT_EQ(notifier.shownId(), 5u);
    bus.emitSignal(kInterface, QStringLiteral("NotificationClosed"), {5u, 2u});
    EXPECT_EQ(notifier.shownId(), 0u);
    notifier.close();
    EXPECT_EQ(closes(), 0u);
    EXPECT_EQ(oks, 0);
}

TEST_F(NotifierFixture, AServerThatNeverAnswersLeavesNothingToClose) {
    notifier.show(kSummary, kBody);
    EXPECT_EQ(notifier.shownId(), 0u);
    notifier.close();
    EXPECT_EQ(closes(), 0u);
}

TEST_F(NotifierFixture, WithoutANotificationServiceItSaysSoOnce) {
    // Both rounds are refused, yet the log may hold one line only.
    for (int trip = 0; trip < 2; ++trip) {
        notifier.show(kSummary, kBody);
        bus.refuse(bus.lastCallOf(QStringLiteral("Notify")));
        notifier.close();
    }
    EXPECT_EQ(closes(), 0u);
    EXPECT_EQ(log.lines().filter(QStringLiteral("notification: none shown")).size(), 1);
}
}  // namespace
