/*
 * Takes a BusLease through Idle, Waiting and Held and checks that what a reply granted is given
 * back once, whatever the order of events. A request brings two functions: one reads the reply and
 * returns the way to give it back, the other hears whether the lease now holds something. Answers,
 * refusals, releases and the lease's own destruction are placed before or after each other, and
 * two vectors record what came of it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FakeBusConnection.h"
#include "shell/BusLease.h"

namespace {
QDBusMessage someCall() {
    return QDBusMessage::createMethodCall(QStringLiteral("org.example.Service"),
                                          QStringLiteral("/"), QStringLiteral("org.example"),
                                          QStringLiteral("Take"));
}

// A lease whose replies carry a number, given back by counting.
struct LeaseFixture : ::testing::Test {
    void ask() {
        lease->request(
            bus, someCall(),
            [this](const QDBusMessage& reply) -> BusLease::GiveBack {
                const int handle = reply.arguments().value(0).toInt();
                // An empty GiveBack marks the answer as unusable, so the lease settles as not
                // held. A reply without arguments ends here too, as value(0) is then an invalid
                // variant that converts to 0.
                if (handle == 0) return {};
                return [this, handle] { givenBack.push_back(handle); };
            },
            [this](const QDBusMessage&, bool held) { settled.push_back(held); });
    }

    FakeBusConnection bus;
    // Before the lease, which gives back into them when it goes.
    std::vector<int> givenBack;
    std::vector<bool> settled;
    std::unique_ptr<BusLease> lease = std::make_unique<BusLease>();
};

TEST_F(LeaseFixture, HoldsAnAnswerUntilReleasedAndGivesItBackOnce) {
    ask();
    EXPECT_EQ(lease->state(), BusLease::State::Waiting);
    bus.answer(0, {11});
    EXPECT_EQ(lease->state(), BusLease::State::Held);
    EXPECT_EQ(settled, std::vector<bool>{true});
    EXPECT_TRUE(givenBack.empty());
    lease->release();
    lease->release();
    EXPECT_EQ(givenBack, std::vector<int>{11});
    EXPECT_EQ(lease->state(), BusLease::State::Idle);
}

TEST_F(LeaseFixture, RefusalsAndUnusableAnswersSettleAsNotHeld) {
    ask();
    bus.refuse(0);
    ask();
    // Index 1 is the second request, because the refused one keeps its place at 0.
    bus.answer(1, {0});
    EXPECT_EQ(settled, (std::vector<bool>{false, false}));
    EXPECT_EQ(lease->state(), BusLease::State::Idle);
    lease->release();
    EXPECT_TRUE(givenBack.empty());
}

TEST_F(LeaseFixture, ABusThatNeverAnswersLeavesItWaitingUntilReleased) {
    ask();
    EXPECT_EQ(lease->state(), BusLease::State::Waiting);
    lease->release();
    EXPECT_EQ(lease->state(), BusLease::State::Idle);
    EXPECT_TRUE(settled.empty());
    EXPECT_TRUE(givenBack.empty());
}

TEST_F(LeaseFixture, AnAnswerAfterTheReleaseIsGivenBackAtOnceAndHeardByNobody) {
    ask();
    lease->release();
    bus.answer(0, {12});
    EXPECT_EQ(givenBack, std::vector<int>{12});
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(lease->state(), BusLease::State::Idle);
}

TEST_F(LeaseFixture, AnAnswerToAReplacedRequestIsGivenBackWhileTheNewOneWaits) {
    ask();
    ask();
    // Call 0 belongs to the first request, which the second replaced, so 13 goes straight back and
    // nothing settles.
    bus.answer(0, {13});
    EXPECT_EQ(givenBack, std::vector<int>{13});
    EXPECT_EQ(lease->state(), BusLease::State::Waiting);
    bus.answer(1, {14});
    EXPECT_EQ(lease->state(), BusLease::State::Held);
    EXPECT_EQ(settled, std::vector<bool>{true});
    // A new request gives back what is held before it asks.
    ask();
    bus.answer(2, {15});
    // 14 was held and went back for the third request; 15 is missing because it is still held.
    EXPECT_EQ(givenBack, (std::vector<int>{13, 14}));
}

TEST_F(LeaseFixture, ALeaseGoneBeforeTheAnswerStillGivesItBack) {
    ask();
    lease.reset();
    // The bus still keeps the reply handler, which therefore has to work with the lease object
    // already destroyed.
    bus.answer(0, {16});
    EXPECT_EQ(givenBack, std::vector<int>{16});
}

TEST_F(LeaseFixture, ALeaseGoneWhileHoldingGivesBack) {
    ask();
    bus.answer(0, {17});
    lease.reset();
    EXPECT_EQ(givenBack, std::vector<int>{17});
}

TEST_F(LeaseFixture, ForgettingDropsWhatTheServiceAlreadyLetGo) {
    ask();
    bus.answer(0, {18});
    // Unlike release(), this drops the way back without running it, so the release that follows
    // finds nothing to do.
    lease->forget();
    lease->release();
    EXPECT_TRUE(givenBack.empty());
    EXPECT_EQ(lease->state(), BusLease::State::Idle);
}
}  // namespace
