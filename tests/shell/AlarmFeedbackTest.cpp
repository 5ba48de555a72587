/*
 * Runs the alarm's feedback against a fake bus on which the test itself answers or refuses each
 * call. start() sends TriggerFeedback, the answer brings an id, and end() hands that id to
 * EndFeedback. Because the answer comes later, an end() may arrive before there is an id to use.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "FakeBusConnection.h"
#include "shell/AlarmFeedback.h"
#include "support/LogCapture.h"

namespace {
struct FeedbackFixture : ::testing::Test {
    size_t ends() const { return bus.callsOf(QStringLiteral("EndFeedback")).size(); }

    // Declared before feedback, which is constructed with it; members are built in declaration
    // order.
    FakeBusConnection bus;
    AlarmFeedback feedback{bus};
    LogCapture log{LogCapture::TorvelOnly};
};

TEST_F(FeedbackFixture, TheAlarmEventLoopsUntilOk) {
    feedback.start();
    ASSERT_EQ(bus.calls.size(), 1u);
    const QDBusMessage& call = bus.calls[0].message;
    EXPECT_EQ(call.service(), QStringLiteral("org.sigxcpu.Feedback"));
    EXPECT_EQ(call.path(), QStringLiteral("/org/sigxcpu/Feedback"));
    EXPECT_EQ(call.member(), QStringLiteral("TriggerFeedback"));
    const QList<QVariant> args = call.arguments();
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0].toString(), QStringLiteral("org.torvel.Torvel"));
    EXPECT_EQ(args[1].toString(), QStringLiteral("alarm-clock-elapsed"));
    // feedbackd's "until ended".
    EXPECT_EQ(args[3].metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(args[3].toInt(), 0);

    bus.answer(0, {3u});
    EXPECT_TRUE(feedback.isRunning());
    feedback.end();
    ASSERT_EQ(ends(), 1u);
    EXPECT_EQ(bus.callsOf(QStringLiteral("EndFeedback"))[0].arguments(), QList<QVariant>{3u});
}

TEST_F(FeedbackFixture, AnOkBeforeFeedbackdAnsweredEndsTheFeedbackWhenItStarts) {
    feedback.start();
    feedback.end();
    // Nothing can be ended yet without an id, so the end is held back until the answer brings 4.
    EXPECT_EQ(ends(), 0u);
    bus.answer(0, {4u});
    EXPECT_EQ(ends(), 1u);
    EXPECT_FALSE(feedback.isRunning());
}

TEST_F(FeedbackFixture, WithoutFeedbackdItSaysSoOnce) {
    // The second round shows that the message is logged once per object, not once per alarm.
    for (int trip = 0; trip < 2; ++trip) {
        feedback.start();
        bus.refuse(bus.lastCallOf(QStringLiteral("TriggerFeedback")));
        feedback.end();
    }
    EXPECT_EQ(ends(), 0u);
    EXPECT_EQ(log.lines().filter(QStringLiteral("feedback: no feedbackd")).size(), 1);
}
}  // namespace
