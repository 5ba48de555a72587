/*
 * Checks how a SleepInhibitor keeps the machine awake for a trip, with one fake for the system bus
 * and one for the session bus. hold() asks logind on the system bus; if logind refuses, or the
 * program is sandboxed, it asks the desktop portal on the session bus instead. release() ends
 * whichever request was made. The tests vary when the reply comes, if at all, and watch the
 * holder, the waiting flag and the calls on each bus.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include "FakeBusConnection.h"
#include "shell/SleepInhibitor.h"
#include "support/LogCapture.h"

namespace {
// A pipe standing in for logind's inhibitor: logind keeps the read end and
// sees the inhibitor go when every copy of the write end is closed.
class InhibitorPipe {
public:
    InhibitorPipe() {
        int ends[2];
        // ends[0] is the read end and ends[1] the write end.
        EXPECT_EQ(::pipe(ends), 0);
        read_ = ends[0];
        // The reply carries its own duplicate; ours closes at once.
        descriptor_ = QDBusUnixFileDescriptor(ends[1]);
        ::close(ends[1]);
    }
    ~InhibitorPipe() { ::close(read_); }
    // A copy would close the same read end a second time.
    InhibitorPipe(const InhibitorPipe&) = delete;
    InhibitorPipe& operator=(const InhibitorPipe&) = delete;

    QVariant reply() const { return QVariant::fromValue(descriptor_); }
    // True once no write end is left open anywhere in the process.
    bool released() const {
        pollfd p{read_, POLLIN, 0};
        // The timeout of 0 makes this a look at the present state without waiting. POLLHUP on a
        // read end means that no write end is open any more.
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

private:
    int read_ = -1;
    QDBusUnixFileDescriptor descriptor_;
};

const QString kWhy = QStringLiteral("Watching a trip to Prato");

// Two separate buses let a test tell which service was asked, and that the other was left alone.
struct InhibitorFixture : ::testing::Test {
    FakeBusConnection system;
    FakeBusConnection session;
    LogCapture log{LogCapture::TorvelOnly};
};

TEST_F(InhibitorFixture, AsksLogindForABlockOfSleepAndIdleAndClosesTheDescriptorAtRelease) {
    // The last argument says whether the program is sandboxed; false makes it try logind first.
    SleepInhibitor inhibitor(system, session, false);
    inhibitor.hold(kWhy);
    ASSERT_EQ(system.calls.size(), 1u);
    const QDBusMessage& call = system.calls[0].message;
    EXPECT_EQ(call.service(), QStringLiteral("org.freedesktop.login1"));
    EXPECT_EQ(call.path(), QStringLiteral("/org/freedesktop/login1"));
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.login1.Manager"));
    EXPECT_EQ(call.member(), QStringLiteral("Inhibit"));
    // In logind's order: what to inhibit, who asks, why, and the mode. "block" holds sleep off
    // altogether, where "delay" would only put it off for a moment.
    EXPECT_EQ(call.arguments(),
              (QList<QVariant>{QStringLiteral("sleep:idle"), QStringLiteral("Torvel"), kWhy,
                               QStringLiteral("block")}));
    EXPECT_TRUE(inhibitor.isWaiting());

    InhibitorPipe fd;
    system.answer(0, {fd.reply()});
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::Logind);
    EXPECT_FALSE(fd.released());
    // Once logind has granted the request, the portal isn't asked.
    EXPECT_TRUE(session.calls.empty());

    inhibitor.release();
    EXPECT_TRUE(fd.released());
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::None);
}

TEST_F(InhibitorFixture, ATripAbortedBeforeLogindAnsweredClosesTheLateDescriptor) {
    SleepInhibitor inhibitor(system, session, false);
    inhibitor.hold(kWhy);
    inhibitor.release();
    InhibitorPipe fd;
    // The reply arrives after release(), so it must neither make logind the holder nor be logged
    // as held.
    system.answer(0, {fd.reply()});
    EXPECT_TRUE(fd.released());
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::None);
    EXPECT_FALSE(log.contains(QStringLiteral("logind holds")));
}

TEST_F(InhibitorFixture, ANewTripBeforeTheOldAnswerKeepsOnlyTheNewDescriptor) {
    SleepInhibitor inhibitor(system, session, false);
    inhibitor.hold(kWhy);
    inhibitor.release();
    inhibitor.hold(QStringLiteral("Watching a trip to Roma"));
    InhibitorPipe late;
    InhibitorPipe current;
    // The answers come in reverse: index 1 is the second trip's request, 0 the abandoned one. The
    // late reply must not push out the descriptor already held.
    system.answer(1, {current.reply()});
    system.answer(0, {late.reply()});
    EXPECT_TRUE(late.released());
    EXPECT_FALSE(current.released());
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::Logind);
}

TEST_F(InhibitorFixture, ABusThatNeverAnswersKeepsTheTripGoing) {
    SleepInhibitor inhibitor(system, session, false);
    inhibitor.hold(kWhy);
    EXPECT_TRUE(inhibitor.isWaiting());
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::None);
    inhibitor.release();
    EXPECT_FALSE(inhibitor.isWaiting());
    // Silence isn't a refusal: the portal is turned to on an error reply, and none came.
    EXPECT_TRUE(session.calls.empty());
}

// Where logind refuses, or cannot be reached from a sandbox, the portal stands in.
struct PortalCase {
    // Becomes part of the test's name, so it must be unique and legal there.
    const char* name;
    bool sandboxed;
};

class PortalTest : public InhibitorFixture, public ::testing::WithParamInterface<PortalCase> {};

TEST_P(PortalTest, ThePortalHoldsSuspendAndIdleUntilItsRequestIsClosed) {
    SleepInhibitor inhibitor(system, session, GetParam().sandboxed);
    inhibitor.hold(kWhy);
    // The two cases differ only in how they reach the portal: after logind's refusal, or straight
    // away without a call on the system bus. From here on the same checks serve both.
    if (!GetParam().sandboxed) {
        ASSERT_EQ(system.calls.size(), 1u);
        EXPECT_TRUE(session.calls.empty());
        system.refuse(0, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    } else {
        EXPECT_TRUE(system.calls.empty());
    }
    ASSERT_EQ(session.calls.size(), 1u);
    const QDBusMessage& call = session.calls[0].message;
    EXPECT_EQ(call.service(), QStringLiteral("org.freedesktop.portal.Desktop"));
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.portal.Inhibit"));
    EXPECT_EQ(call.member(), QStringLiteral("Inhibit"));
    ASSERT_EQ(call.arguments().size(), 3);
    // The portal's flags are bits: 4 is suspend and 8 is idle, so 12 asks for both.
    EXPECT_EQ(call.arguments()[1].toUInt(), 4u | 8u);
    EXPECT_EQ(call.arguments()[2].toMap().value(QStringLiteral("reason")).toString(), kWhy);

    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/1_2/t");
    // The reply names the request object, and the later Close has to go to exactly this path.
    session.answer(0, {QVariant::fromValue(QDBusObjectPath(handle))});
    EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::Portal);
    inhibitor.release();
    const std::vector<QDBusMessage> closes = session.callsOf(QStringLiteral("Close"));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].path(), handle);
    EXPECT_EQ(closes[0].interface(), QStringLiteral("org.freedesktop.portal.Request"));
}

INSTANTIATE_TEST_SUITE_P(Fallback, PortalTest,
                         ::testing::Values(PortalCase{"LogindRefuses", false},
                                           PortalCase{"Sandboxed", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(InhibitorFixture, WhereNeitherAnswersItSaysSoOnceAndCarriesOn) {
    SleepInhibitor inhibitor(system, session, false);
    for (int trip = 0; trip < 2; ++trip) {
        inhibitor.hold(kWhy);
        // size() - 1 picks the call this trip has just made. The refusal is handled inside
        // refuse(), so the call to the portal already exists when the next line refuses it.
        system.refuse(system.calls.size() - 1);
        session.refuse(session.calls.size() - 1);
        EXPECT_EQ(inhibitor.holder(), SleepInhibitor::Holder::None);
        EXPECT_FALSE(inhibitor.isWaiting());
        inhibitor.release();
    }
    // Each trip asks again (logind may have come up), but the log hears it once.
    EXPECT_EQ(system.calls.size(), 2u);
    EXPECT_EQ(log.lines().filter(QStringLiteral("inhibitor: none")).size(), 1);
    // The error name given by the bus has to reach the log, so that the reason can be found there.
    EXPECT_TRUE(log.contains(QStringLiteral("ServiceUnknown")));
}
}  // namespace
